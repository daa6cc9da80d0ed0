#include "desktop/shell/PeriodicTick.h"

#include "platform/Clock.h"

namespace kyr {

PeriodicTick::PeriodicTick(Steps steps, QObject *parent) : QObject(parent), m_steps(std::move(steps))
{
    m_timer.setInterval(PeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicTick::run);
    rememberToday();
}

void PeriodicTick::start()
{
    m_timer.start();
}

void PeriodicTick::stop()
{
    m_timer.stop();
}

void PeriodicTick::rememberToday()
{
    m_shownDay = now().date();
}

void PeriodicTick::run()
{
    if (call(m_steps.isForeground) && runForegroundSteps())
        call(m_steps.update);
    if (!call(m_steps.isThemeWatched))
        call(m_steps.watchTheme);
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
    invalidated = call(m_steps.updateBattery) || invalidated;
    invalidated = call(m_steps.updateMemory) || invalidated;
    call(m_steps.keepPluginsAlive);
    invalidated = call(m_steps.tickFeatures) || invalidated;
    return invalidated;
}

} // namespace kyr
