#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kyr::events {

// The device events an action can be attached to. The code is what callers pass to KYR_RegisterEvent;
// the command word names the event's folder below "Event Manager" and is the runner's command line.
enum EventType : int
{
    TimeChange = 1,
    SyncEnd = 2,
    DeviceChange = 7,
    RestoreEnd = 10,
    Wakeup = 11,
    DesktopStart = 4500,
};

struct EventTypeInfo
{
    EventType type;
    const char16_t *word;
    const char16_t *label; // as the event editor shows it
};

inline constexpr std::array<EventTypeInfo, 6> EventTypes{{
    {TimeChange, u"AppRunAfterTimeChange", u"TIME_CHANGE"},
    {SyncEnd, u"AppRunAfterSync", u"SYNC_END"},
    {DeviceChange, u"AppRunDeviceChange", u"DEVICE_CHANGE"},
    {RestoreEnd, u"AppRunAfterRestore", u"RESTORE_END"},
    {Wakeup, u"AppRunAfterWakeup", u"WAKEUP"},
    {DesktopStart, u"AppRunAfterKYRStart", u"KYR_START"},
}};

// The events the editor offers, in the order of its list.
inline constexpr std::array<EventType, 3> EditorEventTypes{Wakeup, SyncEnd, DesktopStart};

// The events the event runner watches while the desktop runs, when their folders hold event files.
inline constexpr std::array<EventType, 4> WatchedEventTypes{Wakeup, SyncEnd, TimeChange, DeviceChange};

// Nothing for a code outside the table.
std::optional<EventType> eventTypeFromCode(int code);
std::optional<EventType> eventTypeFromLabel(QStringView label);
std::optional<EventType> eventTypeFromWord(QStringView word);
QString commandWord(EventType type);
QString eventLabel(EventType type);

// The event a runner's command line starts with: the words are compared without regard to case over
// their own length, in a fixed order, and the first match wins; text after the word is ignored. The
// desktop's start is not among them: the desktop runs that folder itself. Nothing when no word matches.
std::optional<EventType> eventForCommandLine(QStringView commandLine);

} // namespace kyr::events
