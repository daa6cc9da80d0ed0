/*
 * Keeps the event watcher in step with the event files under the root. registerRunner records
 * which events have actions. It then ends the watcher when none have, asks a running watcher's
 * window to look again, or starts the watcher program with its watch argument. unregisterRunner
 * clears the record and posts a close message to the watcher's window.
 */
#include "events/DesktopEvents.h"

#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "events/EventLog.h"
#include "events/EventWatcher.h"
#include "events/RunnerProtocol.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"

namespace kyr::events {

namespace {

QString runnerClass()
{
    return QString::fromUtf16(RunnerClass);
}

} // namespace

EventRunnerRegistration::EventRunnerRegistration(QString root) : m_root(std::move(root)) {}

void EventRunnerRegistration::registerRunner()
{
    // The record is replaced whole on each call.
    m_registered = eventsWithActions(m_root);
    if (m_registered.isEmpty()) {
        unregisterRunner();
        return;
    }
    // An existing window of the runner's class means a watcher already runs, so no second one is
    // started.
    if (bus::windowExists(runnerClass())) {
        bus::post(runnerClass(), MessageUser, RunnerLookAgain);
        return;
    }
    // A failed start is only logged, and the record still lists the events.
    if (!launcher().start(QString::fromUtf16(programs::EventRunner), {QString::fromUtf16(WatchArgument)}))
        qCWarning(lcEvents) << "cannot start the event runner's watcher";
}

void EventRunnerRegistration::unregisterRunner()
{
    m_registered.clear();
    bus::post(runnerClass(), MessageClose);
}

} // namespace kyr::events
