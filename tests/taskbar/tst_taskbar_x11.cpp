// The real taskbar program on a private Xvfb: its window as a dock along the top edge, read back with xcb,
// with a window manager (openbox, when installed) and without one.
#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace kyr;

namespace {

constexpr int Width = 240;
constexpr int Height = 320;
constexpr int BarHeight = 26; // the default theme's bar picture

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
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 90; n < 200; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(Width).arg(Height),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            m_server.waitForStarted();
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
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_atom_t atom(const char *name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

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

QProcessEnvironment displayEnvironment(const QString &display, const QString &root)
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

} // namespace

class TaskbarX11Test : public QObject
{
    Q_OBJECT

private slots:
    void dock_data()
    {
        QTest::addColumn<bool>("withWindowManager");
        QTest::newRow("no window manager") << false;
        QTest::newRow("openbox") << true;
    }

    void dock()
    {
        QFETCH(bool, withWindowManager);
        PrivateDisplay display;
        if (!display.start())
            QSKIP("no Xvfb to run on");
        OwnedProcess windowManager;
        if (withWindowManager) {
            const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
            if (openbox.isEmpty())
                QSKIP("openbox is not installed");
            windowManager.setProcessEnvironment(displayEnvironment(display.name(), QString()));
            windowManager.start(openbox, {QStringLiteral("--sm-disable")});
            QTRY_VERIFY(!display.cardinals(display.root(), "_NET_SUPPORTING_WM_CHECK").empty());
        }
        test::TempDataRoot root;
        QVERIFY(seedDataRoot(root.path(), test::programFolderForTests() + QStringLiteral("data")));

        // A stand-in desktop hears the Close the taskbar posts as it ends.
        WindowEndpoint desktop;
        int closes = 0;
        WindowHandlers handlers;
        handlers.post = [&closes](quint32 msg, qint64, qint64) { closes += msg == MessageClose; };
        handlers.send = [](quint32, qint64, qint64) { return qint64(0); };
        QCOMPARE(desktop.claim(QString::fromUtf16(programs::DesktopClass), handlers),
                 WindowEndpoint::Claim::Owned);

        OwnedProcess taskbar;
        taskbar.setProcessChannelMode(QProcess::MergedChannels);
        taskbar.setProcessEnvironment(displayEnvironment(display.name(), root.path()));
        taskbar.start(test::builtProgram(QStringLiteral("taskbar")), {});
        QVERIFY(taskbar.waitForStarted());
        std::vector<xcb_window_t> bars;
        QTRY_VERIFY_WITH_TIMEOUT(
            (bars = display.windowsTitled("Taskbar")).size() == 1 && display.viewable(bars.front()), 15000);
        const xcb_window_t bar = bars.front();

        const std::vector<uint32_t> type = display.cardinals(bar, "_NET_WM_WINDOW_TYPE");
        QCOMPARE(type, std::vector<uint32_t>{display.atom("_NET_WM_WINDOW_TYPE_DOCK")});
        const std::vector<uint32_t> strut = display.cardinals(bar, "_NET_WM_STRUT_PARTIAL");
        QCOMPARE(strut, (std::vector<uint32_t>{0, 0, BarHeight, 0, 0, 0, 0, 0, 0, Width - 1, 0, 0}));
        QTRY_COMPARE(display.rootGeometry(bar), QRect(0, 0, Width, BarHeight));
        // Never takes the focus: WM_HINTS has the input hint set to false.
        const std::vector<uint32_t> hints = display.cardinals(bar, "WM_HINTS");
        QVERIFY(hints.size() >= 2 && (hints[0] & 1u) && hints[1] == 0);
        // The work area starts below the bar, computed by the window manager or published by the taskbar.
        // (one area for each virtual desktop: the first is checked)
        const auto workArea = [&display] {
            std::vector<uint32_t> area = display.cardinals(display.root(), "_NET_WORKAREA");
            area.resize(std::min<size_t>(area.size(), 4));
            return area;
        };
        QTRY_COMPARE(workArea(), (std::vector<uint32_t>{0, BarHeight, Width, Height - BarHeight}));

        if (withWindowManager) {
            // A window comes up and to the front, then changes its title: the taskbar hears each.
            xcb_connection_t *x = display.connection();
            const xcb_window_t window = xcb_generate_id(x);
            xcb_create_window(x, XCB_COPY_FROM_PARENT, window, display.root(), 0, 40, 100, 100, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_map_window(x, window);
            xcb_flush(x);
            QTRY_VERIFY_WITH_TIMEOUT(taskbar.peek(1 << 16).contains("window added"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(taskbar.peek(1 << 16).contains("foreground changed"), 10000);
            const QByteArray title("Notes");
            xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                uint32_t(title.size()), title.constData());
            xcb_flush(x);
            QTRY_VERIFY_WITH_TIMEOUT(taskbar.peek(1 << 16).contains("caption changed"), 10000);
        }

        // A second start ends at once and leaves the first alone.
        OwnedProcess second;
        second.setProcessEnvironment(displayEnvironment(display.name(), root.path()));
        second.start(test::builtProgram(QStringLiteral("taskbar")), {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(display.windowsTitled("Taskbar").size(), size_t(1));

        // Close ends the taskbar, and the taskbar asks the desktop to close.
        QVERIFY(bus::post(QString::fromUtf16(programs::TaskbarClass), MessageClose));
        QTRY_VERIFY_WITH_TIMEOUT(taskbar.state() == QProcess::NotRunning, 15000);
        QCOMPARE(taskbar.exitCode(), 0);
        QTRY_COMPARE(closes, 1);
    }
};

KYR_TEST_MAIN(TaskbarX11Test)
#include "tst_taskbar_x11.moc"
