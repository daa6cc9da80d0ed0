/*
 * Tags a Qt top-level window with the EWMH desktop window type through Qt's own X connection. Each
 * atom name costs one blocking round trip, and the property is written only when both atoms exist.
 * The request is flushed at once so the server holds it before the window is mapped.
 */
#include "platform/X11Desktop.h"
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kyr {

namespace {

// Waits for the server's reply and frees it, since xcb allocates replies for the caller; a failed
// request yields XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool markAsDesktopWindow(QWindow *window)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || !window)
        return false;
    const xcb_atom_t type = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    if (type == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &desktop);
    xcb_flush(connection);
    return true;
}

} // namespace kyr
