#pragma once

#include "common/config/TaskbarConfig.h"

#include <QPoint>
#include <QRect>

class QPainter;

namespace kyr {

// What the bar asks of the start menu, the task list, the clock and caption, the indicators, the key
// popup, the property dialogs and the desktop's Today bar. The bar itself only knows when to ask; each of
// these is filled in by its own module. The defaults do nothing and report nothing: an element whose job
// is not there yet does nothing visible when tapped.
class TaskbarHooks
{
public:
    virtual ~TaskbarHooks() = default;

    // Menus and popups, each opened at a point below the bar in screen pixels.
    virtual void openStartMenu(QPoint) {}
    virtual void openTaskList() {}
    virtual void openKeyPopup(QPoint) {}
    // The foreground window.
    virtual void closeForeground() {}
    virtual void minimizeForeground() {}
    // The sound's mute switch: true when it was changed to `muted`.
    virtual bool setMuted(bool) { return false; }
    // The mute state and the network state as they are now.
    virtual bool isMuted() { return false; }
    virtual bool isConnected() { return false; }
    // The Control and Shift latches of the key popup.
    virtual void toggleLatch(quint32) {}
    virtual bool latchSet(quint32) { return false; }
    // The desktop's Today bar: available, visible, shown or hidden.
    virtual bool todayBarAvailable() { return false; }
    virtual bool todayBarVisible() { return false; }
    virtual void toggleTodayBar() {}
    // The property dialogs and the popup style dialog: the command that asks for one, and the element held
    // for the properties command (or none).
    virtual void openDialog(quint32, std::optional<TaskbarElement>) {}
    // The desktop changed page or layer: the close element may change.
    virtual void pageLayerChanged() {}
    // From the window manager: another window came to the front, the front window's title changed, a new
    // window came up.
    virtual void foregroundChanged() {}
    virtual void captionChanged() {}
    virtual void windowAdded() {}
    // The two text fields, drawn over the bar in their rectangles.
    virtual void paintClock(QPainter &, const QRect &, const TaskbarLayout &) {}
    virtual void paintCaption(QPainter &, const QRect &, const TaskbarLayout &) {}
    // The device's own settings, after the calibration was forgotten.
    virtual void openDeviceSettings() {}
    // The taskbar ends: whatever it holds on the display (latched keys) is let go.
    virtual void ending() {}
};

} // namespace kyr
