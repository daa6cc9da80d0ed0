/*
 * Keeps one watcher per session that, while the desktop is registered on the bus, listens for the
 * machine events that have event files and starts the runner program with that event's command
 * word each time one happens. start() checks for the desktop and for events with actions, claims
 * the runner's bus endpoint, and then watches for the desktop's bus name to go away. Bus messages
 * arrive through handlers(), which defer their work with zero-delay timers to lookAgain(),
 * occurred() or end(). watch() keeps m_watched and the three platform sources in step. end() drops
 * everything and emits finished, which runWatcher turns into the application's exit.
 */
#include "events/EventWatcher.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/EventLog.h"
#include "events/RunnerProtocol.h"
#include "events/model/EventFiles.h"
#include "platform/Folders.h"
#include "platform/SystemEventWatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QProcess>
#include <QTimer>

namespace kyr::events {

namespace {

// The bus class the watcher claims, and the class a second watcher posts its look-again message
// to.
QString runnerClass()
{
    return QString::fromUtf16(RunnerClass);
}

// Returns an empty pointer when the source is not wanted, so assigning the result also destroys a
// source that was already there.
template <typename Source>
std::unique_ptr<Source> sourceIf(bool wanted)
{
    return wanted ? std::make_unique<Source>() : nullptr;
}

} // namespace

// Keeps the order of WatchedEventTypes; a type counts once its folder holds a single event file.
QList<EventType> eventsWithActions(QStringView root)
{
    QList<EventType> types;
    for (EventType type : WatchedEventTypes) {
        if (hasEventFiles(root, type))
            types << type;
    }
    return types;
}

EventWatcher::EventWatcher(QString root, QObject *parent) : QObject(parent), m_root(std::move(root)) {}

EventWatcher::~EventWatcher() = default;

EventWatcher::Start EventWatcher::start()
{
    const QString desktop = QString::fromUtf16(DesktopWindowClass);
    // With no desktop nothing is claimed yet, so there is nothing to release.
    if (!bus::windowExists(desktop))
        return Start::NoDesktop;
    const QList<EventType> types = eventsWithActions(m_root);
    if (types.isEmpty())
        return Start::NothingToWatch;
    // A second watcher does not take over: it asks the running one to read the folders again, so a
    // newly saved action is picked up, and then returns.
    switch (m_endpoint.claim(runnerClass(), handlers())) {
    case WindowEndpoint::Claim::AlreadyRunning:
        bus::post(runnerClass(), MessageUser, RunnerLookAgain);
        return Start::AlreadyRunning;
    case WindowEndpoint::Claim::NoBus:
        return Start::NoBus;
    case WindowEndpoint::Claim::Owned:
        break;
    }
    // Only unregistration is watched: the watcher ends when the desktop's bus name goes away.
    m_desktopWatch = new QDBusServiceWatcher(busNameForClass(desktop), QDBusConnection::sessionBus(),
                                             QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_desktopWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        qCInfo(lcEvents) << "the desktop ended: the runner stops watching";
        end();
    });
    // The desktop may have ended between the question above and the watch.
    if (!bus::windowExists(desktop)) {
        // The endpoint claimed above is given back so that a later watcher can claim the class.
        m_endpoint.release();
        return Start::NoDesktop;
    }
    watch(types);
    return Start::Watching;
}

WindowHandlers EventWatcher::handlers()
{
    WindowHandlers handlers;
    // Synchronous sends carry nothing for the runner and are answered with 0.
    handlers.send = [](quint32, qint64, qint64) { return qint64(0); };
    handlers.post = [this](quint32 msg, qint64 wParam, qint64 lParam) {
        // Work leaves the bus call first: ending the watcher inside it would drop the reply's connection.
        if (msg == MessageClose) {
            QTimer::singleShot(0, this, &EventWatcher::end);
        } else if (msg == MessageUser && wParam == RunnerLookAgain) {
            QTimer::singleShot(0, this, &EventWatcher::lookAgain);
        } else if (msg == MessageUser && wParam == RunnerEventOccurred) {
            // Only codes from 0 to DesktopStart reach eventTypeFromCode; nothing is scheduled when
            // there is no type.
            const std::optional<EventType> type =
                lParam >= 0 && lParam <= int(DesktopStart) ? eventTypeFromCode(int(lParam)) : std::nullopt;
            if (type)
                QTimer::singleShot(0, this, [this, event = *type] { occurred(event); });
        }
    };
    // Only RunnerWatchedEvents has an answer, the watched command words joined by spaces; any
    // other code gets an empty string.
    handlers.text = [this](quint32 code) {
        QStringList words;
        if (code == RunnerWatchedEvents) {
            for (EventType type : m_watched)
                words << commandWord(type);
        }
        return words.join(u' ');
    };
    return handlers;
}

void EventWatcher::lookAgain()
{
    const QList<EventType> types = eventsWithActions(m_root);
    if (types.isEmpty()) {
        qCInfo(lcEvents) << "no event has actions: the runner stops watching";
        end();
        return;
    }
    watch(types);
}

void EventWatcher::watch(const QList<EventType> &types)
{
    m_watched = types;
    const auto wants = [&types](EventType type) { return types.contains(type); };
    // A source is rebuilt only when whether it is wanted changes, so a source that stays wanted
    // keeps its connection across repeated look-agains.
    if (wants(Wakeup) != bool(m_sleep)) {
        m_sleep = sourceIf<SleepWatch>(wants(Wakeup));
        if (m_sleep)
            connect(m_sleep.get(), &SleepWatch::resumed, this, [this] { occurred(Wakeup); });
    }
    if (wants(TimeChange) != bool(m_clock)) {
        m_clock = sourceIf<ClockChangeWatch>(wants(TimeChange));
        if (m_clock)
            connect(m_clock.get(), &ClockChangeWatch::clockChanged, this, [this] { occurred(TimeChange); });
    }
    if (wants(DeviceChange) != bool(m_media)) {
        m_media = sourceIf<MediaWatch>(wants(DeviceChange));
        if (m_media)
            connect(m_media.get(), &MediaWatch::mediaChanged, this, [this] { occurred(DeviceChange); });
    }
    QStringList words;
    for (EventType type : types)
        words << commandWord(type);
    qCInfo(lcEvents).noquote() << "watching" << words.join(u' ');
}

void EventWatcher::occurred(EventType type)
{
    // Posted events for types that are not watched, and events that arrive after end() cleared the
    // list, start nothing.
    if (!m_watched.contains(type))
        return;
    const QString word = commandWord(type);
    // The runner is this program's other half, so it is started directly, not as a target.
    const QString runner = programFolder() + QString::fromUtf16(programs::EventRunner);
    // The runner is not waited for; a failed start is only logged.
    if (!QProcess::startDetached(runner, {word}))
        qCWarning(lcEvents) << "cannot start the runner" << runner << word;
}

void EventWatcher::end()
{
    // The sources are reset first so no further signals reach occurred(); the cleared list stops
    // timers that are already queued.
    m_sleep.reset();
    m_clock.reset();
    m_media.reset();
    m_watched.clear();
    m_endpoint.release();
    emit finished();
}

int runWatcher()
{
    EventWatcher watcher(dataRoot());
    switch (watcher.start()) {
    case EventWatcher::Start::Watching:
        break;
    case EventWatcher::Start::AlreadyRunning:
    case EventWatcher::Start::NothingToWatch:
        // Another running watcher, or no event with actions, is not an error, so the exit code is
        // 0; only a missing bus gives 1.
        return 0;
    case EventWatcher::Start::NoDesktop:
        qCInfo(lcEvents) << "no desktop is running: nothing is watched";
        return 0;
    case EventWatcher::Start::NoBus:
        qCWarning(lcEvents) << "no session bus: the runner cannot watch";
        return 1;
    }
    // Queued, so quit reaches the event loop after end() has returned.
    QObject::connect(&watcher, &EventWatcher::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

} // namespace kyr::events
