/*
 * Adds new appointments and tasks to the program's own calendar and task files. addAppointment and
 * addTask build a libical component with a fresh UUID, DTSTAMP and SUMMARY, then hand it to
 * addItem, which owns it from then on. addItem first checks that the file parses as a VCALENDAR.
 * It then prefers splicing the component's text into the existing bytes before the last line-start
 * END:VCALENDAR. It reserializes the whole parsed calendar only when splicing is impossible or the
 * file is empty or missing. Every write goes through writeFileAtomically.
 */
#include "pim/IcsStore.h"

#include "common/AtomicFile.h"
#include "pim/IcalLibrary.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <memory>
#include <optional>

namespace kyr {

namespace {

// Files larger than this are refused rather than parsed.
constexpr qint64 MaxStoreBytes = 64 * 1024 * 1024;

struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

Component newCalendar()
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//KYR//Shell//EN"));
    return calendar;
}

// The calendar in the file, a new one when the file is missing or empty, nothing when it is unreadable.
Component loadCalendar(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return newCalendar();
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStoreBytes) {
        setError(error, QStringLiteral("%1 cannot be read").arg(path));
        return nullptr;
    }
    const QByteArray text = file.readAll();
    if (text.trimmed().isEmpty())
        return newCalendar();
    Component calendar(icalparser_parse_string(text.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        setError(error, QStringLiteral("%1 is not an iCalendar file").arg(path));
        return nullptr;
    }
    return calendar;
}

bool saveCalendar(const QString &path, icalcomponent *calendar, QString *error)
{
    // The folder is created first, so the first save into a new data root has somewhere to go.
    QDir().mkpath(QFileInfo(path).path());
    // libical allocates this text, so it is copied and then released with icalmemory_free_buffer.
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return writeFileAtomically(path, bytes, error);
}

icaltimetype utcTime(const QDateTime &dateTime)
{
    // Converting through Unix seconds gives a UTC time, so stored appointments carry no TZID.
    return icaltime_from_timet_with_zone(dateTime.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

icaltimetype dateOnly(QDate date)
{
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

icalcomponent *newItem(icalcomponent_kind kind, const QString &subject, QString *uid)
{
    icalcomponent *item = icalcomponent_new(kind);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    icalcomponent_add_property(item, icalproperty_new_uid(id.toUtf8().constData()));
    icalcomponent_add_property(item, icalproperty_new_dtstamp(utcTime(QDateTime::currentDateTimeUtc())));
    icalcomponent_add_property(item, icalproperty_new_summary(subject.toUtf8().constData()));
    if (uid)
        *uid = id;
    return item;
}

QByteArray textOf(icalcomponent *component)
{
    char *text = icalcomponent_as_ical_string_r(component);
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

// The file with the item added before its calendar's end, every other byte as it was; nothing when the
// file has no calendar end to add before.
std::optional<QByteArray> withItemAdded(const QByteArray &file, icalcomponent *item)
{
    static const QByteArray end = "END:VCALENDAR";
    // Searches backwards for an END:VCALENDAR that begins a line, skipping any place where the
    // string appears inside other text.
    qsizetype at = file.lastIndexOf(end);
    while (at > 0 && file[at - 1] != '\n')
        at = file.lastIndexOf(end, at - 1);
    if (at < 0)
        return std::nullopt;
    QByteArray text = textOf(item);
    // When the file has no CRLF, the new component's CRLF line ends become LF, so the file keeps a
    // single style.
    if (!file.contains("\r\n"))
        text.replace("\r\n", "\n");
    return file.left(at) + text + file.mid(at);
}

bool addItem(const QString &path, icalcomponent *item, QString *error)
{
    // Taking ownership at once frees the item on every early return, including after a successful
    // splice.
    Component owned(item);
    Component calendar = loadCalendar(path, error);
    if (!calendar)
        return false;
    QFile file(path);
    // The splice path runs only after loadCalendar has accepted the file as a VCALENDAR.
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // Keep what other programs wrote exactly as they wrote it.
        const QByteArray bytes = file.readAll();
        // An empty file, or one without a line-start END:VCALENDAR, falls through to the full
        // rewrite.
        if (const auto added = withItemAdded(bytes, item); added && !bytes.trimmed().isEmpty())
            return writeFileAtomically(path, *added, error);
    }
    // Ownership moves to the calendar here, so the item is freed along with it.
    icalcomponent_add_component(calendar.get(), owned.release());
    return saveCalendar(path, calendar.get(), error);
}

} // namespace

QString calendarStorePath()
{
    return dataRoot() + QStringLiteral("User/PIM/calendar.ics");
}

QString tasksStorePath()
{
    return dataRoot() + QStringLiteral("User/PIM/tasks.ics");
}

bool addAppointment(const QString &storePath, const NewAppointment &item, QString *error, QString *uid)
{
    // A missing end is allowed; an end before the start is refused.
    if (!item.start.isValid() || (item.end.isValid() && item.end < item.start)) {
        setError(error, QStringLiteral("the appointment ends before it starts"));
        return false;
    }
    icalcomponent *event = newItem(ICAL_VEVENT_COMPONENT, item.subject, uid);
    if (!item.location.isEmpty())
        icalcomponent_add_property(event, icalproperty_new_location(item.location.toUtf8().constData()));
    if (item.allDay) {
        // DTEND of an all-day event is exclusive, so the day after the last day is stored.
        // Example: a start and end on the same day give a one-day event.
        const QDate last = item.end.isValid() ? item.end.date() : item.start.date();
        icalcomponent_add_property(event, icalproperty_new_dtstart(dateOnly(item.start.date())));
        icalcomponent_add_property(event, icalproperty_new_dtend(dateOnly(last.addDays(1))));
    } else {
        // Without an end, a timed appointment lasts one hour.
        const QDateTime end = item.end.isValid() ? item.end : item.start.addSecs(3600);
        icalcomponent_add_property(event, icalproperty_new_dtstart(utcTime(item.start)));
        icalcomponent_add_property(event, icalproperty_new_dtend(utcTime(end)));
    }
    return addItem(storePath, event, error);
}

bool addTask(const QString &storePath, const NewTask &item, QString *error, QString *uid)
{
    icalcomponent *todo = newItem(ICAL_VTODO_COMPONENT, item.subject, uid);
    if (item.start)
        icalcomponent_add_property(todo, icalproperty_new_dtstart(dateOnly(*item.start)));
    if (item.due)
        icalcomponent_add_property(todo, icalproperty_new_due(dateOnly(*item.due)));
    // A priority outside 1 to 9 is left out, which the reader treats as normal importance.
    if (item.priority > 0 && item.priority <= 9)
        icalcomponent_add_property(todo, icalproperty_new_priority(item.priority));
    icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    return addItem(storePath, todo, error);
}

} // namespace kyr
