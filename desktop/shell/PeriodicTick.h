#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kyr {

// The desktop's periodic tick, every 3000 ms. While the desktop is in front it catches up on a pending full
// refresh and plug-in reload, notices a new day, and lets the live items (battery, memory, appointments,
// plug-ins) update themselves; whatever is in front, it makes sure the theme is watched.
// The tick runs only while it has something to do: when nothing is pending, no step needs it and the theme
// is watched, its timer stops and the desktop does not wake up on its own, apart from once at midnight for
// the new day. wake() starts it again for a step that needs it from now on.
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
        std::function<bool()> needsTick;    // whether a step has work on the next ticks
        std::function<void()> invalidateAll;
        std::function<void()> update; // paint what was invalidated, now
        std::function<bool()> isThemeWatched;
        std::function<void()> watchTheme;
    };

    explicit PeriodicTick(Steps steps, QObject *parent = nullptr);

    void start();
    void stop();
    // Between start() and stop(), whether or not the timer runs at the moment.
    bool isActive() const { return m_started; }
    // Whether the timer runs now (the desktop wakes up every period).
    bool isWaking() const { return m_timer.isActive(); }
    // A step needs the tick from now on; nothing before start() or after stop().
    void wake();

    // The day the desktop last showed; the tick compares the clock's date with it.
    void rememberToday();
    QDate shownDay() const { return m_shownDay; }

    void requestFullRefresh()
    {
        m_refreshPending = true;
        wake();
    }
    void requestPluginReload()
    {
        m_pluginReloadPending = true;
        wake();
    }
    bool fullRefreshPending() const { return m_refreshPending; }

    // One tick.
    void run();

private:
    bool runForegroundSteps();
    // Stops the timer when nothing needs it, until midnight.
    void settle();
    static bool call(const std::function<bool()> &step) { return step && step(); }
    static void call(const std::function<void()> &step)
    {
        if (step)
            step();
    }

    Steps m_steps;
    QTimer m_timer;
    QTimer m_dayTimer; // the one wake-up of an idle desktop: the new day
    QDate m_shownDay;
    bool m_refreshPending = false;
    bool m_pluginReloadPending = false;
    bool m_started = false;
};

} // namespace kyr
