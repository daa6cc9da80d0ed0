// A private X server for tests, and processes ended by their pid when the test leaves.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kyr::test {

// xcb allocates its replies with malloc and the caller must free them, so Reply frees a reply on
// every return path.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// A private X server, ended by its pid.
class PrivateDisplay
{
public:
    // Starts Xvfb on the first display number from 90 to 199 that has no lock file and no socket.
    // For each number it waits up to 100 x 50 ms for the socket to appear, then connects. It
    // returns false if Xvfb is not installed or no number works.
    bool start(int width = 240, int height = 320)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 90; n < 200; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            m_server.waitForStarted();
            // The loop also ends as soon as the server exits, for example when another server
            // already holds that display number.
            for (int i = 0; i < 100 && m_server.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    m_name = QStringLiteral(":%1").arg(n);
                    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
                    return m_connection && !xcb_connection_has_error(m_connection);
                }
                QTest::qWait(50);
            }
            stop(); // another server took the number first: try the next
        }
        return false;
    }

    // Can be called again: the connection is nulled after the disconnect, and a server that is no
    // longer running is skipped.
    void stop()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    ~PrivateDisplay() { stop(); }

    const QString &name() const { return m_name; }
    xcb_connection_t *connection() const { return m_connection; }
    // The root of the setup's first screen; this needs a live connection.
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_atom_t atom(const char *name) const
    {
        // With only_if_exists set to 0 the atom is created if absent. XCB_ATOM_NONE is returned
        // when there is no reply.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Reads at most 64 32-bit units of any type. It returns an empty list unless the format is 32;
    // the value length is in bytes, so 16 bytes give 4 values.
    std::vector<uint32_t> cardinals(xcb_window_t window, const char *property) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_ANY, 0, 64),
            nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    // Returns up to 256 raw bytes of the property, whatever its type, with no terminator added.
    QByteArray text(xcb_window_t window, xcb_atom_t property) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 64), nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // Every window below the root titled `title` (window managers put clients in frames).
    std::vector<xcb_window_t> windowsTitled(const QByteArray &title,
                                            xcb_window_t parent = XCB_WINDOW_NONE) const
    {
        // A depth-first search; the descendants of a matching window are searched as well.
        if (parent == XCB_WINDOW_NONE)
            parent = root();
        std::vector<xcb_window_t> found;
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
        if (!tree)
            return found;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (text(children[i], XCB_ATOM_WM_NAME) == title)
                found.push_back(children[i]);
            for (xcb_window_t inner : windowsTitled(title, children[i]))
                found.push_back(inner);
        }
        return found;
    }

    // The position comes from translating the window's origin to root coordinates, and the size
    // comes from its geometry. An empty QRect is returned if either reply fails.
    QRect rootGeometry(xcb_window_t window) const
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr));
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    bool viewable(xcb_window_t window) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means the window is mapped and so are all of its ancestors.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};

// A process ended by its pid when the test leaves, whatever way it leaves.
struct OwnedProcess : QProcess
{
    // Sends terminate, waits 5 s, then kills the process and waits up to 1 s more, so no child
    // outlives the test.
    ~OwnedProcess() override
    {
        if (state() != QProcess::NotRunning) {
            terminate();
            if (!waitForFinished(5000))
                kill();
            waitForFinished(1000);
        }
    }
};

// Copies the system environment, then forces the xcb platform on the given display, the data root
// and the fake device. It drops KYR_SCREEN and turns on debug output for kyr.taskbar.
inline QProcessEnvironment displayEnvironment(const QString &display, const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("KYR_HOME"), root);
    environment.insert(QStringLiteral("KYR_DEVICE"), QStringLiteral("fake"));
    environment.remove(QStringLiteral("KYR_SCREEN"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kyr.taskbar.debug=true"));
    return environment;
}

// Starts openbox on the display; false when it is not installed. The caller waits for it to take over.
inline bool startOpenbox(const PrivateDisplay &display, OwnedProcess &process)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    // Openbox gets an empty KYR_HOME, since it does not use the data root.
    process.setProcessEnvironment(displayEnvironment(display.name(), QString()));
    process.start(openbox, {QStringLiteral("--sm-disable")});
    return true;
}

} // namespace kyr::test
