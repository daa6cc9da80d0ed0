#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kyr::pim {

// Sensitivity values as the panels' callers pass them: 0 normal, 1 personal, 2 private, 3 confidential.
enum class Sensitivity
{
    Normal = 0,
    Personal = 1,
    Private = 2,
    Confidential = 3
};
enum class BusyStatus
{
    Free,
    Tentative,
    Busy,
    OutOfOffice
};
enum class Importance
{
    Low,
    Normal,
    High
};

// Which item a row shows: the file it lives in, its UID and, for an occurrence of a recurring
// appointment, the occurrence's original start (seconds since the epoch, UTC; 0 for a single item).
struct ItemKey
{
    QString file;
    QString uid;
    qint64 occurrence = 0;

    friend bool operator==(const ItemKey &, const ItemKey &) = default;
};

struct TaskItem
{
    ItemKey key;
    QString subject;
    QStringList categories;
    std::optional<QDate> start;
    std::optional<QDate> due;
    bool complete = false;
    Sensitivity sensitivity = Sensitivity::Normal;
    Importance importance = Importance::Normal;
};

// One appointment or one occurrence of a recurring one, in local time. An all-day item starts at the
// midnight of its first day and ends at the midnight after its last day.
struct Appointment
{
    ItemKey key;
    QString subject;
    QString location;
    QStringList categories;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    BusyStatus busy = BusyStatus::Busy;
    Sensitivity sensitivity = Sensitivity::Normal;
};

// The categories of an item as one text, for the category filter's substring test.
inline QString joinedCategories(const QStringList &categories)
{
    return categories.join(QStringLiteral(", "));
}

} // namespace kyr::pim
