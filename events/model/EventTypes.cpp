/*
 * Translates event types between their numeric codes, editor labels and command words by a linear
 * search of the EventTypes table, and picks the event a runner's command line names. The lookups
 * from a code, label or word return nothing when no entry matches, and commandWord and eventLabel
 * return an empty string for a type outside the table.
 */
#include "events/model/EventTypes.h"

namespace kyr::events {

namespace {

// The order in which the runner tries the words on its command line.
constexpr std::array<EventType, 5> RunnerWordOrder{DeviceChange, Wakeup, SyncEnd, TimeChange, RestoreEnd};

// A pointer into the static table, so it stays valid for the whole run; null for a type the table
// lacks.
const EventTypeInfo *find(EventType type)
{
    for (const EventTypeInfo &info : EventTypes) {
        if (info.type == type)
            return &info;
    }
    return nullptr;
}

} // namespace

std::optional<EventType> eventTypeFromCode(int code)
{
    for (const EventTypeInfo &info : EventTypes) {
        if (int(info.type) == code)
            return info.type;
    }
    return std::nullopt;
}

std::optional<EventType> eventTypeFromLabel(QStringView label)
{
    for (const EventTypeInfo &info : EventTypes) {
        // Labels must match exactly, case included, unlike command words: "wakeup" finds no label.
        if (label == QStringView(info.label))
            return info.type;
    }
    return std::nullopt;
}

std::optional<EventType> eventTypeFromWord(QStringView word)
{
    for (const EventTypeInfo &info : EventTypes) {
        if (word.compare(QStringView(info.word), Qt::CaseInsensitive) == 0)
            return info.type;
    }
    return std::nullopt;
}

QString commandWord(EventType type)
{
    const EventTypeInfo *info = find(type);
    return info ? QString::fromUtf16(info->word) : QString();
}

QString eventLabel(EventType type)
{
    const EventTypeInfo *info = find(type);
    return info ? QString::fromUtf16(info->label) : QString();
}

std::optional<EventType> eventForCommandLine(QStringView commandLine)
{
    for (EventType type : RunnerWordOrder) {
        // Each type in RunnerWordOrder is in EventTypes, so find never returns null here.
        const QStringView word(find(type)->word);
        // A prefix test: "apprunaftersync -x" yields SyncEnd, while DesktopStart's word is not
        // tried and yields nothing.
        if (commandLine.startsWith(word, Qt::CaseInsensitive))
            return type;
    }
    return std::nullopt;
}

} // namespace kyr::events
