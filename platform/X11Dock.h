#pragma once

#include <QSize>

class QWindow;

namespace kyr {

// A panel along the screen's top edge on X11 (EWMH). Each call does nothing and returns false where there
// is no X11 connection (offscreen, Wayland), so callers use them unconditionally.

// Marks a top-level window as a dock (_NET_WM_WINDOW_TYPE_DOCK) that reserves the top `height` rows of a
// screen `screenWidth` wide (_NET_WM_STRUT_PARTIAL and _NET_WM_STRUT): a window manager keeps it above
// normal windows, undecorated, on every desktop and out of task lists, and gives other windows the work
// area below it. Call it once the native window exists and before it is shown.
bool markAsTopDock(QWindow *window, int height, int screenWidth);

// True when an EWMH window manager runs (the root names a live _NET_SUPPORTING_WM_CHECK window).
bool windowManagerRunning();

// Without a window manager nobody computes the work area: publishes _NET_WORKAREA on the root as the screen
// below a top panel `height` rows high, so that programs reading the work area (platform/Screen.h) start
// below it. Does nothing and returns false when a window manager runs.
bool publishWorkAreaBelowTop(int height, QSize screen);

// Takes back what publishWorkAreaBelowTop published.
void withdrawWorkArea();

} // namespace kyr
