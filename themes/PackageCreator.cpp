#include "themes/PackageCreator.h"

#include "common/Codepage.h"
#include "themes/FileTable.h"
#include "themes/SafeFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace kyr {

namespace {

// A file's identity on disk, to know the package being written when the walk meets it.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity identityOf(int fd)
{
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return {};
    return FileIdentity{info.st_dev, info.st_ino, true};
}

FileIdentity identityAt(const SafeFolder &folder, const QString &name)
{
    struct stat info;
    if (!folder.isOpen() ||
        ::fstatat(folder.descriptor(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return FileIdentity{info.st_dev, info.st_ino, true};
}

enum class Kind
{
    Folder,
    File,
    Other, // a link, a FIFO, a device, a socket, or gone
};

Kind kindAt(const SafeFolder &folder, const QByteArray &name)
{
    struct stat info;
    if (::fstatat(folder.descriptor(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Other;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A folder's names in name order, so that the same folder always gives the same package.
QList<QByteArray> sortedNames(const SafeFolder &folder)
{
    QList<QByteArray> names = folder.entryNames();
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) {
        return QString::fromUtf8(a) < QString::fromUtf8(b);
    });
    return names;
}

class Creator
{
public:
    Creator(const QString &source, const QString &destination, const ProgressSink &progress)
        : m_source(source), m_destination(destination), m_progress(progress)
    {}

    CreateResult run();

private:
    bool walk(const SafeFolder &folder, const QStringList &relative, int depth);
    bool walkEntry(const SafeFolder &folder, const QByteArray &name, const QStringList &relative, int depth);
    bool addFile(const SafeFolder &folder, const QByteArray &onDisk, const QStringList &relative);
    bool appendEntry(const QByteArray &name, QIODevice &content, qint64 size);
    bool writeTrailer();
    bool write(const char *data, qint64 size) { return m_package.write(data, size) == size; }
    void skip(const QStringList &relative) { skip(packagetext::notAdded(relative.join(QChar(u'\\')))); }
    void skip(const QString &line)
    {
        say(line);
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
    // The package is written to a new file beside its final name and renamed over it when whole: a link
    // at that name is replaced, never followed, and an old package stays until the new one is complete.
    PendingFile m_pending;
    QFile m_package; // buffered writes to m_pending
    FileIdentity m_pendingIdentity;
    FileIdentity m_oldPackage; // a package of the same name from an earlier run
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
    const SafeFolder sourceFolder = SafeFolder::open(source.filePath());
    if (!sourceFolder.isOpen())
        return finish(CreateStatus::ProcessAborted);

    QDir().mkpath(m_destination); // an existing folder is fine; a failure shows when the package is created
    const QString packageName = rootName + QStringLiteral(".olm");
    m_result.packagePath = QDir(m_destination).filePath(packageName);
    say(packagetext::creating(m_result.packagePath));
    const SafeFolder destination = SafeFolder::open(m_destination);
    m_pending = destination.createPending();
    if (!m_pending.isOpen() ||
        !m_package.open(m_pending.descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return finish(CreateStatus::Failed);
    m_pendingIdentity = identityOf(m_pending.descriptor());
    m_oldPackage = identityAt(destination, packageName);

    m_table = folderTableLine(encodePackageName(rootName));
    if (!walk(sourceFolder, {}, 0))
        return fail(QString());

    QBuffer table(&m_table);
    table.open(QIODevice::ReadOnly);
    if (!appendEntry(QByteArray(package::FileTableName), table, m_table.size()))
        return fail(QString::fromLatin1(package::FileTableName));
    // The package is whole when the file holds exactly its entries and the trailer.
    if (!writeTrailer() || m_package.size() != m_total + package::TrailerBytes)
        return fail(QString());
    m_package.close();
    if (!m_pending.commit(packageName))
        return finish(CreateStatus::Failed);
    return finish(m_result.skipped == 0 ? CreateStatus::Ok : CreateStatus::Failed);
}

bool Creator::writeTrailer()
{
    uchar trailer[package::TrailerBytes];
    qToLittleEndian<quint32>(quint32(m_total), trailer);
    trailer[4] = package::EntryMarker;
    return write(reinterpret_cast<const char *>(trailer), package::TrailerBytes) && m_package.flush();
}

bool Creator::walk(const SafeFolder &folder, const QStringList &relative, int depth)
{
    for (const QByteArray &name : sortedNames(folder)) {
        if (!walkEntry(folder, name, relative + QStringList{QString::fromUtf8(name)}, depth))
            return false;
    }
    return true;
}

bool Creator::walkEntry(const SafeFolder &folder, const QByteArray &name, const QStringList &relative,
                        int depth)
{
    const Kind kind = kindAt(folder, name);
    if (kind == Kind::Folder && depth == package::MaxFolderDepth)
        return true; // folders below the packed levels are left out by design
    if (!isUtf8(name)) {
        // Names travel as UTF-8; another encoding would come back under a different name.
        skip(packagetext::nameNotUtf8(relative.join(QChar(u'\\'))));
        return true;
    }
    if (kind == Kind::Other || !canStoreName(relative.constLast())) {
        skip(relative);
        return true;
    }
    if (kind == Kind::File)
        return addFile(folder, name, relative);
    // Opened without following a link, so a folder swapped for one is not entered.
    const SafeFolder subfolder = folder.descend({relative.constLast()}, false);
    if (!subfolder.isOpen()) {
        skip(relative);
        return true;
    }
    m_table += folderTableLine(encodePackageName(relative.join(QChar(u'\\'))));
    return walk(subfolder, relative, depth + 1);
}

bool Creator::addFile(const SafeFolder &folder, const QByteArray &onDisk, const QStringList &relative)
{
    // What is read is what the open gives: a link or special file swapped in since the folder was
    // listed is refused by the open itself.
    const std::unique_ptr<QFile> content = folder.openRegularFile(onDisk);
    const FileIdentity identity = content ? identityOf(content->handle()) : FileIdentity{};
    if (identity.valid && (identity == m_pendingIdentity || identity == m_oldPackage))
        return true; // the package itself, when it is saved into the folder it packs
    if (relative.size() == 1 && relative.front() == QLatin1String(package::FileTableName)) {
        skip(relative); // it would stand for the table itself
        return true;
    }
    say(packagetext::adding(relative.constLast()));
    const QByteArray name = encodePackageName(relative.join(QChar(u'\\')));
    // The table lists the file even when it cannot be packed, so the restorer names it as missing.
    m_table += fileTableLine(name);
    if (name.size() > package::MaxNameBytes || !content) {
        skip(relative);
        return true;
    }
    const qint64 size = content->size();
    if (size > package::MaxFieldValue ||
        m_total + package::EntryHeaderBytes + name.size() + size > package::MaxFieldValue) {
        skip(relative); // the format's 32-bit sizes cannot carry it
        return true;
    }
    if (!appendEntry(name, *content, size)) {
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
    m_pending.discard();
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
