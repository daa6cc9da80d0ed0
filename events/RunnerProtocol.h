#pragma once

#include <QtGlobal>

namespace kyr::events {

// The event runner's watcher ("beacon --watch", one a session) serves this window class on the bus
// (org.kyr.KYREventRunner, platform/MessageBus.h) while the desktop has it registered:
//   Post(MessageUser, RunnerLookAgain, 0)       read again which events have actions
//   Post(MessageUser, RunnerEventOccurred, T)  event type T happened (a sync tool's hook: "kyr event sync")
//   Text(RunnerWatchedEvents)                  the command words it watches, separated by spaces
//   Post(MessageClose)                         stop watching and end
inline constexpr char16_t RunnerClass[] = u"KYREventRunner";

enum RunnerCode : quint32
{
    RunnerLookAgain = 1,
    RunnerEventOccurred = 2,
    RunnerWatchedEvents = 3,
};

// beacon's first argument that makes it the watcher.
inline constexpr char16_t WatchArgument[] = u"--watch";

} // namespace kyr::events
