#include "themes/PackageRestorer.h"

#include "themes/FileTable.h"
#include "themes/PackageReader.h"
#include "themes/SafeFolder.h"
#include "themes/ThemeDefinition.h"

#include <QDir>

namespace kyr {

namespace {

// A file table this large is not a theme's; refusing it keeps a crafted size from taking the memory.
constexpr qint64 MaxFileTableBytes = 16 * 1024 * 1024;

class Restorer
{
public:
    Restorer(PackageReader &reader, const QString &destination, const ProgressSink &progress)
        : m_reader(reader), m_destination(destination), m_progress(progress)
    {}

    RestoreResult run();

private:
    std::optional<FileTable> readTable();
    bool openRoot(const QByteArray &rootName);
    bool restoreFolder(const QByteArray &name);
    void restoreFile(const QByteArray &name);
    RestoreResult finish(RestoreStatus status);
    void say(const QString &line) const
    {
        if (m_progress)
            m_progress(line);
    }

    PackageReader &m_reader;
    QString m_destination;
    const ProgressSink &m_progress;
    SafeFolder m_root;
    RestoreResult m_result;
};

std::optional<FileTable> Restorer::readTable()
{
    const QByteArray tableName(package::FileTableName);
    const std::optional<PackageReader::Entry> entry =
        m_reader.state() == PackageReader::State::Unreadable ? std::nullopt : m_reader.findLast(tableName);
    if (!entry) {
        // A package that cannot be opened at all has nothing to report a name against.
        if (m_reader.state() != PackageReader::State::Unreadable)
            say(packagetext::notFound(QString::fromLatin1(tableName)));
        return std::nullopt;
    }
    say(QString::fromLatin1(packagetext::ExtractingFileTable));
    const std::optional<QByteArray> bytes = m_reader.readContent(*entry, MaxFileTableBytes);
    if (!bytes)
        return std::nullopt;
    return parseFileTable(*bytes);
}

bool Restorer::openRoot(const QByteArray &rootName)
{
    const std::optional<QStringList> components = safeComponents(rootName);
    if (!components || components->size() != 1) {
        say(packagetext::unsafeName(displayName(rootName)));
        return false;
    }
    m_result.themeRoot = QDir(m_destination).filePath(components->front());
    QDir().mkpath(m_destination);
    m_root = SafeFolder::open(m_destination).descend(*components, true);
    return m_root.isOpen();
}

bool Restorer::restoreFolder(const QByteArray &name)
{
    say(packagetext::creatingFolder(displayName(name)));
    const std::optional<QStringList> components = safeComponents(name);
    if (!components) {
        say(packagetext::unsafeName(displayName(name)));
        ++m_result.failures;
        return true;
    }
    return m_root.descend(*components, true).isOpen();
}

void Restorer::restoreFile(const QByteArray &name)
{
    std::optional<QStringList> components = safeComponents(name);
    if (!components) {
        say(packagetext::unsafeName(displayName(name)));
        ++m_result.failures;
        return;
    }
    const std::optional<PackageReader::Entry> entry = m_reader.find(name);
    if (!entry) {
        say(packagetext::notFound(displayName(name)));
        ++m_result.failures;
        return;
    }
    say(packagetext::extracting(displayName(name)));
    const QString fileName = components->takeLast();
    const SafeFolder folder = m_root.descend(*components, false);
    const bool written =
        folder.writeFile(fileName, [&](const auto &write) { return m_reader.copyContent(*entry, write); });
    if (!written) {
        say(packagetext::notRestored(displayName(name)));
        ++m_result.failures;
    }
}

RestoreResult Restorer::finish(RestoreStatus status)
{
    m_result.status = status;
    say(restoreStatusLine(status));
    return m_result;
}

RestoreResult Restorer::run()
{
    const std::optional<FileTable> table = readTable();
    if (!table)
        return finish(RestoreStatus::InvalidPackage);
    if (!openRoot(table->rootName)) {
        if (m_result.themeRoot.isEmpty())
            return finish(RestoreStatus::InvalidPackage);
        say(QString::fromLatin1(packagetext::FolderCreationFailed));
        return finish(RestoreStatus::ProcessAborted);
    }
    for (const FileTableLine &line : table->lines) {
        if (!line.folder) {
            restoreFile(line.name);
        } else if (!restoreFolder(line.name)) {
            say(QString::fromLatin1(packagetext::FolderCreationFailed));
            return finish(RestoreStatus::ProcessAborted);
        }
    }
    const bool complete =
        m_result.failures == 0 && m_root.hasRegularFile(QString::fromUtf16(ThemeDefinitionFileName));
    return finish(complete ? RestoreStatus::Ok : RestoreStatus::Failed);
}

} // namespace

QString restoreStatusLine(RestoreStatus status)
{
    switch (status) {
    case RestoreStatus::Ok:
        return QString::fromLatin1(packagetext::StatusOk);
    case RestoreStatus::Failed:
        return QString::fromLatin1(packagetext::StatusFailed);
    case RestoreStatus::ProcessAborted:
        return QString::fromLatin1(packagetext::StatusProcessAborted);
    case RestoreStatus::InvalidPackage:
        break;
    }
    return QString::fromLatin1(packagetext::InvalidPackage);
}

RestoreResult restorePackage(PackageReader &reader, const QString &destination, const ProgressSink &progress)
{
    return Restorer(reader, destination, progress).run();
}

RestoreResult restorePackage(const QString &packagePath, const QString &destination,
                             const ProgressSink &progress)
{
    PackageReader reader(packagePath);
    return restorePackage(reader, destination, progress);
}

} // namespace kyr
