/*
 * Three watchers turn system notifications into Qt signals. SleepWatch subscribes to logind's
 * PrepareForSleep on the system bus and emits resumed() only on its false edge. ClockChangeWatch
 * keeps a real-time timerfd armed a year ahead with cancel-on-set, so setting the clock makes its
 * read fail with ECANCELED. MediaWatch waits for exceptional conditions on /proc/self/mountinfo
 * and emits only when the set of removable mount roots differs from the last one seen.
 */
#include "platform/SystemEventWatch.h"

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStorageInfo>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcSystemEvents, "kyr.platform.events")

constexpr char LogindService[] = "org.freedesktop.login1";
constexpr char LogindPath[] = "/org/freedesktop/login1";
constexpr char LogindManager[] = "org.freedesktop.login1.Manager";
constexpr char PrepareForSleep[] = "PrepareForSleep";

// The watch timer expires this far ahead; it only exists to be cancelled by a jump of the clock.
constexpr time_t ClockTimerSeconds = 365L * 24 * 60 * 60;

} // namespace

SleepWatch::SleepWatch(QObject *parent) : QObject(parent)
{
    QDBusConnection system = QDBusConnection::systemBus();
    // The connect is only tried on a connected bus; the slot's signature string has to match
    // prepareForSleep(bool) for the subscription to work.
    m_listening = system.isConnected() &&
                  system.connect(QString::fromLatin1(LogindService), QString::fromLatin1(LogindPath),
                                 QString::fromLatin1(LogindManager), QString::fromLatin1(PrepareForSleep),
                                 this, SLOT(prepareForSleep(bool)));
    if (!m_listening)
        qCInfo(lcSystemEvents) << "no system bus: wake-up is not watched";
}

void SleepWatch::prepareForSleep(bool sleeping)
{
    // PrepareForSleep(true), sent before suspending, is ignored.
    if (!sleeping)
        emit resumed();
}

ClockChangeWatch::ClockChangeWatch(QObject *parent) : QObject(parent)
{
    // Non-blocking, so that readTimer() returns on EAGAIN instead of blocking the event loop.
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        qCInfo(lcSystemEvents) << "no real-time timer: clock changes are not watched";
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ClockChangeWatch::readTimer);
    arm();
}

ClockChangeWatch::~ClockChangeWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void ClockChangeWatch::arm()
{
    itimerspec timer{};
    clock_gettime(CLOCK_REALTIME, &timer.it_value);
    timer.it_value.tv_sec += ClockTimerSeconds;
    // Cancel-on-set only works on an absolute CLOCK_REALTIME timer, hence now plus one year as an
    // absolute time.
    if (timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr) != 0)
        qCWarning(lcSystemEvents) << "cannot arm the clock watch:" << strerror(errno);
}

void ClockChangeWatch::readTimer()
{
    uint64_t expirations = 0;
    const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
    // Captured before arm(), which may overwrite errno through timerfd_settime.
    const bool cancelled = got < 0 && errno == ECANCELED;
    // Woken with nothing to read: the timer is still armed, so nothing is redone.
    if (got < 0 && errno == EAGAIN)
        return;
    // A cancelled timer stays cancelled until it is set again, so re-arming is what lets the next
    // clock change be seen as well.
    arm();
    if (cancelled)
        emit clockChanged();
}

// Starting from the current set means the first notification is compared against the mounts
// present at construction.
MediaWatch::MediaWatch(QObject *parent) : QObject(parent), m_mounts(removableMounts())
{
    // The mount table reports a change as an exceptional condition on the open file.
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        qCInfo(lcSystemEvents) << "no mount table: removable media are not watched";
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MediaWatch::mountsChanged);
}

MediaWatch::~MediaWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

QSet<QString> MediaWatch::removableMounts()
{
    QSet<QString> mounts;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // "/media/usb" counts while "/mnt/usb" does not; the trailing slash also leaves /media
        // itself out.
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
            mounts.insert(root);
    }
    return mounts;
}

void MediaWatch::mountsChanged()
{
    QSet<QString> now = removableMounts();
    // Mount changes outside the removable roots wake this up without emitting anything.
    if (now == m_mounts)
        return;
    m_mounts = std::move(now);
    emit mediaChanged();
}

} // namespace kyr
