// The session's windows on a display whose window manager drops the first request to map each window, as
// openbox does when it is started at the same moment as the shell: the desktop and the taskbar ask again
// and show; with a window manager that maps at once, they ask only once.
#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/taskbar/X11Fixture.h"

#include <map>

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int StartTimeoutMs = 30000;
// Longer than the first check after a window is shown.
constexpr int PastFirstCheckMs = 2500;

// A window manager reduced to what matters here: it takes the root's substructure redirect, maps a window
// when asked (except, if told, the first time each window asks), and grants every move and resize.
class DroppingManager
{
public:
    DroppingManager(xcb_connection_t *connection, xcb_window_t root, bool dropFirst)
        : m_connection(connection), m_dropFirst(dropFirst)
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const Reply<xcb_generic_error_t> error(xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
        m_running = !error;
    }

    bool running() const { return m_running; }
    int mapRequests(xcb_window_t window) const
    {
        const auto found = m_requests.find(window);
        return found == m_requests.end() ? 0 : found->second;
    }

    // Handles what has come in; call it while waiting.
    void handleEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const Reply<xcb_generic_event_t> owned(event);
            switch (event->response_type & ~0x80) {
            case XCB_MAP_REQUEST:
                map(reinterpret_cast<xcb_map_request_event_t *>(event)->window);
                break;
            case XCB_CONFIGURE_REQUEST:
                configure(*reinterpret_cast<xcb_configure_request_event_t *>(event));
                break;
            default:
                break;
            }
        }
        xcb_flush(m_connection);
    }

private:
    void map(xcb_window_t window)
    {
        if (++m_requests[window] > 1 || !m_dropFirst)
            xcb_map_window(m_connection, window);
    }

    void configure(const xcb_configure_request_event_t &request)
    {
        std::vector<uint32_t> values;
        const uint16_t mask = request.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                    XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
        if (mask & XCB_CONFIG_WINDOW_X)
            values.push_back(uint32_t(request.x));
        if (mask & XCB_CONFIG_WINDOW_Y)
            values.push_back(uint32_t(request.y));
        if (mask & XCB_CONFIG_WINDOW_WIDTH)
            values.push_back(request.width);
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
            values.push_back(request.height);
        xcb_configure_window(m_connection, request.window, mask, values.data());
    }

    xcb_connection_t *m_connection;
    bool m_dropFirst;
    bool m_running = false;
    std::map<xcb_window_t, int> m_requests;
};

} // namespace

class TestWindowMapping : public QObject
{
    Q_OBJECT

private slots:
    void shellShowsDespiteADroppedMap_data()
    {
        QTest::addColumn<bool>("dropFirst");
        QTest::addColumn<int>("requests");
        QTest::newRow("first request dropped: asked again") << true << 2;
        QTest::newRow("mapped at once: asked once") << false << 1;
    }

    void shellShowsDespiteADroppedMap()
    {
        QFETCH(bool, dropFirst);
        QFETCH(int, requests);
        PrivateDisplay display;
        if (!display.start())
            QSKIP("no Xvfb to run on");
        DroppingManager manager(display.connection(), display.root(), dropFirst);
        QVERIFY(manager.running());
        TempDataRoot root;
        QVERIFY(seedDataRoot(root.path(), programFolderForTests() + QStringLiteral("data")));
        QProcessEnvironment environment = displayEnvironment(display.name(), root.path());
        environment.insert(QStringLiteral("KYR_FAKE_STARTS_SHELL"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

        OwnedProcess desktop;
        desktop.setProcessEnvironment(environment);
        desktop.start(builtProgram(QStringLiteral("KYR")), {});
        QVERIFY(desktop.waitForStarted());
        // The program's window among those of its title (the X connection's own window is titled alike).
        const auto shown = [&](const QByteArray &title) {
            manager.handleEvents();
            for (xcb_window_t window : display.windowsTitled(title)) {
                if (display.viewable(window))
                    return window;
            }
            return xcb_window_t(XCB_WINDOW_NONE);
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown("KYR") != XCB_WINDOW_NONE && shown("Taskbar") != XCB_WINDOW_NONE,
                                 StartTimeoutMs);
        // Past the first check: a window that was mapped at once is not asked for again.
        QTest::qWait(PastFirstCheckMs);
        QCOMPARE(manager.mapRequests(shown("KYR")), requests);
        QCOMPARE(manager.mapRequests(shown("Taskbar")), requests);

        QVERIFY(bus::post(QString::fromUtf16(programs::DesktopClass), MessageClose));
        QTRY_VERIFY_WITH_TIMEOUT((manager.handleEvents(), desktop.state() == QProcess::NotRunning),
                                 StartTimeoutMs);
        QTRY_VERIFY((manager.handleEvents(), !bus::windowExists(QString::fromUtf16(programs::TaskbarClass))));
    }
};

KYR_TEST_MAIN(TestWindowMapping)
#include "tst_windowmapping.moc"
