/*
 * Runs the desktop's periodic work on two timers: a repeating tick that calls run(), and a
 * single-shot day timer that restarts the tick just after midnight once it has gone idle. Each run
 * does the foreground steps and theme watching, then settle() stops the tick when nothing still
 * needs it.
 */
#include "desktop/shell/PeriodicTick.h"

#include "platform/Clock.h"

#include <algorithm>
#include <limits>

namespace kyr {

PeriodicTick::PeriodicTick(Steps steps, QObject *parent) : QObject(parent), m_steps(std::move(steps))
{
    m_timer.setInterval(PeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicTick::run);
    m_dayTimer.setSingleShot(true);
    connect(&m_dayTimer, &QTimer::timeout, this, &PeriodicTick::wake);
    // With today's date known, the first tick does not take start-up for a day change.
    rememberToday();
}

void PeriodicTick::start()
{
    m_started = true;
    m_timer.start();
}

void PeriodicTick::stop()
{
    m_started = false;
    m_timer.stop();
    m_dayTimer.stop();
}

void PeriodicTick::wake()
{
    // Waking before start(), after stop() or while already ticking does nothing.
    if (!m_started || m_timer.isActive())
        return;
    m_dayTimer.stop();
    m_timer.start();
}

void PeriodicTick::settle()
{
    // Any pending request, an unseen new day, a step asking for ticks or an unwatched theme keeps
    // the timer running.
    if (!m_started || m_refreshPending || m_pluginReloadPending || now().date() != m_shownDay ||
        call(m_steps.needsTick) || (m_steps.isThemeWatched && !m_steps.isThemeWatched()))
        return;
    m_timer.stop();
    const QDateTime current = now();
    constexpr qint64 AfterMidnightMs = 1000;
    const qint64 untilMidnight = current.msecsTo(QDateTime(current.date().addDays(1), QTime(0, 0)));
    // Sleeps until one second past midnight: at 23:59:00 that is 61000 ms. The wait is clamped to
    // at least a second and to what an int holds.
    m_dayTimer.start(int(std::clamp<qint64>(untilMidnight + AfterMidnightMs, AfterMidnightMs,
                                            std::numeric_limits<int>::max())));
}

void PeriodicTick::rememberToday()
{
    m_shownDay = now().date();
}

void PeriodicTick::run()
{
    // Paints only when a foreground step invalidated something.
    if (call(m_steps.isForeground) && runForegroundSteps())
        call(m_steps.update);
    if (!call(m_steps.isThemeWatched))
        call(m_steps.watchTheme);
    settle();
}

bool PeriodicTick::runForegroundSteps()
{
    if (std::exchange(m_refreshPending, false))
        call(m_steps.fullRefresh);
    if (std::exchange(m_pluginReloadPending, false))
        call(m_steps.reloadPlugins);

    bool invalidated = false;
    const QDate today = now().date();
    if (today != m_shownDay) {
        call(m_steps.reloadForNewDay);
        m_shownDay = today;
        call(m_steps.invalidateAll);
        invalidated = true;
    } else if (call(m_steps.refreshDueAppointments)) {
        invalidated = true;
    }
    // Each step runs even after an earlier one invalidated, because its call comes before the ||.
    invalidated = call(m_steps.updateBattery) || invalidated;
    invalidated = call(m_steps.updateMemory) || invalidated;
    call(m_steps.keepPluginsAlive);
    invalidated = call(m_steps.tickFeatures) || invalidated;
    return invalidated;
}

} // namespace kyr
