#pragma once

#include "events/model/EventTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kyr::events {

// Runs one action for the event runner: a page command goes to the desktop (sent, waiting for its
// answer); any other target must be a readable file, started with the runner's command line as its
// arguments so that it learns which event occurred. False, with the reason, when it did not run.
bool runTarget(const QString &target, const QStringList &arguments, QString *reason = nullptr);

// Runs the actions of an event in the order of their names. An action that fails keeps its event file: the
// failure is logged and marked beside it (events/model/EventFiles.h), and it is tried again next time. A
// file that cannot be opened is skipped. Returns how many actions ran.
int runEventFolder(QStringView root, EventType type, const QStringList &arguments);

// The desktop's start: the actions of "AppRunAfterKYRStart" in the order of their names, each opened with
// openPath (the desktop's routine for a path: files, shortcuts, folders). Directives and page commands are
// not paths and are not opened. Failures keep their files, as above. Returns how many actions ran.
using OpenPath = std::function<bool(const QString &path)>;
int runStartupEvents(QStringView root, const OpenPath &openPath);

// Whether the desktop's start can run a target at all (not a directive, not a page command, not empty).
bool startupCanRun(QStringView target);

// The program beacon: "beacon WORD ..." runs the actions of the event WORD names, and only while the
// desktop runs (without a desktop it ends the watcher and runs nothing); "beacon --watch" is the watcher.
// Returns the exit code.
int runBeacon(const QStringList &arguments);

} // namespace kyr::events
