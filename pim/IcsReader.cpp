/*
 * Reads iCalendar text through libical into the item lists the program shows: tasks, appointments
 * within a time window, categories and a summary of components. IcsCalendar::parse keeps the
 * parsed tree, and every query walks each VCALENDAR in it through calendarsOf and
 * forEachComponent. Time properties are resolved against the file's own VTIMEZONE before the
 * system's zones, and instants are compared as UTC seconds. appointments first collects the
 * RECURRENCE-ID overrides for each UID, then expands each recurring master through the Occurrences
 * collector. That collector filters by window, EXDATE and overrides, drops repeated starts, and is
 * bounded per rule by MaxOccurrencesPerRule.
 */
#include "pim/IcsReader.h"

#include "pim/IcalLibrary.h"

#include <QSet>

#include <set>

namespace kyr::pim {

namespace {

// No rule is followed further than this many occurrences, so that a file full of rules repeating every
// second costs a bounded time. Rules without a count start near the window, so only counted rules that
// began long ago and repeat often reach the bound.
constexpr int MaxOccurrencesPerRule = 20000;
// Priority values 1 to 4 count as high, 5 as normal and 6 to 9 as low; 0 or a missing PRIORITY is
// normal.
constexpr int HighestHighPriority = 4;
constexpr int NormalPriority = 5;
constexpr int FullyComplete = 100;
constexpr qint64 SecondsPerDay = 86400;

QString text(const char *utf8)
{
    // A null pointer from libical gives an empty string.
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The zone a time property names: the file's own VTIMEZONE first, then the system's zone of that name.
icaltimezone *zoneOf(icalproperty *property, icalcomponent *calendar)
{
    icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    // No TZID, or an empty one, means the time is UTC, floating or a date, so no zone is returned.
    if (!tzid || !*tzid)
        return nullptr;
    if (calendar) {
        if (icaltimezone *zone = icalcomponent_get_timezone(calendar, tzid))
            return zone;
    }
    // Builtin zones are tried by their location name first, then as a TZID in the form libical
    // gives its own zones.
    if (icaltimezone *zone = icaltimezone_get_builtin_timezone(tzid))
        return zone;
    return icaltimezone_get_builtin_timezone_from_tzid(tzid);
}

icaltimetype withZone(icaltimetype time, icalproperty *property, icalcomponent *calendar)
{
    // Null times, dates and UTC times keep no zone; any other time gets the zone its TZID names,
    // or stays floating when that zone cannot be found.
    if (icaltime_is_null_time(time) || time.is_date || icaltime_is_utc(time))
        return time;
    if (icaltimezone *zone = zoneOf(property, calendar))
        time.zone = zone;
    return time;
}

icalcomponent *parentCalendar(icalcomponent *component)
{
    icalcomponent *parent = icalcomponent_get_parent(component);
    // Zones are looked up on the VCALENDAR, so a component whose parent is anything else resolves
    // TZIDs from the system zones only.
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
    // Only DATE and DATE-TIME values count; a missing property or any other value type yields a
    // null time, which callers test with icaltime_is_null_time.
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
    // A zoned time is converted through Unix seconds, so the result is the same instant expressed
    // in the system's local zone.
    return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, zone)));
}

qint64 utcSeconds(icaltimetype time)
{
    // Zoned date-times convert exactly; dates and floating times are read as local times, and a
    // time that cannot be read gives 0.
    if (time.zone && !time.is_date && icaltime_is_valid_time(time) && !icaltime_is_null_time(time))
        return qint64(icaltime_as_timet_with_zone(time, time.zone));
    const QDateTime local = toLocal(time);
    return local.isValid() ? local.toSecsSinceEpoch() : 0;
}

QStringList categoriesOf(icalcomponent *component)
{
    QStringList categories;
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY)) {
        // Each CATEGORIES property gives one name as libical returns it, trimmed; empty names and
        // repeats are dropped and first-seen order is kept.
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
        // The first X- property whose name matches case-insensitively wins; when there is none,
        // the result is an empty string.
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
    // The program's own X-KYR-BUSY-STATUS decides first, case-insensitively; an unknown value
    // there falls through to TRANSP, then to STATUS, and anything left over is busy.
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
    // The STATUS property is tested for presence first, so a missing one is never read as a
    // status.
    if (icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY) &&
        icalcomponent_get_status(component) == ICAL_STATUS_TENTATIVE)
        return BusyStatus::Tentative;
    return BusyStatus::Busy;
}

Importance importanceOf(icalcomponent *component)
{
    icalproperty *property = icalcomponent_get_first_property(component, ICAL_PRIORITY_PROPERTY);
    const int priority = property ? icalproperty_get_priority(property) : 0;
    // Example: PRIORITY 3 gives high, 5 gives normal, 7 gives low, and 0 or 10 gives normal.
    if (priority >= 1 && priority <= HighestHighPriority)
        return Importance::High;
    if (priority > NormalPriority && priority <= 9)
        return Importance::Low;
    return Importance::Normal;
}

bool isComplete(icalcomponent *component)
{
    // The tests run in order and the first hit wins: any COMPLETED timestamp, then a percentage of
    // 100 or more, then STATUS.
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
    // Zoned times are moved to local time before the date is taken, so a late UTC time may fall on
    // the next local day.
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
    // Otherwise the root is a container and its VCALENDAR children are taken; a root with none
    // gives an empty list.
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
        // Only direct children of each calendar are visited, so components nested inside an event
        // or task are never passed to visit.
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, kind); c;
             c = icalcomponent_get_next_component(calendar, kind))
            visit(c);
    }
}

// The start and length of an event; allDay decides which of the two lengths is used.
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
    // Without DTEND the length comes from DURATION, and without either it stays zero seconds or
    // one day.
    if (icaltime_is_null_time(end)) {
        if (icalproperty *p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const icaldurationtype duration = icalproperty_get_duration(p);
            const qint64 seconds = qint64(icaldurationtype_as_int(duration));
            times.lengthSeconds = qMax<qint64>(0, seconds);
            // Example: PT3H gives 10800 seconds and, by the minimum, 1 day; P2D gives 172800
            // seconds and 2 days.
            times.lengthDays = qMax<qint64>(1, seconds / SecondsPerDay);
        }
        return times;
    }
    if (times.allDay) {
        const QDate first(times.start.year, times.start.month, times.start.day);
        const QDate last(end.year, end.month, end.day);
        if (first.isValid() && last.isValid())
            times.lengthDays = qMax<qint64>(1, first.daysTo(last));
    } else {
        // A DTEND before DTSTART clamps the length to zero rather than going negative.
        times.lengthSeconds = qMax<qint64>(0, utcSeconds(end) - utcSeconds(times.start));
    }
    return times;
}

// The occurrences of a series that fall into a window, by their start in UTC seconds.
struct Occurrences
{
    // Refers to the caller's EventTimes, so an Occurrences must not outlive the times it was built
    // from.
    const EventTimes &times;
    qint64 from = 0; // the window, UTC seconds
    qint64 to = 0;
    // Starts already accepted, so a time produced by both a rule and an RDATE is listed once.
    std::set<qint64> seen;
    // Starts removed by EXDATE or replaced by an overriding component.
    std::set<qint64> excluded;
    // Accepted starts, in the order they were added, which becomes the output order.
    std::vector<qint64> found;

    qint64 endOf(icaltimetype start, qint64 startSeconds) const
    {
        if (!times.allDay)
            return startSeconds + times.lengthSeconds;
        // All-day occurrences end at local midnight lengthDays later, so a day made shorter or
        // longer by a daylight-saving change still ends at midnight.
        const QDate last = QDate(start.year, start.month, start.day).addDays(times.lengthDays);
        return QDateTime(last, QTime(0, 0)).toSecsSinceEpoch();
    }

    // False once the occurrence starts at or after the window's end.
    bool add(icaltimetype time)
    {
        // Null or invalid times are skipped but return true, so the caller keeps iterating.
        if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
            return true;
        const qint64 start = utcSeconds(time);
        // Rule iterators yield times in rising order, so the first start at or after the window's
        // end stops followRule.
        if (start >= to)
            return false;
        // Example: with a window from 100 to 200 and a length of 50, a start at 60 ends at 110 and
        // is kept, while a start at 40 ends at 90 and is dropped.
        if (endOf(time, start) > from && !excluded.contains(start) && seen.insert(start).second)
            found.push_back(start);
        return true;
    }
};

// Rules without a count start near the window rather than at the first occurrence: a daily rule of years
// ago would otherwise be walked day by day.
void skipToWindow(icalrecur_iterator *iterator, const icalrecurrencetype &rule,
                  const Occurrences &occurrences)
{
    // A counted rule must be walked from DTSTART, because skipping ahead would spend its count in
    // the wrong place.
    if (rule.count > 0)
        return;
    // The margin lets an occurrence that starts before the window but still runs into it be found.
    // Example: a two-hour timed event gives 7200 + 86400 + 172800 = 266400 seconds.
    const qint64 margin =
        occurrences.times.lengthSeconds + occurrences.times.lengthDays * SecondsPerDay + 2 * SecondsPerDay;
    const qint64 first = utcSeconds(occurrences.times.start);
    // A series starting within the margin of the window needs no skip.
    if (occurrences.from - margin <= first)
        return;
    icaltimetype start =
        icaltime_from_timet_with_zone(time_t(occurrences.from - margin), 0, icaltimezone_get_utc_timezone());
    if (!occurrences.times.start.zone) {
        // A floating or all-day series: the iterator takes the start as it stands.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(occurrences.from - margin);
        start = icaltime_null_time();
        start.year = local.date().year();
        start.month = local.date().month();
        start.day = local.date().day();
        start.hour = local.time().hour();
        start.minute = local.time().minute();
        // Seconds stay zero, and the date flag follows the series so the iterator steps in the
        // same unit.
        start.is_date = occurrences.times.start.is_date;
    }
    icalrecur_iterator_set_start(iterator, start);
}

void followRule(icalproperty *rrule, Occurrences &occurrences)
{
    const icaltimetype start = occurrences.times.start;
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    icalrecur_iterator *iterator = icalrecur_iterator_new(rule, start);
    if (!iterator)
        return;
    skipToWindow(iterator, rule, occurrences);
    // The bound counts every step, including those taken before the window.
    for (int n = 0; n < MaxOccurrencesPerRule; ++n) {
        icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        // Each result takes DTSTART's zone and date flag, so it converts to UTC seconds the same
        // way the start does.
        next.zone = start.zone;
        next.is_date = start.is_date;
        if (!occurrences.add(next))
            break;
    }
    icalrecur_iterator_free(iterator);
}

Appointment appointmentFrom(icalcomponent *event, const QString &file, const EventTimes &times,
                            const QDateTime &start, qint64 occurrence)
{
    Appointment item;
    // Every field except the start comes from the component passed in, so the occurrences of a
    // series share subject, location and busy state; the occurrence value in the key tells them
    // apart.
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

void expandSeries(icalcomponent *event, const QString &file, const EventTimes &times, qint64 from, qint64 to,
                  const std::set<qint64> &replaced, std::vector<Appointment> &out)
{
    // The replaced starts seed the excluded set, so the overriding component is the only entry
    // shown for that occurrence.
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
    // DTSTART is always the first candidate, even when no rule produces it.
    occurrences.add(times.start);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
        followRule(p, occurrences);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        // An RDATE given as a period counts by its start; the series' own length applies, not the
        // period's end.
        const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        occurrences.add(withZone(time, p, calendar));
    }
    // Each occurrence's key carries its start in UTC seconds, the same value a RECURRENCE-ID
    // override is keyed by.
    for (const qint64 start : occurrences.found)
        out.push_back(appointmentFrom(event, file, times, QDateTime::fromSecsSinceEpoch(start), start));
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
    // Whitespace-only text is a valid calendar with no tree, so every query on it returns nothing.
    if (bytes.trimmed().isEmpty()) {
        calendar.m_valid = true;
        return calendar;
    }
    // The text is handed over as a C string, so parsing stops at the first NUL byte.
    calendar.m_root.reset(icalparser_parse_string(bytes.constData()));
    // Text that yields no VCALENDAR is invalid, and its tree is dropped so that queries see
    // nothing.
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
        // Tasks always carry occurrence 0 in their key.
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
    // This first pass must finish before expansion, so an override placed later in the file still
    // hides its master's occurrence.
    forEachComponent(m_root.get(), ICAL_VEVENT_COMPONENT, [&](icalcomponent *event) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            replaced[text(icalcomponent_get_uid(event))].insert(
                utcSeconds(timeProperty(event, ICAL_RECURRENCEID_PROPERTY)));
    });
    const qint64 fromSeconds = from.toSecsSinceEpoch();
    const qint64 toSeconds = to.toSecsSinceEpoch();
    forEachComponent(m_root.get(), ICAL_VEVENT_COMPONENT, [&](icalcomponent *event) {
        const EventTimes times = eventTimes(event);
        // Events without a usable DTSTART are not shown.
        if (icaltime_is_null_time(times.start) || !icaltime_is_valid_time(times.start))
            return;
        if (isRecurring(event) && !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            const QString uid = text(icalcomponent_get_uid(event));
            expandSeries(event, m_file, times, fromSeconds, toSeconds, replaced.value(uid), out);
            return;
        }
        // A single item, or one occurrence that replaces its series' own.
        Occurrences single{times, fromSeconds, toSeconds, {}, {}, {}};
        single.add(times.start);
        if (single.found.empty())
            return;
        // For an override the key's occurrence is its RECURRENCE-ID in UTC seconds, matching what
        // the master's expansion puts in its keys; a single item gets 0.
        const qint64 original = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)
                                    ? utcSeconds(timeProperty(event, ICAL_RECURRENCEID_PROPERTY))
                                    : 0;
        // The start reported is the override's own DTSTART, which may differ from the occurrence
        // it replaces.
        out.push_back(appointmentFrom(event, m_file, times, toLocal(times.start), original));
    });
}

QStringList IcsCalendar::categories() const
{
    QStringList all;
    // Names from events are collected first, then names from tasks, each name once and in
    // first-seen order.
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
            // Any kind other than an event or a task, such as a time zone component, is listed as
            // OTHER.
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
