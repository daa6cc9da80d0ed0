/*
 * Provides the WindowService for the task list from one of three sources, picked by windowService:
 * a service set for tests, a FakeWindowService that records actions in the fake log, or
 * X11WindowService on an X connection of its own. On each call X11WindowService chooses between
 * two ways of working. With an EWMH window manager it reads the manager's root properties and
 * sends requests as client messages. Without one it walks the root's mapped children and maps,
 * raises, focuses or unmaps windows itself, or asks them to delete themselves. Every query is a
 * blocking round trip.
 */
#include "platform/X11Windows.h"

#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace kyr {

Q_LOGGING_CATEGORY(lcWindows, "kyr.windows")

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

constexpr uint32_t MaxClients = 4096;
constexpr uint32_t MaxTitleLongs = 256;    // 1 KiB of title
constexpr uint32_t MaxIconLongs = 1 << 20; // 4 MiB of icons
constexpr uint32_t MaxIconSide = 1024;
constexpr uint32_t IconicState = 3;
constexpr uint32_t SourcePager = 2; // a request from a pager or task list

// Used where real windows must not be touched: it lists nothing, and its actions only log, with
// show-desktop also setting a flag. With recording off, every action returns false and logs
// nothing.
class FakeWindowService : public WindowService
{
public:
    explicit FakeWindowService(bool recording = true) : m_recording(recording) {}
    std::vector<TaskWindow> taskWindows() override { return {}; }
    quint32 activeWindow() override { return 0; }
    std::optional<TaskWindow> describe(quint32) override { return std::nullopt; }
    bool activate(quint32 window) override { return record("window-activate", window); }
    bool minimize(quint32 window) override { return record("window-minimize", window); }
    bool close(quint32 window) override { return record("window-close", window); }

    QImage icon(quint32, int) override { return {}; }
    bool showingDesktop() override { return m_showing; }
    // The flag follows the request even when nothing is recorded, so showingDesktop reflects the
    // last call.
    bool setShowingDesktop(bool show) override
    {
        m_showing = show;
        return record("show-desktop", show ? 1 : 0);
    }

private:
    // Logs the action name with the window id as its one argument; show-desktop logs 1 or 0 in
    // place of an id.
    bool record(const char *kind, quint32 window)
    {
        if (!m_recording)
            return false;
        fakelog::record(QString::fromLatin1(kind), {QString::number(window)});
        return true;
    }
    bool m_recording = true;
    bool m_showing = false;
};

class X11WindowService : public WindowService
{
public:
    // Takes ownership of the connection, which the destructor closes; the root is that of the
    // connection's first screen.
    explicit X11WindowService(xcb_connection_t *connection) : m_connection(connection)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The names stand in the same order as the Atom enum, so names[i] is interned into
        // m_atoms[i]. A new name needs its enumerator at the same place, before AtomCount.
        const char *names[] = {"_NET_CLIENT_LIST",
                               "_NET_ACTIVE_WINDOW",
                               "_NET_CLOSE_WINDOW",
                               "_NET_WM_NAME",
                               "UTF8_STRING",
                               "_NET_WM_PID",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_ICON",
                               "_NET_SUPPORTING_WM_CHECK",
                               "_NET_SHOWING_DESKTOP",
                               "WM_CHANGE_STATE",
                               "WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_WINDOW_TYPE_DOCK",
                               "_NET_WM_WINDOW_TYPE_DESKTOP",
                               "_NET_WM_WINDOW_TYPE_TOOLBAR",
                               "_NET_WM_WINDOW_TYPE_MENU",
                               "_NET_WM_WINDOW_TYPE_SPLASH",
                               "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                               "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "_NET_WM_WINDOW_TYPE_TOOLTIP"};
        // Every request goes out before any reply is awaited, so the 25 atoms cost one round trip,
        // not 25. A failed intern leaves XCB_ATOM_NONE.
        xcb_intern_atom_cookie_t cookies[AtomCount];
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(names[i])), names[i]);
        for (int i = 0; i < AtomCount; ++i) {
            const XcbReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection, cookies[i], nullptr));
            m_atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }
    ~X11WindowService() override { xcb_disconnect(m_connection); }

    std::vector<TaskWindow> taskWindows() override
    {
        std::vector<TaskWindow> result;
        // This is the manager's client list when a manager runs, and otherwise the root's own
        // mapped children. Either way, each window must pass listable and still exist for
        // describe.
        const std::vector<xcb_window_t> clients =
            windowManagerRunning()
                ? cardinals<xcb_window_t>(m_root, atom(ClientList), XCB_ATOM_WINDOW, MaxClients)
                : mappedTopLevels();
        for (xcb_window_t window : clients) {
            if (!listable(window))
                continue;
            if (std::optional<TaskWindow> described = describe(window))
                result.push_back(*described);
        }
        return result;
    }

    quint32 activeWindow() override
    {
        if (windowManagerRunning()) {
            const auto active = cardinals<xcb_window_t>(m_root, atom(ActiveWindow), XCB_ATOM_WINDOW, 1);
            return active.empty() ? 0 : active.front();
        }
        // Without a manager the keyboard focus stands in. The comparison drops the special focus
        // values None and PointerRoot, which lie below XCB_INPUT_FOCUS_FOLLOW_KEYBOARD, and the
        // root also counts as no window.
        const XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return focus && focus->focus > XCB_INPUT_FOCUS_FOLLOW_KEYBOARD && focus->focus != m_root
                   ? focus->focus
                   : 0;
    }

    std::optional<TaskWindow> describe(quint32 window) override
    {
        // An id of 0, or a window that no longer answers an attributes request, gives nothing.
        if (window == 0 || !exists(window))
            return std::nullopt;
        TaskWindow task;
        task.id = window;
        // The UTF-8 _NET_WM_NAME wins; only when it is empty or missing is the Latin-1 WM_NAME
        // read.
        task.title = text(window, atom(WmName), atom(Utf8String));
        if (task.title.isEmpty())
            task.title = text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        const QByteArray wmClass = bytes(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, MaxTitleLongs);
        // WM_CLASS holds the instance, then the class, each ending in a NUL. For example
        // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty tail, so parts 0 and 1 are
        // used.
        const QList<QByteArray> parts = wmClass.split('\0');
        task.instance = parts.size() > 0 ? QString::fromLocal8Bit(parts.at(0)) : QString();
        task.windowClass = parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString();
        const auto pid = cardinals<uint32_t>(window, atom(WmPid), XCB_ATOM_CARDINAL, 1);
        task.pid = pid.empty() ? 0 : pid.front();
        // A window is a dialog when any of its window types, up to 32 of them, is the dialog type.
        const auto types = cardinals<xcb_atom_t>(window, atom(WindowType), XCB_ATOM_ATOM, 32);
        task.dialog = std::find(types.begin(), types.end(), atom(TypeDialog)) != types.end();
        return task;
    }

    bool activate(quint32 window) override
    {
        if (!exists(window))
            return false;
        if (windowManagerRunning()) {
            // The request carries the window in the event, plus the pager source and no timestamp;
            // the manager decides how to raise and focus it.
            sendToRoot(window, atom(ActiveWindow), {SourcePager, XCB_CURRENT_TIME, 0, 0, 0});
        } else {
            // Without a manager the shell does the work itself: it maps the window in case it was
            // minimized by unmapping, raises it to the top of the stack, and gives it the focus.
            xcb_map_window(m_connection, window);
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        }
        // xcb_flush returns a positive value on success, so false means the connection failed, not
        // that the window refused.
        return xcb_flush(m_connection) > 0;
    }

    bool minimize(quint32 window) override
    {
        if (!exists(window))
            return false;
        // A manager gets the ICCCM WM_CHANGE_STATE message with IconicState. Without one the
        // window is unmapped, which also drops it from mappedTopLevels until activate maps it
        // again.
        if (windowManagerRunning())
            sendToRoot(window, atom(ChangeState), {IconicState, 0, 0, 0, 0});
        else
            xcb_unmap_window(m_connection, window);
        return xcb_flush(m_connection) > 0;
    }

    bool close(quint32 window) override
    {
        if (!exists(window))
            return false;
        if (windowManagerRunning()) {
            // _NET_CLOSE_WINDOW takes the timestamp first and the source second, the reverse of
            // the order used for _NET_ACTIVE_WINDOW.
            sendToRoot(window, atom(CloseWindow), {XCB_CURRENT_TIME, SourcePager, 0, 0, 0});
        } else {
            const auto protocols = cardinals<xcb_atom_t>(window, atom(WmProtocols), XCB_ATOM_ATOM, 32);
            if (std::find(protocols.begin(), protocols.end(), atom(WmDeleteWindow)) == protocols.end())
                return false; // it cannot be asked, and it is never killed
            xcb_client_message_event_t event = {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = atom(WmProtocols);
            event.data.data32[0] = atom(WmDeleteWindow);
            event.data.data32[1] = XCB_CURRENT_TIME;
            // Sent to the window itself with an empty event mask, which delivers it to the client
            // that created the window.
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&event));
        }
        return xcb_flush(m_connection) > 0;
    }

    QImage icon(quint32 window, int size) override
    {
        const std::vector<uint32_t> data =
            cardinals<uint32_t>(window, atom(WmIcon), XCB_ATOM_CARDINAL, MaxIconLongs);
        // Width, height and the pixels, for each size the window offers.
        size_t best = data.size();
        uint32_t bestSide = 0;
        // best == data.size() means nothing has been chosen yet. The walk stops at the first entry
        // with a zero side, a side over 1024, or more pixels than remain, and keeps any earlier
        // choice.
        for (size_t at = 0; at + 2 <= data.size();) {
            const uint32_t width = data[at];
            const uint32_t height = data[at + 1];
            if (width == 0 || height == 0 || width > MaxIconSide || height > MaxIconSide ||
                quint64(width) * height > data.size() - at - 2)
                break;
            const uint32_t side = std::max(width, height);
            // The smallest side of at least `size` wins, or else the largest side below it. For
            // size 32 and entries of 16, 48 and 32: 16 is taken first; 48 replaces it because 16 <
            // 32; 32 replaces 48 because it still reaches 32 and is smaller.
            const bool better =
                best == data.size() ||
                (bestSide < uint32_t(size) ? side > bestSide : side >= uint32_t(size) && side < bestSide);
            if (better) {
                best = at;
                bestSide = side;
            }
            // The product is formed in size_t; both sides are at most 1024 here.
            at += 2 + size_t(width) * height;
        }
        if (best == data.size())
            return {};
        const int width = int(data[best]);
        const int height = int(data[best + 1]);
        // Each 32-bit value is one pixel with alpha in the top byte, the layout QRgb uses, so it
        // is copied unchanged.
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = data[best + 2 + size_t(y) * width + x];
        }
        // Larger icons are scaled down to fit size × size and keep their shape; smaller ones are
        // never scaled up.
        if (width > size || height > size)
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    bool showingDesktop() override
    {
        // A property that is absent or zero counts as not showing, whether or not a manager runs.
        const auto value = cardinals<uint32_t>(m_root, atom(ShowingDesktop), XCB_ATOM_CARDINAL, 1);
        return !value.empty() && value.front() != 0;
    }

    bool setShowingDesktop(bool show) override
    {
        // Only a manager can act on this request. The message names the root as its window and
        // carries 1 or 0.
        if (!windowManagerRunning())
            return false;
        sendToRoot(m_root, atom(ShowingDesktop), {show ? 1u : 0u, 0, 0, 0, 0});
        return xcb_flush(m_connection) > 0;
    }

private:
    enum Atom
    {
        ClientList,
        ActiveWindow,
        CloseWindow,
        WmName,
        Utf8String,
        WmPid,
        WindowType,
        WmState,
        StateSkipTaskbar,
        WmIcon,
        SupportingWmCheck,
        ShowingDesktop,
        ChangeState,
        WmProtocols,
        WmDeleteWindow,
        TypeDialog,
        FirstHiddenType, // the types below are never listed
        TypeDock = FirstHiddenType,
        TypeDesktop,
        TypeToolbar,
        TypeMenu,
        TypeSplash,
        TypeNotification,
        TypeDropdownMenu,
        TypePopupMenu,
        TypeTooltip,
        AtomCount,
    };

    xcb_atom_t atom(Atom which) const { return m_atoms[which]; }

    template <typename T>
    std::vector<T> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t maxLongs)
    {
        // Only 4-byte types such as xcb_window_t, xcb_atom_t and uint32_t are read, copied
        // straight from the format-32 value.
        static_assert(sizeof(T) == 4);
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, maxLongs), nullptr));
        // A missing property, or one of another type or format, yields an empty list. The length
        // is in bytes, so 3 values take 12 bytes.
        if (!reply || reply->type != type || reply->format != 32)
            return {};
        std::vector<T> values(size_t(std::max(0, xcb_get_property_value_length(reply.get()) / 4)));
        if (!values.empty())
            std::memcpy(values.data(), xcb_get_property_value(reply.get()), values.size() * sizeof(T));
        return values;
    }

    // Reads a format-8 property of up to maxLongs × 4 bytes; anything else yields an empty array.
    QByteArray bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t maxLongs)
    {
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, maxLongs), nullptr));
        if (!reply || reply->type != type || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        const QByteArray value = bytes(window, property, type, MaxTitleLongs);
        // STRING is read as Latin-1, and every other type as UTF-8.
        return type == XCB_ATOM_STRING ? QString::fromLatin1(value) : QString::fromUtf8(value);
    }

    // One blocking GetWindowAttributes round trip; any error, such as a destroyed window, gives
    // false.
    bool exists(xcb_window_t window)
    {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return bool(attributes);
    }

    // The root's _NET_SUPPORTING_WM_CHECK must name a window that still exists. It is read again
    // on every call, so a manager that starts or ends later is noticed at the next call.
    bool windowManagerRunning()
    {
        const auto check = cardinals<xcb_window_t>(m_root, atom(SupportingWmCheck), XCB_ATOM_WINDOW, 1);
        return !check.empty() && check.front() != 0 && exists(check.front());
    }

    // Only viewable children with no override-redirect and a WM_CLASS count; menus and tooltips
    // set override-redirect. Reading one long of WM_CLASS is enough to tell it is there. At most
    // MaxClients children are examined, each with its own round trips.
    std::vector<xcb_window_t> mappedTopLevels()
    {
        std::vector<xcb_window_t> result;
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return result;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = std::min(xcb_query_tree_children_length(tree.get()), int(MaxClients));
        for (int i = 0; i < count; ++i) {
            const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                !attributes->override_redirect &&
                !bytes(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1).isEmpty())
                result.push_back(children[i]);
        }
        return result;
    }

    // Hides windows of a hidden type (enumerators from FirstHiddenType up to AtomCount), windows
    // that ask to skip the taskbar, and windows transient for another window. A window transient
    // for none or for the root is still listed.
    bool listable(xcb_window_t window)
    {
        const auto types = cardinals<xcb_atom_t>(window, atom(WindowType), XCB_ATOM_ATOM, 32);
        for (xcb_atom_t type : types) {
            for (int hidden = FirstHiddenType; hidden < AtomCount; ++hidden) {
                if (type == m_atoms[hidden])
                    return false;
            }
        }
        const auto states = cardinals<xcb_atom_t>(window, atom(WmState), XCB_ATOM_ATOM, 32);
        if (std::find(states.begin(), states.end(), atom(StateSkipTaskbar)) != states.end())
            return false;
        const auto transientFor =
            cardinals<xcb_window_t>(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        return transientFor.empty() || transientFor.front() == 0 || transientFor.front() == m_root;
    }

    // Sent to the root with substructure redirect and notify, so a manager that selects redirect
    // there receives it; event.window names the window acted on.
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    // Indexed by Atom; XCB_ATOM_NONE where interning failed.
    xcb_atom_t m_atoms[AtomCount] = {};
};

// Set by setWindowServiceForTesting and never owned; while it is set, windowService returns it
// before anything else.
WindowService *g_testService = nullptr;

} // namespace

std::unique_ptr<WindowService> makeX11WindowService(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    // An empty name passes null, so xcb uses the DISPLAY environment variable. A connection in
    // error is still disconnected to free it before null is returned.
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11WindowService>(connection);
}

WindowService &windowService()
{
    if (g_testService)
        return *g_testService;
    // An end-to-end test on its own X server lists and closes that server's windows for real.
    if (usingFakeDevice() && qEnvironmentVariable("KYR_FAKE_WINDOWS") != u"x11") {
        // A function-local static is created on first use and lives until the program ends, so the
        // fake's showing flag persists across calls.
        static FakeWindowService fake;
        return fake;
    }
    // The real service is created at most once, even when that fails, so a display that appears
    // later is not used. With no display, every call logs the warning and returns a fake that
    // records nothing and whose actions all return false.
    static std::unique_ptr<WindowService> real = makeX11WindowService();
    if (!real) {
        qCWarning(lcWindows) << "no X display: the task list stays empty";
        static FakeWindowService none(false);
        return none;
    }
    return *real;
}

// Pass null to return to the normal choice. The caller keeps ownership and must keep the service
// alive while it is set.
void setWindowServiceForTesting(WindowService *service)
{
    g_testService = service;
}

} // namespace kyr
