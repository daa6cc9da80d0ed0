/*
 * Maps a target to its event file through the target's display name, so writing, deleting and the
 * editor all reach the same path for one target and event.
 */
#include "events/EventNames.h"

#include "common/DisplayName.h"
#include "events/model/EventFiles.h"

namespace kyr::events {

QString targetDisplayName(const QString &target)
{
    const QString name = displayName(target);
    // A target whose display name is empty uses its own text as the name.
    return name.isEmpty() ? target : name;
}

QString eventFileFor(QStringView root, EventType type, const QString &target)
{
    return eventFilePath(root, type, targetDisplayName(target));
}

bool registerEvent(QStringView root, EventType type, const QString &target, QString *errorText)
{
    // Empty and overlong targets are refused before any write, and errorText is left unset.
    if (target.isEmpty() || target.size() > MaxTargetUnits)
        return false;
    return writeEventFile(eventFileFor(root, type, target), target, errorText);
}

bool unregisterEvent(QStringView root, EventType type, const QString &target)
{
    // Unlike registerEvent, there is no length check here.
    if (target.isEmpty())
        return false;
    return removeEventFile(eventFileFor(root, type, target));
}

} // namespace kyr::events
