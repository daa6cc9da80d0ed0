#include "pim/IcsReader.h"

#include <libical/ical.h>

#include <QSet>

#include <set>

namespace kyr::pim {

namespace {

// No rule is followed further than this many occurrences: a rule that never reaches the window (or a
// broken one that never ends) costs a bounded time.
constexpr int MaxOccurrencesPerRule = 100000;
constexpr int HighestHighPriority = 4;
constexpr int NormalPriority = 5;
constexpr int FullyComplete = 100;
constexpr qint64 SecondsPerDay = 86400;

QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The zone a time property names: the file's own VTIMEZONE first, then the system's zone of that name.
icaltimezone *zoneOf(icalproperty *property, icalcomponent *calendar)
{
    icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid)
        return nullptr;
    if (calendar) {
        if (icaltimezone *zone = icalcomponent_get_timezone(calendar, tzid))
            return zone;
    }
    if (icaltimezone *zone = icaltimezone_get_builtin_timezone(tzid))
        return zone;
    return icaltimezone_get_builtin_timezone_from_tzid(tzid);
}

icaltimetype withZone(icaltimetype time, icalproperty *property, icalcomponent *calendar)
{
    if (icaltime_is_null_time(time) || time.is_date || icaltime_is_utc(time))
        return time;
    if (icaltimezone *zone = zoneOf(property, calendar))
        time.zone = zone;
    return time;
}

icalcomponent *parentCalendar(icalcomponent *component)
{
    icalcomponent *parent = icalcomponent_get_parent(component);
    return parent && icalcomponent_isa(parent) == ICAL_VCALENDAR_COMPONENT ? parent : nullptr;
}

icaltimetype timeProperty(icalcomponent *component, icalproperty_kind kind)
{
    icalproperty *property = icalcomponent_get_first_property(component, kind);
    if (!property)
        return icaltime_null_time();
    icalvalue *value = icalproperty_get_value(property);
    if (!value)
        return icaltime_null_time();
    const icalvalue_kind valueKind = icalvalue_isa(value);
    if (valueKind != ICAL_DATETIME_VALUE && valueKind != ICAL_DATE_VALUE)
        return icaltime_null_time();
    return withZone(icalvalue_get_datetime(value), property, parentCalendar(component));
}

// A time as a local date and time: dates at their local midnight, floating times as local times.
QDateTime toLocal(icaltimetype time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    if (!time.zone)
        return QDateTime(date, QTime(time.hour, time.minute, qBound(0, time.second, 59)));
    const icaltimezone *zone = time.zone;
    return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, zone)));
}

qint64 utcSeconds(icaltimetype time)
{
    const QDateTime local = toLocal(time);
    return local.isValid() ? local.toSecsSinceEpoch() : 0;
}

QStringList categoriesOf(icalcomponent *component)
{
    QStringList categories;
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY)) {
        const QString name = text(icalproperty_get_categories(p)).trimmed();
        if (!name.isEmpty() && !categories.contains(name))
            categories.append(name);
    }
    return categories;
}

QString xProperty(icalcomponent *component, const char *name)
{
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char *xName = icalproperty_get_x_name(p);
        if (xName && qstricmp(xName, name) == 0)
            return text(icalproperty_get_x(p)).trimmed();
    }
    return {};
}

Sensitivity sensitivityOf(icalcomponent *component)
{
    icalproperty *property = icalcomponent_get_first_property(component, ICAL_CLASS_PROPERTY);
    if (!property)
        return Sensitivity::Normal;
    switch (icalproperty_get_class(property)) {
    case ICAL_CLASS_PUBLIC:
    case ICAL_CLASS_NONE:
        return Sensitivity::Normal;
    case ICAL_CLASS_CONFIDENTIAL:
        return Sensitivity::Confidential;
    default:
        // PRIVATE, and any class we do not know, which the standard says to treat as private.
        return Sensitivity::Private;
    }
}

BusyStatus busyOf(icalcomponent *component)
{
    const QString own = xProperty(component, "X-KYR-BUSY-STATUS").toUpper();
    if (own == QLatin1String("FREE"))
        return BusyStatus::Free;
    if (own == QLatin1String("TENTATIVE"))
        return BusyStatus::Tentative;
    if (own == QLatin1String("OUT-OF-OFFICE"))
        return BusyStatus::OutOfOffice;
    if (own == QLatin1String("BUSY"))
        return BusyStatus::Busy;
    if (icalproperty *transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY)) {
        const icalproperty_transp value = icalproperty_get_transp(transp);
        if (value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT)
            return BusyStatus::Free;
    }
    if (icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY) &&
        icalcomponent_get_status(component) == ICAL_STATUS_TENTATIVE)
        return BusyStatus::Tentative;
    return BusyStatus::Busy;
}

Importance importanceOf(icalcomponent *component)
{
    icalproperty *property = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY);
    const int priority = property ? icalproperty_get_priority(property) : 0;
    if (priority >= 1 && priority <= HighestHighPriority)
        return Importance::High;
    if (priority > NormalPriority && priority <= 9)
        return Importance::Low;
    return Importance::Normal;
}

bool isComplete(icalcomponent *component)
{
    if (icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY))
        return true;
    if (icalproperty *p = icalcomponent_get_first_property(component, ICAL_PERCENTCOMPLETE_PROPERTY)) {
        if (icalproperty_get_percentcomplete(p) >= FullyComplete)
            return true;
    }
    if (!icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY))
        return false;
    const icalproperty_status status = icalcomponent_get_status(component);
    // A cancelled task is not open either.
    return status == ICAL_STATUS_COMPLETED || status == ICAL_STATUS_CANCELLED;
}

std::optional<QDate> dateOf(icaltimetype time)
{
    const QDateTime local = toLocal(time);
    if (!local.isValid())
        return std::nullopt;
    return local.date();
}

// Every VCALENDAR of a parse result: one, or several when the file holds more than one.
std::vector<icalcomponent *> calendarsOf(icalcomponent *root)
{
    std::vector<icalcomponent *> calendars;
    if (!root)
        return calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root);
        return calendars;
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    return calendars;
}

template <typename Visit>
void forEachComponent(icalcomponent *root, icalcomponent_kind kind, Visit visit)
{
    for (icalcomponent *calendar : calendarsOf(root)) {
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, kind); c;
             c = icalcomponent_get_next_component(calendar, kind))
            visit(c);
    }
}

struct EventTimes
{
    icaltimetype start;
    bool allDay = false;
    qint64 lengthSeconds = 0; // timed items
    qint64 lengthDays = 1;    // all-day items
};

EventTimes eventTimes(icalcomponent *event)
{
    EventTimes times;
    times.start = timeProperty(event, ICAL_DTSTART_PROPERTY);
    times.allDay = times.start.is_date;
    icaltimetype end = timeProperty(event, ICAL_DTEND_PROPERTY);
    if (icaltime_is_null_time(end)) {
        if (icalproperty *p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const icaldurationtype duration = icalproperty_get_duration(p);
            const qint64 seconds = qint64(icaldurationtype_as_int(duration));
            times.lengthSeconds = qMax<qint64>(0, seconds);
            times.lengthDays = qMax<qint64>(1, seconds / SecondsPerDay);
        }
        return times;
    }
    const QDateTime startLocal = toLocal(times.start);
    const QDateTime endLocal = toLocal(end);
    if (startLocal.isValid() && endLocal.isValid()) {
        times.lengthSeconds = qMax<qint64>(0, startLocal.secsTo(endLocal));
        times.lengthDays = qMax<qint64>(1, startLocal.date().daysTo(endLocal.date()));
    }
    return times;
}

struct Occurrences
{
    const EventTimes &times;
    const QDateTime &from;
    const QDateTime &to;
    std::set<qint64> seen;
    std::set<qint64> excluded;
    std::vector<std::pair<QDateTime, qint64>> found; // start, original start in UTC seconds

    QDateTime endOf(const QDateTime &start) const
    {
        return times.allDay ? start.addDays(times.lengthDays) : start.addSecs(times.lengthSeconds);
    }

    // False once the occurrence starts at or after the window's end.
    bool add(icaltimetype time)
    {
        const QDateTime start = toLocal(time);
        if (!start.isValid())
            return true;
        if (start >= to)
            return false;
        const qint64 key = start.toSecsSinceEpoch();
        if (endOf(start) > from && !excluded.contains(key) && seen.insert(key).second)
            found.emplace_back(start, key);
        return true;
    }
};

void followRule(icalcomponent *event, icalproperty *rrule, Occurrences &occurrences)
{
    icaltimetype start = occurrences.times.start;
    icalrecur_iterator *iterator = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
    if (!iterator)
        return;
    for (int n = 0; n < MaxOccurrencesPerRule; ++n) {
        icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        next.zone = start.zone;
        next.is_date = start.is_date;
        if (!occurrences.add(next))
            break;
    }
    icalrecur_iterator_free(iterator);
    Q_UNUSED(event);
}

Appointment appointmentFrom(icalcomponent *event, const QString &file, const EventTimes &times,
                            const QDateTime &start, qint64 occurrence)
{
    Appointment item;
    item.key = ItemKey{file, text(icalcomponent_get_uid(event)), occurrence};
    item.subject = text(icalcomponent_get_summary(event));
    item.location = text(icalcomponent_get_location(event));
    item.categories = categoriesOf(event);
    item.allDay = times.allDay;
    item.start = start;
    item.end = times.allDay ? start.addDays(times.lengthDays) : start.addSecs(times.lengthSeconds);
    item.busy = busyOf(event);
    item.sensitivity = sensitivityOf(event);
    return item;
}

bool isRecurring(icalcomponent *event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

void expandSeries(icalcomponent *event, const QString &file, const EventTimes &times, const QDateTime &from,
                  const QDateTime &to, const std::set<qint64> &replaced, std::vector<Appointment> &out)
{
    Occurrences occurrences{times, from, to, {}, replaced, {}};
    icalcomponent *calendar = parentCalendar(event);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype excluded = withZone(icalproperty_get_exdate(p), p, calendar);
        if (excluded.is_date && !times.allDay) {
            // A whole excluded day removes the occurrence that starts on it.
            const QDateTime day = toLocal(excluded);
            const QDateTime first = toLocal(times.start);
            if (day.isValid() && first.isValid())
                occurrences.excluded.insert(QDateTime(day.date(), first.time()).toSecsSinceEpoch());
            continue;
        }
        occurrences.excluded.insert(utcSeconds(excluded));
    }
    occurrences.add(times.start);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
        followRule(event, p, occurrences);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        occurrences.add(withZone(time, p, calendar));
    }
    for (const auto &[start, key] : occurrences.found)
        out.push_back(appointmentFrom(event, file, times, start, key));
}

} // namespace

void IcsCalendar::Deleter::operator()(icalcomponent_impl *component) const
{
    icalcomponent_free(component);
}

IcsCalendar IcsCalendar::parse(const QByteArray &bytes, const QString &file)
{
    IcsCalendar calendar;
    calendar.m_file = file;
    if (bytes.trimmed().isEmpty()) {
        calendar.m_valid = true;
        return calendar;
    }
    calendar.m_root.reset(icalparser_parse_string(bytes.constData()));
    calendar.m_valid = !calendarsOf(calendar.m_root.get()).empty();
    if (!calendar.m_valid)
        calendar.m_root.reset();
    return calendar;
}

std::vector<TaskItem> IcsCalendar::tasks() const
{
    std::vector<TaskItem> tasks;
    forEachComponent(m_root.get(), ICAL_VTODO_COMPONENT, [&](icalcomponent *todo) {
        if (icalcomponent_get_first_property(todo, ICAL_RECURRENCEID_PROPERTY))
            return; // the series is listed once, by its master
        TaskItem task;
        task.key = ItemKey{m_file, text(icalcomponent_get_uid(todo)), 0};
        task.subject = text(icalcomponent_get_summary(todo));
        task.categories = categoriesOf(todo);
        task.start = dateOf(timeProperty(todo, ICAL_DTSTART_PROPERTY));
        task.due = dateOf(timeProperty(todo, ICAL_DUE_PROPERTY));
        task.complete = isComplete(todo);
        task.sensitivity = sensitivityOf(todo);
        task.importance = importanceOf(todo);
        tasks.push_back(std::move(task));
    });
    return tasks;
}

void IcsCalendar::appointments(const QDateTime &from, const QDateTime &to,
                               std::vector<Appointment> &out) const
{
    // Occurrences that a component of their own replaces, by UID.
    QHash<QString, std::set<qint64>> replaced;
    forEachComponent(m_root.get(), ICAL_VEVENT_COMPONENT, [&](icalcomponent *event) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            replaced[text(icalcomponent_get_uid(event))].insert(
                utcSeconds(timeProperty(event, ICAL_RECURRENCEID_PROPERTY)));
    });
    forEachComponent(m_root.get(), ICAL_VEVENT_COMPONENT, [&](icalcomponent *event) {
        const EventTimes times = eventTimes(event);
        const QDateTime start = toLocal(times.start);
        if (!start.isValid())
            return;
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            const qint64 original = utcSeconds(timeProperty(event, ICAL_RECURRENCEID_PROPERTY));
            Appointment item = appointmentFrom(event, m_file, times, start, original);
            if (item.end > from && item.start < to)
                out.push_back(std::move(item));
            return;
        }
        if (isRecurring(event)) {
            const QString uid = text(icalcomponent_get_uid(event));
            expandSeries(event, m_file, times, from, to, replaced.value(uid), out);
            return;
        }
        Appointment item = appointmentFrom(event, m_file, times, start, 0);
        if (item.end > from && item.start < to)
            out.push_back(std::move(item));
    });
}

QStringList IcsCalendar::categories() const
{
    QStringList all;
    auto collect = [&](icalcomponent *component) {
        for (const QString &name : categoriesOf(component)) {
            if (!all.contains(name))
                all.append(name);
        }
    };
    forEachComponent(m_root.get(), ICAL_VEVENT_COMPONENT, collect);
    forEachComponent(m_root.get(), ICAL_VTODO_COMPONENT, collect);
    return all;
}

std::vector<IcsCalendar::Component> IcsCalendar::components() const
{
    std::vector<Component> list;
    for (icalcomponent *calendar : calendarsOf(m_root.get())) {
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            Component info;
            const icalcomponent_kind kind = icalcomponent_isa(c);
            info.kind = kind == ICAL_VEVENT_COMPONENT  ? QByteArrayLiteral("VEVENT")
                        : kind == ICAL_VTODO_COMPONENT ? QByteArrayLiteral("VTODO")
                                                       : QByteArrayLiteral("OTHER");
            info.uid = text(icalcomponent_get_uid(c));
            if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                info.recurrenceId = utcSeconds(timeProperty(c, ICAL_RECURRENCEID_PROPERTY));
            info.recurring = isRecurring(c);
            info.allDay = timeProperty(c, ICAL_DTSTART_PROPERTY).is_date;
            list.push_back(std::move(info));
        }
    }
    return list;
}

} // namespace kyr::pim
