// The real taskbar program on a private Xvfb: its window as a dock along the top edge, read back with xcb,
// with a window manager (openbox, when installed) and without one.
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/MessageBus.h"
#include "taskbar/Latches.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/taskbar/X11Fixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int Width = 240;
constexpr int Height = 320;
constexpr int BarHeight = 26; // the default theme's bar picture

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
        if (!display.start(Width, Height))
            QSKIP("no Xvfb to run on");
        OwnedProcess windowManager;
        if (withWindowManager) {
            if (!startOpenbox(display, windowManager))
                QSKIP("openbox is not installed");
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
    // The latches press real keys through XTest: a latch holds its key down on the display and letting go
    // brings it up.
    void xtestLatches()
    {
        PrivateDisplay display;
        if (!display.start(Width, Height))
            QSKIP("no Xvfb to run on");
        std::unique_ptr<KeyService> keys = makeXTestKeyService(display.name());
        QVERIFY(keys);
        setKeyServiceForTesting(keys.get());
        test::TempDataRoot root;
        {
            Latches latches(Latches::markerPath(root.path()));
            latches.operate(Key::Shift);
            QVERIFY(keys->isDown(Key::Shift));
            latches.operate(Key::Control); // Shift is down: it is let go, Control stays up
            QVERIFY(!keys->isDown(Key::Shift));
            QVERIFY(!keys->isDown(Key::Control));
            latches.operate(Key::Control);
            QVERIFY(keys->isDown(Key::Control));
        }
        QVERIFY(!keys->isDown(Key::Control));
        setKeyServiceForTesting(nullptr);
    }

    // A latch held by the program is let go when it ends by a signal, and by the next start when it was
    // killed.
    void latchesReleasedByTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGKILL, then the next start") << int(SIGKILL);
    }

    void latchesReleasedByTheProgram()
    {
        QFETCH(int, signal);
        PrivateDisplay display;
        if (!display.start(Width, Height))
            QSKIP("no Xvfb to run on");
        test::TempDataRoot root;
        QVERIFY(seedDataRoot(root.path(), test::programFolderForTests() + QStringLiteral("data")));
        const QString marker = Latches::markerPath(root.path());
        const auto keyCalls = [] {
            QStringList calls;
            for (const FakeCall &call : fakelog::readLogFile()) {
                if (call.kind.startsWith(u"key-"))
                    calls << call.kind + u' ' + call.values.join(u' ');
            }
            return calls;
        };
        const QString taskbarClass = QString::fromUtf16(programs::TaskbarClass);
        {
            OwnedProcess taskbar;
            taskbar.setProcessEnvironment(displayEnvironment(display.name(), root.path()));
            taskbar.start(test::builtProgram(QStringLiteral("taskbar")), {});
            QVERIFY(taskbar.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(bus::windowExists(taskbarClass), 15000);
            QVERIFY(bus::post(taskbarClass, MessageCommand, TaskbarCommandShiftLatch));
            QTRY_COMPARE_WITH_TIMEOUT(keyCalls(), QStringList{"key-down shift"}, 10000);
            QVERIFY(QFile::exists(marker));
            ::kill(pid_t(taskbar.processId()), signal);
            QVERIFY(taskbar.waitForFinished(15000));
        }
        if (signal != SIGKILL) {
            QCOMPARE(keyCalls(), (QStringList{"key-down shift", "key-up shift"}));
            QVERIFY(!QFile::exists(marker));
            return;
        }
        QCOMPARE(keyCalls(), QStringList{"key-down shift"});
        QVERIFY(QFile::exists(marker));
        OwnedProcess next;
        next.setProcessEnvironment(displayEnvironment(display.name(), root.path()));
        next.start(test::builtProgram(QStringLiteral("taskbar")), {});
        QVERIFY(next.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(marker), 15000);
        QCOMPARE(keyCalls(), (QStringList{"key-down shift", "key-up control", "key-up shift"}));
        QTRY_VERIFY_WITH_TIMEOUT(bus::windowExists(taskbarClass), 15000);
        QVERIFY(bus::post(taskbarClass, MessageClose));
        QVERIFY(next.waitForFinished(15000));
    }
};

KYR_TEST_MAIN(TaskbarX11Test)
#include "tst_taskbar_x11.moc"
