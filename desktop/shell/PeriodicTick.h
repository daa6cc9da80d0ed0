#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kyr {

// The desktop's periodic tick, every 3000 ms. While the desktop is in front it catches up on a pending full
// refresh and plug-in reload, notices a new day, and lets the live items (battery, memory, appointments,
// plug-ins) update themselves; whatever is in front, it makes sure the theme is watched.
class PeriodicTick : public QObject
{
    Q_OBJECT

public:
    static constexpr int PeriodMs = 3000;

    // What the tick asks of the desktop. Every step is optional; a step that returns bool says whether it
    // invalidated part of the desktop.
    struct Steps
    {
        std::function<bool()> isForeground;
        std::function<void()> fullRefresh;
        std::function<void()> reloadPlugins;
        std::function<void()> reloadForNewDay;        // tasks and appointments, on a day change
        std::function<bool()> refreshDueAppointments; // when the appointments' refresh time has passed
        std::function<bool()> updateBattery;
        std::function<bool()> updateMemory;
        std::function<void()> keepPluginsAlive;
        std::function<bool()> tickFeatures; // what the desktop hosts beside its slots
        std::function<void()> invalidateAll;
        std::function<void()> update; // paint what was invalidated, now
        std::function<bool()> isThemeWatched;
        std::function<void()> watchTheme;
    };

    explicit PeriodicTick(Steps steps, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // The day the desktop last showed; the tick compares the clock's date with it.
    void rememberToday();
    QDate shownDay() const { return m_shownDay; }

    void requestFullRefresh() { m_refreshPending = true; }
    void requestPluginReload() { m_pluginReloadPending = true; }
    bool fullRefreshPending() const { return m_refreshPending; }

    // One tick.
    void run();

private:
    bool runForegroundSteps();
    static bool call(const std::function<bool()> &step) { return step && step(); }
    static void call(const std::function<void()> &step)
    {
        if (step)
            step();
    }

    Steps m_steps;
    QTimer m_timer;
    QDate m_shownDay;
    bool m_refreshPending = false;
    bool m_pluginReloadPending = false;
};

} // namespace kyr
