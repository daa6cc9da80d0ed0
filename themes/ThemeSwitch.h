#pragma once

#include "common/protocol/ProgramNames.h"

#include <QString>
#include <QStringList>

namespace kyr {

// The running shell as a theme switch sees it. The programs pass in the implementation that reaches the
// real desktop and taskbar over the bus (themes/BusShellControl.h); tests pass in their own.
class ShellControl
{
public:
    virtual ~ShellControl() = default;

    virtual bool desktopRunning() = 0;
    virtual bool taskbarRunning() = 0;
    // Ask the window to end; the desktop ends the taskbar itself when it goes.
    virtual void closeDesktop() = 0;
    virtual void closeTaskbar() = 0;
    // Waits until neither the desktop nor the taskbar runs; false when one is still there at the deadline.
    virtual bool waitUntilShellGone(int timeoutMs) = 0;
    // Starts the desktop program with arguments; false when it could not be started.
    virtual bool startDesktop(const QStringList &arguments) = 0;
    // Tells the user something went wrong.
    virtual void tell(const QString &text) = 0;
};

// The desktop started by a restart skips the start-up events when its first argument is this word.
inline constexpr const char16_t *SwitchCommandWord = programs::SwitchWord;

// How long the old shell gets to end before a restart gives up.
inline constexpr int ShellExitTimeoutMs = 5000;

enum class RestartResult
{
    Started,           // the old shell ended and the desktop was started with "SWITCH"
    ShellStillRunning, // the old shell did not end in time; nothing was started
    StartFailed,       // the old shell ended but the desktop could not be started
};

// Ends the running shell (the desktop, or the taskbar when there is no desktop), waits until both are
// gone and starts the desktop with "SWITCH". Waiting first matters: a new desktop started while the old
// taskbar still runs would lose its taskbar, and the old taskbar would close the new desktop on its way
// out. The user is told when the shell does not end or does not start.
RestartResult restartShell(ShellControl &shell);

struct ThemeSwitchRequest
{
    QString themeRoot;     // the theme root folder
    QString dataRoot;      // where User/Config lies, ending in "/"
    int screenWidth = 0;   // chooses desktop<N>.dat and taskbar<N>.dat
    QString currentFolder; // the launcher's folder, recorded in "switch.dat"
};

struct ThemeSwitchOutcome
{
    bool definitionUsed = false;       // "olm.def" was read and names files inside the theme
    bool configurationWritten = false; // both width files were written
    RestartResult restart = RestartResult::StartFailed;
    bool markerWritten = false;
};

// Switches to a theme: rewrites taskbar<N>.dat and desktop<N>.dat from the theme's "olm.def" (for the
// current width only), restarts the shell and, once the desktop has been started, writes "switch.dat".
// A missing or unusable "olm.def" leaves the configuration as it was; the shell is restarted all the
// same, so the switch shows the old theme again.
ThemeSwitchOutcome switchTheme(const ThemeSwitchRequest &request, ShellControl &shell);

// The two width files' content for a theme, as a switch writes them.
QString taskbarConfigurationFor(const QString &themeRoot, const QString &taskbarImage);
QString desktopConfigurationFor(const QString &themeRoot, const QString &desktopImage);

} // namespace kyr
