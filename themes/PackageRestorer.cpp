/*
 * Restores a package into destination/<root> by following the package's file table. run reads the
 * last entry with the table's name into memory and reads the root name from it. It then opens the
 * root through SafeFolder, and locateFiles maps each file the table names to its first entry in
 * one walk. Next, run works through the table lines: folder lines create folders below the root,
 * and file lines stream content through SafeFolder::writeFile, counting each failure. finish emits
 * the status line last. Ok needs no failures and a theme definition file in the root, matched
 * ignoring case.
 */
#include "themes/PackageRestorer.h"

#include "themes/FileTable.h"
#include "themes/PackageReader.h"
#include "themes/SafeFolder.h"
#include "themes/ThemeDefinition.h"

#include <QDir>
#include <QHash>

namespace kyr {

namespace {

// A file table this large is not a theme's; refusing it keeps a crafted size from taking the memory.
constexpr qint64 MaxFileTableBytes = 16 * 1024 * 1024;

// Where the table's file names lie in the package, and whether a line has named them already.
struct Slot
{
    qint64 contentOffset = -1; // -1: not in the package
    quint32 size = 0;
    bool listed = false;
};

class Restorer
{
public:
    Restorer(PackageReader &reader, const QString &destination, const ProgressSink &progress)
        : m_reader(reader), m_destination(destination), m_progress(progress)
    {}

    RestoreResult run();

private:
    bool readTable();
    void locateFiles();
    bool openRoot(QByteArrayView rootName);
    bool restoreFolder(QByteArrayView name);
    void restoreFile(QByteArrayView name);
    std::optional<QStringList> checkedName(QByteArrayView name, bool folder);
    RestoreResult finish(RestoreStatus status);
    void fail(const QString &line)
    {
        say(line);
        ++m_result.failures;
    }
    void say(const QString &line) const
    {
        if (m_progress)
            m_progress(line);
    }

    PackageReader &m_reader;
    QString m_destination;
    // Held by reference, which works only because restorePackage builds the Restorer and runs it
    // within the same call.
    const ProgressSink &m_progress;
    QByteArray m_table;
    // Keys are views into m_table: the memory follows the table, never the number of entries.
    QHash<QByteArrayView, Slot> m_files;
    SafeFolder m_root;
    RestoreResult m_result;
};

bool Restorer::readTable()
{
    const QByteArray tableName(package::FileTableName);
    // An unreadable reader gets no walk and no "not found" line.
    const std::optional<PackageReader::Entry> entry =
        m_reader.state() == PackageReader::State::Unreadable ? std::nullopt : m_reader.findLast(tableName);
    if (!entry) {
        // A package that cannot be opened at all has nothing to report a name against.
        if (m_reader.state() != PackageReader::State::Unreadable)
            say(packagetext::notFound(QString::fromLatin1(tableName)));
        return false;
    }
    say(QString::fromLatin1(packagetext::ExtractingFileTable));
    // A table over 16 MiB, or one that cannot be read, yields no line here; run then finishes with
    // InvalidPackage.
    std::optional<QByteArray> bytes = m_reader.readContent(*entry, MaxFileTableBytes);
    if (!bytes)
        return false;
    m_table = std::move(*bytes);
    return true;
}

// One walk over the package's headers finds every file the table names (the first entry of a name).
void Restorer::locateFiles()
{
    FileTableCursor cursor(m_table);
    // Read and discarded so the following next calls begin at the same line as they do in run.
    cursor.rootName();
    // Capped like run, so no more names are indexed than run will work through. A name listed
    // twice keeps a single slot.
    for (int count = 0; count < package::MaxTableLines; ++count) {
        const std::optional<FileTableCursor::Line> line = cursor.next();
        if (!line)
            break;
        if (!line->folder)
            m_files.insert(line->name, Slot{});
    }
    qsizetype unresolved = m_files.size();
    // The walk stops once every name has an entry. For example, with table names a and b and
    // entries a, a, b: the second a is skipped because its slot is already set, and b ends the
    // walk.
    m_reader.forEachEntry([&](const PackageReader::Entry &entry) {
        const auto it = m_files.find(QByteArrayView(entry.name));
        if (it != m_files.end() && it->contentOffset < 0) {
            it->contentOffset = entry.contentOffset;
            it->size = entry.size;
            --unresolved;
        }
        return unresolved > 0;
    });
}

std::optional<QStringList> Restorer::checkedName(QByteArrayView name, bool folder)
{
    RestorableName checked = restorableName(name, folder);
    switch (checked.problem) {
    case RestorableName::Problem::None:
        return std::move(checked.components);
    case RestorableName::Problem::Unsafe:
        fail(packagetext::unsafeName(displayName(name)));
        break;
    case RestorableName::Problem::TooDeep:
        fail(packagetext::tooDeep(displayName(name)));
        break;
    case RestorableName::Problem::TooLong:
        fail(packagetext::nameTooLong(displayName(name)));
        break;
    }
    return std::nullopt;
}

bool Restorer::openRoot(QByteArrayView rootName)
{
    const RestorableName checked = restorableName(rootName, true);
    // A name that is too long gets its own line. Any other problem, or a root of more than one
    // component, counts as unsafe. Either way themeRoot stays empty.
    if (checked.problem == RestorableName::Problem::TooLong) {
        say(packagetext::nameTooLong(displayName(rootName)));
        return false;
    }
    if (checked.problem != RestorableName::Problem::None || checked.components.size() != 1) {
        say(packagetext::unsafeName(displayName(rootName)));
        return false;
    }
    // Set before the folder is opened, so run can tell a folder that could not be created
    // (themeRoot set) from a bad name (themeRoot empty).
    m_result.themeRoot = QDir(m_destination).filePath(checked.components.front());
    // The destination itself is made with plain path calls; only below it does SafeFolder descend
    // without following links.
    QDir().mkpath(m_destination);
    m_root = SafeFolder::open(m_destination).descend(checked.components, true);
    return m_root.isOpen();
}

bool Restorer::restoreFolder(QByteArrayView name)
{
    say(packagetext::creatingFolder(displayName(name)));
    const std::optional<QStringList> components = checkedName(name, true);
    if (!components)
        return true; // counted; the files below it fail on their own
    // A false result here aborts the whole run.
    return m_root.descend(*components, true).isOpen();
}

void Restorer::restoreFile(QByteArrayView name)
{
    // The slot already exists, because locateFiles indexed the same file lines under the same cap.
    Slot &slot = m_files[name];
    // Checked before the name, so a repeated bad name is counted once; a repeat is reported but is
    // not a failure.
    if (slot.listed) {
        say(packagetext::listedAgain(displayName(name))); // each entry is written once at most
        return;
    }
    slot.listed = true;
    std::optional<QStringList> components = checkedName(name, false);
    if (!components)
        return;
    if (slot.contentOffset < 0)
        return fail(packagetext::notFound(displayName(name)));
    say(packagetext::extracting(displayName(name)));
    // copyContent needs only the offset and size, so the name is left empty.
    const PackageReader::Entry entry{QByteArray(), slot.contentOffset, slot.size};
    const QString fileName = components->takeLast();
    // Nothing is created here, so the parent must come from an earlier folder line. Otherwise
    // writeFile fails and the file counts as not restored.
    const SafeFolder folder = m_root.descend(*components, false);
    const bool written =
        folder.writeFile(fileName, [&](const auto &write) { return m_reader.copyContent(entry, write); });
    if (!written)
        fail(packagetext::notRestored(displayName(name)));
}

RestoreResult Restorer::finish(RestoreStatus status)
{
    m_result.status = status;
    say(restoreStatusLine(status));
    return m_result;
}

RestoreResult Restorer::run()
{
    if (!readTable())
        return finish(RestoreStatus::InvalidPackage);
    FileTableCursor cursor(m_table);
    const std::optional<QByteArrayView> rootName = cursor.rootName();
    if (!rootName)
        return finish(RestoreStatus::InvalidPackage);
    if (!openRoot(*rootName)) {
        if (m_result.themeRoot.isEmpty())
            return finish(RestoreStatus::InvalidPackage);
        say(QString::fromLatin1(packagetext::FolderCreationFailed));
        return finish(RestoreStatus::ProcessAborted);
    }
    locateFiles();
    for (int count = 0;; ++count) {
        const std::optional<FileTableCursor::Line> line = cursor.next();
        if (!line)
            break;
        // Checked after next, so a table of exactly MaxTableLines lines is not flagged; only a
        // further line is.
        if (count == package::MaxTableLines) {
            fail(QString::fromLatin1(packagetext::TableTooLong));
            break;
        }
        if (!line->folder) {
            restoreFile(line->name);
        } else if (!restoreFolder(line->name)) {
            say(QString::fromLatin1(packagetext::FolderCreationFailed));
            return finish(RestoreStatus::ProcessAborted);
        }
    }
    const bool complete = m_result.failures == 0 &&
                          m_root.hasRegularFileIgnoringCase(QString::fromUtf16(ThemeDefinitionFileName));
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
        // Falls through to the return below, which also covers any value outside the enum.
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
