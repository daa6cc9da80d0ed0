#pragma once

#include "events/model/EventTypes.h"

#include <QString>

#include <optional>

namespace kyr::events {

// The display name of a target, the one rule that registering, unregistering and the editor share: the
// name the shell shows for it (its file name, a ".desktop" entry's Name); the text itself when that is
// empty (a folder path ending in "/").
QString targetDisplayName(const QString &target);

// The event file a target gets for an event: "<root>Event Manager/<word>/<display name>.event", the name
// made safe as a file name.
QString eventFileFor(QStringView root, EventType type, const QString &target);

// Writes the event file of a target (replacing one of the same name). False for an empty target, one longer
// than an event file holds, or a file that cannot be written.
[[nodiscard]] bool registerEvent(QStringView root, EventType type, const QString &target,
                                 QString *errorText = nullptr);

// Deletes the event file that registerEvent writes for the same target and event; false when there is
// none or it cannot be deleted.
[[nodiscard]] bool unregisterEvent(QStringView root, EventType type, const QString &target);

} // namespace kyr::events
