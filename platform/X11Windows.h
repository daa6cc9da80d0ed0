#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace kyr {

// The other programs' windows as a task list sees them on X11 (EWMH), and what it may do with them.
struct TaskWindow
{
    quint32 id = 0;
    QString title;       // _NET_WM_NAME, else WM_NAME
    QString windowClass; // WM_CLASS's class part
    QString instance;    // WM_CLASS's instance part
    qint64 pid = 0;      // _NET_WM_PID as the client says: for grouping only
    bool dialog = false; // a dialog (its own OK button): "closing" it only hides it
};

class WindowService
{
public:
    virtual ~WindowService() = default;

    // The windows a task list shows, in the window manager's order: _NET_CLIENT_LIST without docks, desktops,
    // menus, toolbars, splash screens, notifications, transient windows and skip-taskbar windows; without a
    // window manager the root's mapped top-level windows that have a class.
    virtual std::vector<TaskWindow> taskWindows() = 0;
    // The active window (0: none or unknown).
    virtual quint32 activeWindow() = 0;
    virtual std::optional<TaskWindow> describe(quint32 window) = 0;
    // Brings a window to the front: a _NET_ACTIVE_WINDOW request, or a raise and focus without a window
    // manager.
    virtual bool activate(quint32 window) = 0;
    // Iconifies a window (WM_CHANGE_STATE), or unmaps it without a window manager.
    virtual bool minimize(quint32 window) = 0;
    // Asks a window to close (_NET_CLOSE_WINDOW, or WM_DELETE_WINDOW without a window manager). A process is
    // never killed: a program that does not agree stays.
    virtual bool close(quint32 window) = 0;
    // The window's own icon (_NET_WM_ICON), the size nearest to size x size pixels; null when it has none.
    virtual QImage icon(quint32 window, int size) = 0;
    // Shows the desktop (all windows out of the way) or gives the windows back (_NET_SHOWING_DESKTOP).
    virtual bool showingDesktop() = 0;
    virtual bool setShowingDesktop(bool show) = 0;
};

// With the fake device a fake that lists no windows and records "window-activate", "window-minimize",
// "window-close" and "show-desktop" with the window id in decimal (platform/FakeLog.h), unless
// KYR_FAKE_WINDOWS=x11 (an end-to-end test on its own X server); otherwise X11 over the display named by
// $DISPLAY.
WindowService &windowService();

// Replaces the service in use (nullptr goes back to the default one); the caller keeps ownership.
void setWindowServiceForTesting(WindowService *service);

// The X11 service on the display `display` (empty: $DISPLAY); null when that display cannot be opened.
std::unique_ptr<WindowService> makeX11WindowService(const QString &display = {});

} // namespace kyr
