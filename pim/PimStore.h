#pragma once

#include "pim/IcsReader.h"
#include "pim/PimItems.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kyr::pim {

// Where the calendar and the tasks are read from. Each is an .ics file or a folder of .ics files (one
// file per item, as sync tools write them). Kept in "User/Config/pimstore.dat" (UTF-16LE): line 1 the
// calendar, line 2 the tasks; a missing or empty line means the default file in "User/PIM".
struct StorePaths
{
    QString calendar;
    QString tasks;

    static QString settingsFile(const QString &dataRoot);
    static StorePaths defaults(const QString &dataRoot);
    static StorePaths read(const QString &dataRoot);
    [[nodiscard]] bool write(const QString &dataRoot, QString *errorText = nullptr) const;

    friend bool operator==(const StorePaths &, const StorePaths &) = default;
};

// Reads the store's files, keeping each parsed file until it changes on disk.
class PimStore
{
public:
    PimStore() = default;

    // False when a source cannot be read: a file that exists but is unreadable or not iCalendar. A
    // missing source is an empty one; a broken file inside a folder is skipped.
    [[nodiscard]] bool tasks(const QString &source, std::vector<TaskItem> &out);
    [[nodiscard]] bool appointments(const QString &source, const QDateTime &from, const QDateTime &to,
                                    std::vector<Appointment> &out);
    // Every category of both sources, sorted, without repeats.
    QStringList categories(const StorePaths &paths);

    // The files and folders to watch for changes of a source.
    static QStringList watchPaths(const QString &source);
    // The .ics files a source consists of.
    static QStringList filesOf(const QString &source);

private:
    struct Cached;
    // The parsed files of a source, or nothing when a source file cannot be read.
    std::optional<std::vector<const IcsCalendar *>> load(const QString &source);
    const IcsCalendar *loadFile(const QString &path, bool *failed);

    QHash<QString, std::shared_ptr<Cached>> m_cache;
};

} // namespace kyr::pim
