/*
 * Finds where the calendar and tasks live and reads them through a per-file parse cache.
 * StorePaths come from a two-line settings file in the data root, falling back to default files
 * under User/PIM. A source is either one file or a folder whose .ics files are all read. Each file
 * is parsed once and reused while its size, modification time in nanoseconds and inode stay the
 * same, so a replacing save is noticed even within the same second. The returned calendar pointers
 * point into cache entries; a later load of the same path may replace or drop its entry.
 */
#include "pim/PimStore.h"

#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPimStore, "kyr.pim")

namespace kyr::pim {

namespace {

// Files larger than this are refused, and no more than this many bytes are ever read.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr qsizetype MaxPathUnits = 4096;

struct Stamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// stat gives nanosecond times and the inode, which QFileInfo does not. Anything that is not a
// regular file, such as a folder, yields nothing.
std::optional<Stamp> stampOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 quint64(info.st_ino)};
}

} // namespace

struct PimStore::Cached
{
    Stamp stamp;
    IcsCalendar calendar;
};

QString StorePaths::settingsFile(const QString &dataRoot)
{
    // The data root is concatenated directly, so it must end with a separator.
    return dataRoot + QStringLiteral("User/Config/pimstore.dat");
}

StorePaths StorePaths::defaults(const QString &dataRoot)
{
    return {dataRoot + QStringLiteral("User/PIM/calendar.ics"),
            dataRoot + QStringLiteral("User/PIM/tasks.ics")};
}

StorePaths StorePaths::read(const QString &dataRoot)
{
    StorePaths paths = defaults(dataRoot);
    TextReader reader = TextReader::fromFile(settingsFile(dataRoot));
    // A missing settings file or line reads as empty and keeps the default. Each line is limited
    // to MaxPathUnits units and trimmed of surrounding whitespace.
    const QString calendar = reader.readLine(MaxPathUnits).value_or(QString()).trimmed();
    const QString tasks = reader.readLine(MaxPathUnits).value_or(QString()).trimmed();
    if (!calendar.isEmpty())
        paths.calendar = calendar;
    if (!tasks.isEmpty())
        paths.tasks = tasks;
    return paths;
}

bool StorePaths::write(const QString &dataRoot, QString *errorText) const
{
    // The folder is created first so that save can write the file; if mkpath fails, the failure
    // shows up in save's result.
    QDir().mkpath(dataRoot + QStringLiteral("User/Config"));
    return TextWriter().line(calendar).line(tasks).save(settingsFile(dataRoot), errorText);
}

QStringList PimStore::filesOf(const QString &source)
{
    const QFileInfo info(source);
    // A source that is not a folder is its own single file, even when it does not exist; loadFile
    // then treats it as empty.
    if (!info.isDir())
        return {source};
    QStringList files;
    const QDir folder(source);
    // Only readable files matching *.ics are read, in name order, so items always come out in the
    // same order.
    for (const QString &name :
         folder.entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Readable, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

QStringList PimStore::watchPaths(const QString &source)
{
    const QFileInfo info(source);
    // The folder catches files that are created, renamed over (atomic saves) or removed.
    if (info.isDir())
        return {source};
    // The parent folder is watched even before the file exists, so its creation is noticed; the
    // file itself is added only once it exists.
    QStringList paths{info.absolutePath()};
    if (info.exists())
        paths.append(source);
    return paths;
}

const IcsCalendar *PimStore::loadFile(const QString &path, bool *failed)
{
    *failed = false;
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp) {
        // Stale cache entries are dropped. The load only fails when the path exists but is not a
        // regular file, for example a folder named like the file.
        m_cache.remove(path);
        *failed = QFileInfo::exists(path); // a missing file is an empty one
        return nullptr;
    }
    if (const auto it = m_cache.constFind(path); it != m_cache.constEnd() && (*it)->stamp == *stamp)
        return &(*it)->calendar;
    QFile file(path);
    if (stamp->size > MaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPimStore) << path << "cannot be read";
        *failed = true;
        return nullptr;
    }
    auto cached = std::make_shared<Cached>();
    cached->stamp = *stamp;
    // The read stops at MaxFileBytes even if the file has grown since it was stat'ed.
    cached->calendar = IcsCalendar::parse(file.read(MaxFileBytes), path);
    // An old parse of this path is removed as well, so a file that has become broken is never
    // answered from stale data.
    if (!cached->calendar.isValid()) {
        qCWarning(lcPimStore) << path << "is not an iCalendar file";
        m_cache.remove(path);
        *failed = true;
        return nullptr;
    }
    m_cache.insert(path, cached);
    return &cached->calendar;
}

std::optional<std::vector<const IcsCalendar *>> PimStore::load(const QString &source)
{
    const bool folder = QFileInfo(source).isDir();
    std::vector<const IcsCalendar *> calendars;
    for (const QString &path : filesOf(source)) {
        bool failed = false;
        const IcsCalendar *calendar = loadFile(path, &failed);
        // Inside a folder a bad file is skipped and the others still load; for a single-file
        // source, the whole load fails.
        if (failed && !folder)
            return std::nullopt;
        if (calendar)
            calendars.push_back(calendar);
    }
    return calendars;
}

bool PimStore::tasks(const QString &source, std::vector<TaskItem> &out)
{
    const auto calendars = load(source);
    if (!calendars)
        return false;
    for (const IcsCalendar *calendar : *calendars) {
        std::vector<TaskItem> tasks = calendar->tasks();
        std::move(tasks.begin(), tasks.end(), std::back_inserter(out));
    }
    return true;
}

bool PimStore::appointments(const QString &source, const QDateTime &from, const QDateTime &to,
                            std::vector<Appointment> &out)
{
    const auto calendars = load(source);
    if (!calendars)
        return false;
    for (const IcsCalendar *calendar : *calendars)
        calendar->appointments(from, to, out);
    return true;
}

QStringList PimStore::categories(const StorePaths &paths)
{
    QStringList all;
    for (const QString &source : {paths.calendar, paths.tasks}) {
        // An unreadable source contributes no categories instead of failing the list.
        if (const auto calendars = load(source)) {
            for (const IcsCalendar *calendar : *calendars)
                all += calendar->categories();
        }
    }
    all.sort(Qt::CaseInsensitive);
    // Sorting comes first because removeDuplicates is case-sensitive; "Work" and "work" both stay
    // in the list.
    all.removeDuplicates();
    return all;
}

} // namespace kyr::pim
