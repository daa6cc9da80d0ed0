#pragma once

class QWindow;

namespace kyr {

// A window manager can drop a request to map a window that comes while it is still starting (openbox does,
// when a session starts it and the shell at the same moment, as "openbox & exec KYR" in an .xinitrc does):
// the window is then never shown, and the screen stays black. Watches a top-level window from the moment it
// is shown until it is first exposed; while it is still unmapped 1, 3, 7 and 15 s after, asks again for it
// to be mapped. Call it right before the first show(). Does nothing where there is no X11 connection, and
// nothing more once the window has been exposed (an ordinary start never wakes for it).
void mapAgainIfDropped(QWindow *window);

} // namespace kyr
