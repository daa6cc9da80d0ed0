/*
 * Turns store items into the panels' text rows. queryTasks drops completed tasks and those failing
 * the sensitivity, category or start-window test, sorts the rest and formats one line each.
 * queryAppointments asks its source for a window of days, filters and sorts by start, formats the
 * items that are not over, and works out when the list next changes. Both stop at the caller's
 * capacity and add one keyless message row when nothing is shown. Line lengths are cut to
 * TaskTextUnits and AppointmentTextUnits minus one, matching the C record fields.
 */
#include "pim/Queries.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace kyr::pim {

namespace {

constexpr int TaskSubjectUnits = 31;
constexpr int SubjectUnits = 75;
constexpr int LocationUnits = 40;
constexpr int MinLocationUnits = 2;
const QString Ellipsis = QStringLiteral("...");

QString datePicture(QDate date, int dateOrder)
{
    // dateOrder 1 puts the month first: for 5 March it gives "3/5", and any other value gives
    // "5/3". Neither part is zero-padded.
    return dateOrder == 1 ? QStringLiteral("%1/%2").arg(date.month()).arg(date.day())
                          : QStringLiteral("%1/%2").arg(date.day()).arg(date.month());
}

QString bracketDate(const std::optional<QDate> &date, int dateOrder)
{
    return date ? QLatin1Char('[') + datePicture(*date, dateOrder) + QStringLiteral("] ") : QString();
}

QString taskMark(Importance importance, bool overdue)
{
    // An overdue task gets the same mark as a high-importance one, whatever its own importance.
    if (overdue)
        return QStringLiteral("%");
    switch (importance) {
    case Importance::High:
        return QStringLiteral("%");
    case Importance::Normal:
        return QStringLiteral("^");
    case Importance::Low:
        return QStringLiteral("}");
    }
    return {};
}

QString cut(const QString &text, int units)
{
    // Text of at least units length is cut to units and then gets the ellipsis, so the result can
    // be up to units + 3 long.
    return text.size() >= units ? text.left(units) + Ellipsis : text;
}

bool inCategory(const QStringList &categories, const std::optional<QString> &category)
{
    // The match is exact and case-sensitive against a single category; with no filter, every item
    // passes.
    return !category || categories.contains(*category);
}

bool hasSensitivity(Sensitivity sensitivity, int wanted)
{
    // -1 accepts every sensitivity; any other value must equal the enum's number.
    return wanted == -1 || int(sensitivity) == wanted;
}

QString messageLine(const char *withDays, const char *withoutDays, int days)
{
    // The number shown is days - 1: days 8 gives "No tasks for the next 7 days". Values of 1 or
    // less use the text without a number.
    return days > 1 ? QString::fromLatin1(withDays).arg(days - 1) : QString::fromLatin1(withoutDays);
}

qint64 dateKey(const std::optional<QDate> &date)
{
    // A missing date counts as the latest, as the store's no-date value does.
    return date ? date->toJulianDay() : std::numeric_limits<qint64>::max();
}

// Used as the sort order: higher importance comes first, then later start, then later due, then
// subjects in reverse case-insensitive order. Missing dates count as the latest, so they come
// before dated tasks.
bool sortsBefore(const TaskItem &a, const TaskItem &b)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    if (dateKey(a.start) != dateKey(b.start))
        return dateKey(a.start) > dateKey(b.start);
    if (dateKey(a.due) != dateKey(b.due))
        return dateKey(a.due) > dateKey(b.due);
    return a.subject.compare(b.subject, Qt::CaseInsensitive) > 0;
}

QString busyMark(BusyStatus busy)
{
    switch (busy) {
    case BusyStatus::Free:
        return QStringLiteral("1");
    case BusyStatus::Tentative:
        return QStringLiteral("2");
    case BusyStatus::Busy:
        return QStringLiteral("3");
    case BusyStatus::OutOfOffice:
        return QStringLiteral("4");
    }
    return {};
}

QString dayName(QDate date)
{
    static const char *const names[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday); % 7 turns Sunday into 0 to match the table.
    return QString::fromLatin1(names[date.dayOfWeek() % 7]);
}

QDateTime startOfNextMinute(const QDateTime &now)
{
    // Seconds and milliseconds are dropped before adding a minute: 10:15:42 becomes 10:16:00.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    return minute.addSecs(60);
}

// The end the window and the next refresh use: an all-day item's ends with its last day.
bool endsInWindow(const Appointment &item, const QDateTime &dayStart, const QDateTime &limit)
{
    // An all-day item for yesterday ends exactly at today's midnight and is left out by the strict
    // test. A timed item ending exactly at midnight is kept, and later skipped once it is over.
    if (item.allDay)
        return item.end > dayStart && item.end <= limit;
    return item.end >= dayStart && item.end <= limit;
}

} // namespace

QString withoutSeconds(QString picture)
{
    // Removes the seconds with their separator and any fraction: "h:mm:ss AP" becomes "h:mm AP"
    // and "HH.mm.ss" becomes "HH.mm". The trim clears any space left at either end.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}(\\.z+)?"));
    return picture.remove(seconds).trimmed();
}

QString systemTimePicture()
{
    return withoutSeconds(QLocale::system().timeFormat(QLocale::ShortFormat));
}

QString taskLine(const TaskItem &task, bool overdue, int dateOrder)
{
    const QString mark = taskMark(task.importance, overdue);
    const QString start = bracketDate(task.start, dateOrder);
    const QString due = bracketDate(task.due, dateOrder);
    // One unit fewer than the field leaves room for the terminator that setText writes.
    constexpr int lineUnits = TaskTextUnits - 1;
    QString subject = cut(task.subject, TaskSubjectUnits);
    // The subject gives way, so that the due date is never cut.
    const int room = lineUnits - int(mark.size() + start.size() + 1 + due.size());
    if (subject.size() > room)
        subject = task.subject.left(qMax(0, room - int(Ellipsis.size()))) + Ellipsis;
    // The final cut only bites when the mark and dates alone are longer than the line.
    return (mark + start + subject + QLatin1Char(' ') + due).left(lineUnits);
}

TaskResult queryTasks(std::vector<TaskItem> items, const QueryOptions &options)
{
    TaskResult result;
    const QDate today = options.now.date();
    // A task starting up to days days from today is kept; days -1 turns the start limit off.
    const QDate limit = today.addDays(options.days);
    // Complete and sensitivity hold for every task; the start limit only for tasks that have a start.
    std::erase_if(items, [&](const TaskItem &task) {
        const bool startsInTime = options.days == -1 || !task.start || *task.start <= limit;
        return task.complete || !hasSensitivity(task.sensitivity, options.sensitivity) ||
               !inCategory(task.categories, options.category) || !startsInTime;
    });
    std::stable_sort(items.begin(), items.end(), sortsBefore);
    const int capacity = qMax(0, options.capacity);
    for (const TaskItem &task : items) {
        // total keeps counting past the capacity, which is why the loop uses continue rather than
        // break.
        if (!options.category)
            ++result.total;
        // overdue is checked after this test, so it only counts tasks that are actually shown.
        if (int(result.rows.size()) >= capacity)
            continue;
        const bool overdue = task.due && *task.due < today;
        if (overdue && !options.category)
            ++result.overdue;
        result.rows.push_back({taskLine(task, overdue, options.dateOrder), task.key});
    }
    // The message row is added only when the caller has room for at least one row.
    if (result.rows.empty() && capacity > 0)
        result.rows.push_back(
            {messageLine("No tasks for the next %1 days", "No active tasks", options.days), {}});
    return result;
}

QString appointmentLine(const Appointment &item, QDate today, int dateOrder, const QString &timePicture)
{
    const QString mark = busyMark(item.busy);
    const QDate startDay = item.start.date();
    // Items starting today show no day or date; other days get a prefix such as "Mon 3/5 - ".
    const QString day = startDay == today ? QString() : dayName(startDay);
    const QString date = day.isEmpty() ? QString() : datePicture(startDay, dateOrder) + QStringLiteral(" - ");
    const QString subject = cut(item.subject, SubjectUnits);
    // A location of zero or one unit is treated as no location.
    const bool hasLocation = item.location.size() >= MinLocationUnits;
    const QString place =
        hasLocation ? QStringLiteral(" (") + cut(item.location, LocationUnits) + QLatin1Char(')') : QString();
    const QString head = mark + day + date;
    if (item.allDay) {
        return hasLocation
                   ? mark + QLatin1Char(' ') + day + date + QStringLiteral("All Day\n") + subject + place
                   : head + QStringLiteral("All Day\n") + subject;
    }
    const QLocale locale = QLocale::system();
    const QString startTime = locale.toString(item.start.time(), timePicture);
    // A zero-length item shows only its start time.
    const QString times = item.start == item.end
                              ? startTime
                              : startTime + QLatin1Char('-') + locale.toString(item.end.time(), timePicture);
    // An item ending on a later day also shows its end date in brackets; where the bracket goes
    // depends on whether there is a location and whether the item has any length.
    if (item.end.date() == startDay)
        return head + times + QLatin1Char('\n') + subject + place;
    const QString endDate = QLatin1Char('[') + datePicture(item.end.date(), dateOrder) + QLatin1Char(']');
    if (hasLocation)
        return head + times + QLatin1Char('\n') + subject + QLatin1Char(' ') + endDate + place;
    if (item.start == item.end)
        return head + times + QLatin1Char('\n') + endDate + QLatin1Char(' ') + subject;
    return head + times + QLatin1Char(' ') + endDate + QLatin1Char('\n') + subject;
}

AppointmentResult queryAppointments(const AppointmentSource &source, const QueryOptions &options)
{
    AppointmentResult result;
    const QDateTime now = options.now;
    const QDate today = now.date();
    // span is at least 1, so days 0 or -1 still show today. With today 5 March and days 3, the
    // window runs from 5 March 00:00 to 8 March 00:00.
    const int span = qMax(options.days, 1);
    const QDateTime dayStart(today, QTime(0, 0));
    const QDateTime limit(today.addDays(span), QTime(0, 0));

    std::vector<Appointment> items = source(dayStart, limit);
    std::erase_if(items, [&](const Appointment &item) {
        // The source may return items outside the window, so items are kept or dropped by their
        // end time here.
        return !endsInWindow(item, dayStart, limit) || !hasSensitivity(item.sensitivity, options.sensitivity);
    });
    std::stable_sort(items.begin(), items.end(),
                     [](const Appointment &a, const Appointment &b) { return a.start < b.start; });

    const int capacity = qMax(0, options.capacity);
    for (const Appointment &item : items) {
        // The loop stops at capacity, so todayCount only counts items up to that point; repeated
        // lines take no row, so more items than capacity may be examined.
        if (int(result.rows.size()) >= capacity)
            break;
        if (!inCategory(item.categories, options.category))
            continue;
        // Items starting today are counted even when they are already over and not shown.
        if (!options.category && item.start.date() == today)
            ++result.todayCount;
        // A timed item that has ended is skipped; an all-day item stays listed for its whole last
        // day.
        if (item.end <= now && !item.allDay)
            continue; // over
        // nextRefresh becomes the earliest end among items that are not over, including ones that
        // are not shown because their line is repeated.
        if (!result.nextRefresh.isValid() || item.end < result.nextRefresh)
            result.nextRefresh = item.end;
        const QString text = appointmentLine(item, today, options.dateOrder, options.timePicture)
                                 .left(AppointmentTextUnits - 1);
        const bool repeated = std::any_of(result.rows.begin(), result.rows.end(),
                                          [&](const Row &row) { return row.text == text; });
        // Items whose lines come out identical, such as the same item in two files, are shown
        // once.
        if (!repeated)
            result.rows.push_back({text, item.key});
    }

    if (result.rows.empty() && capacity > 0) {
        result.rows.push_back(
            {messageLine("No appointments for the next %1 days", "No upcoming appointments", options.days),
             {}});
        // When nothing is shown, the source is asked about the next span. The refresh time becomes
        // the end of the earliest item starting at or after limit, or secondLimit when there is
        // none.
        const QDateTime secondLimit = limit.addDays(span);
        std::vector<Appointment> later = source(limit, secondLimit.addSecs(1));
        std::erase_if(later, [&](const Appointment &item) { return item.start < limit; });
        const auto first = std::min_element(later.begin(), later.end(),
                                            [](const auto &a, const auto &b) { return a.start < b.start; });
        result.nextRefresh = first != later.end() ? first->end : secondLimit;
    }
    // Never sooner than the next minute: a refresh time in the past would ask again at every tick.
    result.nextRefresh =
        qMax(result.nextRefresh.isValid() ? result.nextRefresh : limit, startOfNextMinute(now));
    return result;
}

} // namespace kyr::pim
