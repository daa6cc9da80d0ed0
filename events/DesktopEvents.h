#pragma once

#include "events/EventRunner.h"
#include "events/model/EventTypes.h"

#include <QList>
#include <QString>

namespace kyr::events {

// The desktop's side of the event actions.
//
// At start (not after a theme switch) the desktop runs its own start-up actions with
// runStartupEvents(root, openPath) (events/EventRunner.h), then registers the runner. Registering means:
// the events that have actions are watched for as long as the desktop runs, by one watcher a session
// ("beacon --watch", events/EventWatcher.h), which starts "beacon WORD" for each that happens. The
// desktop registers again whenever it is asked to (its code 40035, sent by the event editor after a
// change), and unregisters when it ends.
class EventRunnerRegistration
{
public:
    explicit EventRunnerRegistration(QString root);

    // Drops what was registered, then registers the runner for the events that have actions: starts the
    // watcher (through the launcher, as "beacon --watch") or tells the running one to look again; with
    // no actions left the watcher is ended.
    void registerRunner();

    // Ends the watcher: no action runs while no desktop runs.
    void unregisterRunner();

    // The events the runner is registered for after the last registerRunner(): those with actions.
    const QList<EventType> &registered() const { return m_registered; }

private:
    QString m_root;
    QList<EventType> m_registered;
};

} // namespace kyr::events
