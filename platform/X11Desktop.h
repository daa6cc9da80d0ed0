#pragma once

class QWindow;

namespace kyr {

// Window-system roles on X11 (EWMH). Each call does nothing and returns false where there is no X11
// connection (offscreen, Wayland), so callers use them unconditionally.

// Marks a top-level window as the desktop (_NET_WM_WINDOW_TYPE_DESKTOP): a window manager keeps it below
// every other window, undecorated and out of task lists. With no window manager running the window is an
// ordinary borderless one at the place it asks for. Call it once the native window exists and before it
// is shown; the type is read when the window is mapped.
bool markAsDesktopWindow(QWindow *window);

} // namespace kyr
