/*
 * Declares a top-edge panel to an EWMH window manager, and stands in for a missing manager by
 * publishing the work area itself. Every function uses Qt's own X connection, makes blocking
 * requests for atoms and properties, and flushes once at the end. windowManagerRunning gates the
 * work-area pair: publishWorkAreaBelowTop and withdrawWorkArea touch _NET_WORKAREA on the root
 * only while no manager answers, so a manager's own value is never overwritten.
 */
#include "platform/X11Dock.h"
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kyr {

namespace {

// xcb replies are allocated with malloc and belong to the caller; XcbReply frees them with
// std::free on every return path.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The root of the first screen in the connection's setup; XCB_WINDOW_NONE when the setup lists no
// screen.
xcb_window_t rootWindow(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return XCB_WINDOW_NONE;
    return screen->root;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    return reply->atom;
}

// The window a WINDOW property names, or none.
xcb_window_t windowProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    // Asks for at most one 32-bit value of type WINDOW; a missing property, another type or
    // format, or fewer than 4 bytes of value all give XCB_WINDOW_NONE.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

// Replaces the property with `count` 32-bit CARDINAL values; when the name cannot be interned
// nothing is written and nothing is reported.
void setCardinals(xcb_connection_t *connection, xcb_window_t window, const char *name, const uint32_t *values,
                  uint32_t count)
{
    const xcb_atom_t property = internAtom(connection, name);
    if (property != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, count,
                            values);
}

} // namespace

bool markAsTopDock(QWindow *window, int height, int screenWidth)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || !window || height <= 0 || screenWidth <= 0)
        return false;
    const xcb_atom_t type = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each: the top edge from x 0 to the last column.
    const std::array<uint32_t, 12> partial{0, 0, uint32_t(height),          0, 0, 0, 0,
                                           0, 0, uint32_t(screenWidth - 1), 0, 0};
    // Example: height 30 on a 1920-wide screen gives top = 30, top_start_x = 0 and top_end_x =
    // 1919. The older _NET_WM_STRUT takes only the first four values (left, right, top, bottom) of
    // the same array.
    setCardinals(connection, id, "_NET_WM_STRUT_PARTIAL", partial.data(), uint32_t(partial.size()));
    setCardinals(connection, id, "_NET_WM_STRUT", partial.data(), 4);
    // On every desktop.
    const uint32_t allDesktops = 0xFFFFFFFFu;
    setCardinals(connection, id, "_NET_WM_DESKTOP", &allDesktops, 1);
    xcb_flush(connection);
    return true;
}

bool windowManagerRunning()
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection)
        return false;
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    // The root's property names a window; when the root has none, the result is none and so false.
    const xcb_window_t child = windowProperty(connection, rootWindow(connection), check);
    // A window manager that ended may leave the property behind: the window it names must name itself.
    return child != XCB_WINDOW_NONE && windowProperty(connection, child, check) == child;
}

bool publishWorkAreaBelowTop(int height, QSize screen)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || height <= 0 || screen.isEmpty() || windowManagerRunning())
        return false;
    const std::array<uint32_t, 4> area{0, uint32_t(height), uint32_t(screen.width()),
                                       uint32_t(std::max(0, screen.height() - height))};
    // The area is x, y, width, height: a 1920 × 1080 screen under a 30-row panel gives 0, 30,
    // 1920, 1050. A panel taller than the screen leaves a height of 0 instead of a negative value
    // turned unsigned.
    setCardinals(connection, rootWindow(connection), "_NET_WORKAREA", area.data(), uint32_t(area.size()));
    xcb_flush(connection);
    return true;
}

void withdrawWorkArea()
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection || windowManagerRunning())
        return;
    // Deleted whether or not publishWorkAreaBelowTop set it, but only while no manager runs, so a
    // manager's work area is left alone.
    const xcb_atom_t property = internAtom(connection, "_NET_WORKAREA");
    if (property != XCB_ATOM_NONE)
        xcb_delete_property(connection, rootWindow(connection), property);
    xcb_flush(connection);
}

} // namespace kyr
