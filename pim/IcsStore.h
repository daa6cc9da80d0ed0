#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kyr {

// The user's calendar and tasks live in iCalendar files in the data root ("User/PIM/calendar.ics" and
// "User/PIM/tasks.ics"), which calendar programs read and write too.

struct NewAppointment
{
    QString subject;
    QString location;
    QDateTime start;
    QDateTime end;
    bool allDay = false; // start and end dates only; end is the last day
};

struct NewTask
{
    QString subject;
    std::optional<QDate> start;
    std::optional<QDate> due;
    int priority = 0; // iCalendar priority: 0 none, 1 high ... 9 low
};

QString calendarStorePath();
QString tasksStorePath();

// Adds an item to a store, creating the file (and its folder) when missing; the file is rewritten
// atomically. A file that exists but is not iCalendar is left alone and the add fails. The new item's
// UID is returned through uid when given.
[[nodiscard]] bool addAppointment(const QString &storePath, const NewAppointment &item,
                                  QString *error = nullptr, QString *uid = nullptr);
[[nodiscard]] bool addTask(const QString &storePath, const NewTask &item, QString *error = nullptr,
                           QString *uid = nullptr);

} // namespace kyr
