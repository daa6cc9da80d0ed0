#include "themes/PackageCreator.h"

#include "common/Codepage.h"
#include "themes/FileTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace kyr {

namespace {

QFileInfoList listFolder(const QString &path)
{
    QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    // Name order, so that the same folder always gives the same package.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    return entries;
}

class Creator
{
public:
    Creator(const QString &source, const QString &destination, const ProgressSink &progress)
        : m_source(source), m_destination(destination), m_progress(progress)
    {}

    CreateResult run();

private:
    bool walk(const QString &folder, const QStringList &relative, int depth);
    bool walkEntry(const QFileInfo &info, const QStringList &relative, int depth);
    bool addFile(const QFileInfo &info, const QStringList &relative);
    bool appendEntry(const QByteArray &name, QIODevice &content, qint64 size);
    bool write(const char *data, qint64 size) { return m_package.write(data, size) == size; }
    void skip(const QStringList &relative)
    {
        say(packagetext::notAdded(relative.join(QChar(u'\\'))));
        ++m_result.skipped;
    }
    CreateResult fail(const QString &line);
    CreateResult finish(CreateStatus status);
    void say(const QString &line) const
    {
        if (m_progress)
            m_progress(line);
    }

    QString m_source;
    QString m_destination;
    const ProgressSink &m_progress;
    QFile m_package;
    QString m_packageIdentity; // the package's own path as the walk would meet it
    QByteArray m_table;
    qint64 m_total = 0;
    CreateResult m_result;
};

CreateResult Creator::run()
{
    // An absolute path, so that "." or ".." give the folder's real name.
    const QFileInfo source(QDir::cleanPath(QDir(m_source).absolutePath()));
    const QString rootName = source.fileName();
    if (!source.isDir() || rootName.isEmpty() || !canStoreName(rootName))
        return finish(CreateStatus::ProcessAborted);

    QDir().mkpath(m_destination); // an existing folder is fine; a failure shows when the package is created
    m_result.packagePath = QDir(m_destination).filePath(rootName + QStringLiteral(".olm"));
    say(packagetext::creating(m_result.packagePath));
    m_package.setFileName(m_result.packagePath);
    if (!m_package.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return finish(CreateStatus::Failed);
    m_packageIdentity = QFileInfo(m_result.packagePath).canonicalFilePath();

    m_table = folderTableLine(encodePackageName(rootName));
    if (!walk(source.filePath(), {}, 0))
        return fail(QString());

    QBuffer table(&m_table);
    table.open(QIODevice::ReadOnly);
    if (!appendEntry(QByteArray(package::FileTableName), table, m_table.size()))
        return fail(QString::fromLatin1(package::FileTableName));
    uchar trailer[package::TrailerBytes];
    qToLittleEndian<quint32>(quint32(m_total), trailer);
    trailer[4] = package::EntryMarker;
    if (!write(reinterpret_cast<const char *>(trailer), package::TrailerBytes) || !m_package.flush())
        return fail(QString());
    m_package.close();

    // The package is whole when the file holds exactly its entries and the trailer.
    QFile check(m_result.packagePath);
    if (!check.open(QIODevice::ReadOnly) || check.size() != m_total + package::TrailerBytes)
        return finish(CreateStatus::Failed);
    return finish(m_result.skipped == 0 ? CreateStatus::Ok : CreateStatus::Failed);
}

bool Creator::walk(const QString &folder, const QStringList &relative, int depth)
{
    for (const QFileInfo &info : listFolder(folder)) {
        if (!walkEntry(info, relative + QStringList{info.fileName()}, depth))
            return false;
    }
    return true;
}

bool Creator::walkEntry(const QFileInfo &info, const QStringList &relative, int depth)
{
    const bool deepest = depth == package::MaxFolderDepth;
    if (info.isDir() && deepest)
        return true; // folders below the packed levels are left out by design
    if (info.isSymLink() || !(info.isDir() || info.isFile()) || !canStoreName(info.fileName())) {
        skip(relative);
        return true;
    }
    if (info.isDir()) {
        m_table += folderTableLine(encodePackageName(relative.join(QChar(u'\\'))));
        return walk(info.filePath(), relative, depth + 1);
    }
    if (info.canonicalFilePath() == m_packageIdentity)
        return true; // the package being written, when it is saved into the folder it packs
    if (depth == 0 && info.fileName() == QLatin1String(package::FileTableName)) {
        skip(relative); // it would stand for the table itself
        return true;
    }
    return addFile(info, relative);
}

bool Creator::addFile(const QFileInfo &info, const QStringList &relative)
{
    say(packagetext::adding(info.fileName()));
    const QByteArray name = encodePackageName(relative.join(QChar(u'\\')));
    // The table lists the file even when it cannot be packed, so the restorer names it as missing.
    m_table += fileTableLine(name);
    QFile content(info.filePath());
    if (name.size() > package::MaxNameBytes || !content.open(QIODevice::ReadOnly)) {
        skip(relative);
        return true;
    }
    const qint64 size = content.size();
    if (size > package::MaxFieldValue ||
        m_total + package::EntryHeaderBytes + name.size() + size > package::MaxFieldValue) {
        skip(relative); // the format's 32-bit sizes cannot carry it
        return true;
    }
    if (!appendEntry(name, content, size)) {
        say(packagetext::notAdded(relative.join(QChar(u'\\'))));
        return false;
    }
    return true;
}

bool Creator::appendEntry(const QByteArray &name, QIODevice &content, qint64 size)
{
    if (name.isEmpty() || name.size() > package::MaxNameBytes || size > package::MaxFieldValue ||
        m_total + package::EntryHeaderBytes + name.size() + size > package::MaxFieldValue)
        return false;
    char header[2 + package::MaxNameBytes + 4];
    header[0] = char(package::EntryMarker);
    header[1] = char(name.size());
    std::copy(name.cbegin(), name.cend(), header + 2);
    qToLittleEndian<quint32>(quint32(size), header + 2 + name.size());
    if (!write(header, package::EntryHeaderBytes + name.size()))
        return false;
    // The size field already promises size bytes: a file that ends early spoils the package.
    char block[package::CopyBlockBytes];
    for (qint64 left = size; left > 0;) {
        const qint64 read = content.read(block, std::min<qint64>(left, package::CopyBlockBytes));
        if (read <= 0 || !write(block, read))
            return false;
        left -= read;
    }
    m_total += package::EntryHeaderBytes + name.size() + size;
    return true;
}

CreateResult Creator::fail(const QString &line)
{
    if (!line.isEmpty())
        say(packagetext::notAdded(line));
    m_package.close();
    m_package.remove();
    return finish(CreateStatus::Failed);
}

CreateResult Creator::finish(CreateStatus status)
{
    m_result.status = status;
    say(createStatusLine(status));
    return m_result;
}

} // namespace

QString createStatusLine(CreateStatus status)
{
    switch (status) {
    case CreateStatus::Ok:
        return QString::fromLatin1(packagetext::StatusOk);
    case CreateStatus::Failed:
        return QString::fromLatin1(packagetext::StatusFailed);
    case CreateStatus::ProcessAborted:
        break;
    }
    return QString::fromLatin1(packagetext::StatusProcessAborted);
}

CreateResult createPackage(const QString &source, const QString &destination, const ProgressSink &progress)
{
    return Creator(source, destination, progress).run();
}

} // namespace kyr
