#pragma once

#include <functional>

namespace kyr {

// The places where the desktop's start-up, periodic tick, reload and shutdown reach the features built on
// them (pages, live items, panels, plug-ins, events). Each is optional: an empty one is skipped.
struct DesktopHooks
{
    // Start-up, in this order.
    std::function<void()> loadFirstPage;      // while the configuration loads: the layout of page 1
    std::function<void()> takeMemorySnapshot; // available and total memory
    std::function<void()> runStartupEvents;   // not after a theme switch (command line "SWITCH")
    std::function<void()> pushPageHistory;    // the current page and layer
    std::function<void()> registerEventRunner;
    std::function<void()> loadPlugins;

    // The periodic tick; the bool steps say whether they invalidated part of the desktop.
    std::function<void()> reloadPlugins;
    std::function<void()> reloadForNewDay; // tasks and appointments
    std::function<bool()> refreshDueAppointments;
    std::function<bool()> updateBattery;
    std::function<bool()> updateMemory;
    std::function<void()> keepPluginsAlive;

    // The reload command, after defaults.dat and pim.dat are read again: reload what is loaded of tasks and
    // appointments.
    std::function<void()> reloadLoadedPim;

    // Shutdown: the first two while the window still exists, the last after the message loop.
    std::function<void()> unregisterEventRunner;
    std::function<void()> unloadPlugins;
    std::function<void()> releaseLibraries; // personal-information and file-browser libraries, databases
};

} // namespace kyr
