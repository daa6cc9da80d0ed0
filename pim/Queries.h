#pragma once

#include "pim/PimItems.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kyr::pim {

// Field sizes of the rows the panels draw, in UTF-16 units with the terminator.
constexpr int TaskTextUnits = 50;
constexpr int AppointmentTextUnits = 176;

// One row: its text (without terminator, at most the field's units less one) and the item it shows;
// no item for the message line.
struct Row
{
    QString text;
    std::optional<ItemKey> key;
};

// What the caller passes; days, date order, category and sensitivity as the panels store them.
struct QueryOptions
{
    int capacity = 10;
    int days = 0;
    int dateOrder = 1; // 1 month first, anything else day first
    std::optional<QString> category;
    int sensitivity = -1; // -1 any
    QDateTime now;
    QString timePicture = QStringLiteral("HH:mm");
};

struct TaskResult
{
    std::vector<Row> rows;
    int total = 0;   // counted only without a category
    int overdue = 0; // counted only without a category
};

struct AppointmentResult
{
    std::vector<Row> rows;
    int todayCount = 0; // counted only without a category
    QDateTime nextRefresh;
};

// The open tasks: not complete, of the sensitivity asked for, in the category asked for, and starting
// no later than today + days (days -1: any start) or without a start date. Sorted by importance, start,
// due date and subject, each descending.
TaskResult queryTasks(std::vector<TaskItem> items, const QueryOptions &options);

// Reads the appointments and occurrences that end after from and start before to.
using AppointmentSource = std::function<std::vector<Appointment>(const QDateTime &from, const QDateTime &to)>;

// The appointments that have not ended and end before the start of day today + max(days, 1), in start
// order. The next refresh is never earlier than the start of the next minute.
AppointmentResult queryAppointments(const AppointmentSource &source, const QueryOptions &options);

// The line of one task and of one appointment, as the panels draw them.
QString taskLine(const TaskItem &task, bool overdue, int dateOrder);
QString appointmentLine(const Appointment &item, QDate today, int dateOrder, const QString &timePicture);

// The system's short time format without seconds.
QString systemTimePicture();
QString withoutSeconds(QString picture);

} // namespace kyr::pim
