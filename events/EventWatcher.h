#pragma once

#include "events/model/EventTypes.h"
#include "platform/MessageBus.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QDBusServiceWatcher;

namespace kyr {
class ClockChangeWatch;
class MediaWatch;
class SleepWatch;
} // namespace kyr

namespace kyr::events {

// The watcher behind "beacon --watch": Linux starts no program on an event, so while the desktop runs one
// watcher a session listens to the machine's events that have actions (event files) and starts
// "beacon WORD" for each that happens. It serves RunnerClass (events/RunnerProtocol.h), reads again which
// events have actions when asked, and ends when asked to, when no event has actions any more, or when the
// desktop is gone.
class EventWatcher : public QObject
{
    Q_OBJECT

public:
    enum class Start
    {
        Watching,
        AlreadyRunning, // the running watcher was asked to look again
        NothingToWatch,
        NoDesktop,
        NoBus,
    };

    explicit EventWatcher(QString root, QObject *parent = nullptr);
    ~EventWatcher() override;

    Start start();
    const QList<EventType> &watched() const { return m_watched; }

    // Reads again which events have actions; ends the watcher when none has.
    void lookAgain();
    // Starts the runner for an event that happened, when it is watched.
    void occurred(EventType type);

signals:
    void finished();

private:
    WindowHandlers handlers();
    void watch(const QList<EventType> &types);
    void end();

    QString m_root;
    QList<EventType> m_watched;
    WindowEndpoint m_endpoint;
    QDBusServiceWatcher *m_desktopWatch = nullptr;
    std::unique_ptr<SleepWatch> m_sleep;
    std::unique_ptr<ClockChangeWatch> m_clock;
    std::unique_ptr<MediaWatch> m_media;
};

// The events that have actions and that the watcher can watch.
QList<EventType> eventsWithActions(QStringView root);

// "beacon --watch": returns the exit code.
int runWatcher();

} // namespace kyr::events
