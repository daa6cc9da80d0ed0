#pragma once

#include "events/model/EventTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr::events {

// Event files: "<data root>Event Manager/<command word>/<name>.event", one action each. The file holds the
// target text and nothing else: UTF-16LE, no byte-order mark, no terminator, no line end. Readers take the
// first line (up to a LF or the end of the file, at most MaxTargetUnits units), so a file written by hand
// with a line end reads the same.
//
// An action that failed to run keeps its file; a marker "<name>.event.failed" beside it holds why, until
// the action runs again or is changed, so that the editor can show it as failing.

inline constexpr char16_t EventManagerFolder[] = u"Event Manager";
inline constexpr char16_t EventFileSuffix[] = u".event";
inline constexpr char16_t FailureSuffix[] = u".failed";
inline constexpr qsizetype MaxTargetUnits = 259;

// "<root>Event Manager/<word>"; the folders come with the shipped data and nothing here creates them.
QString eventFolder(QStringView root, EventType type);

// The name an event file gets for a target's display name, without ".event": the display name with "/"
// and control characters replaced by "_" and leading dots dropped (so it never leaves the folder or hides),
// cut to what a file name can hold with its endings; "_" when nothing is left.
QString safeEventName(QStringView displayName);

// "<event folder>/<safe name>.event".
QString eventFilePath(QStringView root, EventType type, QStringView displayName);

// The event files of an event, full paths sorted by name; none when the folder is missing.
QStringList eventFiles(QStringView root, EventType type);
bool hasEventFiles(QStringView root, EventType type);

// A file name without ".event" (the name the editor lists).
QString eventName(QStringView fileName);

// The target an event file names; nothing when it cannot be opened.
std::optional<QString> readEventTarget(const QString &path);

// Writes an event file as the format says, replacing one of the same name in one step, and clears a
// failure marker of that name. False when it cannot be written (a missing folder among other causes).
[[nodiscard]] bool writeEventFile(const QString &path, QStringView target, QString *errorText = nullptr);

// Deletes an event file and its failure marker; false when the event file could not be deleted.
[[nodiscard]] bool removeEventFile(const QString &path, QString *errorText = nullptr);

QString failureMarkerPath(const QString &eventPath);
// Records why an action failed; best effort: a marker that cannot be written only loses the note.
void markFailing(const QString &eventPath, QStringView reason);
void clearFailing(const QString &eventPath);
// Why the action failed last; nothing when it has not failed since it last ran or was written.
std::optional<QString> failureReason(const QString &eventPath);

} // namespace kyr::events
