#pragma once

#include "desktop/shell/DesktopFeature.h"
#include "desktop/shell/DesktopHooks.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"

#include <QStringList>

#include <functional>
#include <memory>

class QApplication;

namespace kyr {

class Desktop;

// True when the command line (the arguments after the program) begins with "SWITCH", exactly so: the shell
// was restarted by a theme switch and the start-up events have run already.
bool skipsStartupEvents(const QStringList &arguments);

// The program KYR from its start to its end.
class DesktopProgram
{
public:
    enum class Start
    {
        Running,        // the desktop shows; run the message loop, then finish()
        AlreadyRunning, // another desktop was asked to come forward; exit with 0
        NoDesktopImage, // Settings was started so that the user can choose one; exit with 0
    };

    explicit DesktopProgram(DesktopHooks hooks = {}, DesktopFeatures features = {});

    // Runs on the desktop once it is loaded, before it shows (the pen input attaches to its window here).
    void setPrepare(std::function<void(Desktop &)> prepare) { m_prepare = std::move(prepare); }
    ~DesktopProgram();

    // Makes more features at the start, after the taskbar was started: making them takes a while, and the
    // taskbar starts meanwhile.
    void setFeatureMaker(std::function<DesktopFeatures()> make) { m_makeFeatures = std::move(make); }

    // The taskbar spawned parked at the top of main(): it is let go when the taskbar is wanted, instead of
    // being started then, and dismissed when it is not (another desktop runs, no desktop image).
    void setParkedTaskbar(ParkedStart taskbar) { m_parkedTaskbar = std::move(taskbar); }

    // The start-up: one desktop per session (a second start asks the first to come forward), the main
    // window, the taskbar, the start-up events unless the arguments begin with "SWITCH", and the tick.
    Start start(const QStringList &arguments);

    // After the message loop: the rest of the shutdown.
    void finish();

    Desktop *desktop() const { return m_desktop.get(); }

private:
    DesktopHooks m_hooks;
    DesktopFeatures m_features; // handed to the desktop at its start
    std::function<DesktopFeatures()> m_makeFeatures;
    std::function<void(Desktop &)> m_prepare;
    ParkedStart m_parkedTaskbar;
    WindowEndpoint m_endpoint;
    std::unique_ptr<Desktop> m_desktop;
};

// main(): runs the program in app and returns its exit code.
// prepare runs on the loaded desktop before it shows.
// taskbar is the taskbar spawned parked at the top of main(), if any.
int runDesktopProgram(QApplication &app, const std::function<void(Desktop &)> &prepare = {},
                      ParkedStart taskbar = {});

} // namespace kyr
