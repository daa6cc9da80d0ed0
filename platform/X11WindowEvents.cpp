/*
 * Turns X PropertyNotify events into the panel's three signals, watching through Qt's own
 * connection without polling. The constructor adds the property-change bit to this client's mask
 * on the root. It reads the active window and the client list once without signalling, and only
 * then installs itself as a native event filter. Only the active window also gets the
 * property-change bit. watch and unwatch restore its earlier mask when it stops being active, and
 * again on destruction, so no window stays selected.
 */
#include "platform/X11WindowEvents.h"
#include "platform/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kyr {

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

constexpr uint8_t EventTypeMask = 0x7f; // the high bit marks events sent by clients
constexpr uint32_t MaxClients = 4096;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    return reply->atom;
}

// your_event_mask is this client's own selection on the window; 0 when the window is gone.
uint32_t eventMask(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes ? attributes->your_event_mask : 0;
}

// Sets a window's event mask for this client; a window that is gone is no error worth a word.
void setEventMask(xcb_connection_t *connection, xcb_window_t window, uint32_t mask)
{
    // A checked request sends its error to the reply slot, not the event queue. Discarding that
    // slot drops the error unread, so a window that has vanished produces no error event and no
    // wait.
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_discard_reply(connection, cookie.sequence);
}

// Reads up to MaxClients window ids from a format-32 WINDOW property; the value length is in
// bytes, hence the division by 4. A mismatch of type or format gives an empty list.
std::vector<quint32> windowList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, MaxClients),
        nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return {};
    const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

X11WindowEvents::X11WindowEvents(QObject *parent) : QObject(parent)
{
    xcb_connection_t *connection = qtX11Connection();
    if (!connection)
        return;
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_activeAtom = internAtom(connection, "_NET_ACTIVE_WINDOW");
    m_clientListAtom = internAtom(connection, "_NET_CLIENT_LIST");
    m_nameAtom = internAtom(connection, "_NET_WM_NAME");
    // The existing bits are OR-ed in because the change replaces this client's whole mask on the
    // root, and Qt's own selections there must survive.
    setEventMask(connection, m_root, eventMask(connection, m_root) | XCB_EVENT_MASK_PROPERTY_CHANGE);
    readActiveWindow();
    readClientList(false);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowEvents::~X11WindowEvents()
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    unwatch();
    // Flushed here because the restoring request would otherwise stay in the output buffer.
    xcb_flush(static_cast<xcb_connection_t *>(m_connection));
}

void X11WindowEvents::unwatch()
{
    if (m_active != 0)
        setEventMask(static_cast<xcb_connection_t *>(m_connection), m_active, m_watchedMask);
}

void X11WindowEvents::watch(quint32 window)
{
    auto *connection = static_cast<xcb_connection_t *>(m_connection);
    unwatch();
    m_active = window;
    m_watchedMask = 0;
    // With no active window nothing is watched, and m_watchedMask stays 0 for the next unwatch.
    if (window == 0)
        return;
    m_watchedMask = eventMask(connection, window);
    setEventMask(connection, window, m_watchedMask | XCB_EVENT_MASK_PROPERTY_CHANGE);
}

void X11WindowEvents::readActiveWindow()
{
    const std::vector<quint32> active =
        windowList(static_cast<xcb_connection_t *>(m_connection), m_root, m_activeAtom);
    watch(active.empty() ? 0 : active.front());
}

void X11WindowEvents::readClientList(bool signalNew)
{
    std::vector<quint32> clients =
        windowList(static_cast<xcb_connection_t *>(m_connection), m_root, m_clientListAtom);
    std::sort(clients.begin(), clients.end());
    // m_clients is kept sorted, so binary_search is valid. Only additions signal: with the old
    // list {5, 9}, a new list {5, 7, 9} signals for 7, while {5} does not.
    const bool added = std::any_of(clients.begin(), clients.end(), [this](quint32 client) {
        return !std::binary_search(m_clients.begin(), m_clients.end(), client);
    });
    m_clients = std::move(clients);
    if (signalNew && added)
        emit windowAdded();
}

bool X11WindowEvents::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Masking lets a property change that a client forwarded with SendEvent count as well.
    if ((event->response_type & EventTypeMask) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    if (change->window == m_root && change->atom == m_activeAtom) {
        const quint32 before = m_active;
        // Reading again also re-watches an unchanged window, but the signal fires only when the id
        // differs.
        readActiveWindow();
        if (m_active != before)
            emit activeWindowChanged();
    } else if (change->window == m_root && change->atom == m_clientListAtom) {
        readClientList(true);
    } else if (m_active != 0 && change->window == m_active &&
               (change->atom == m_nameAtom || change->atom == XCB_ATOM_WM_NAME)) {
        emit activeTitleChanged();
    }
    return false; // Qt sees every event as before
}

} // namespace kyr
