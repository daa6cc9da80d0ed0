/*
 * Starts the desktop program on an offscreen platform, writes a wakeup event whose action is a
 * page, runs beacon for that event, and checks over the message bus that the desktop moved to that
 * page and layer. The helpers start a built program with a fixed environment and wait for a
 * process to end.
 */
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/MessageBus.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QProcess>

#include <memory>

using namespace kyr;

namespace {

constexpr int WaitMs = 15000;
const QString DesktopClass = QString::fromUtf16(DesktopWindowClass);

std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform and a fixed 240x320 screen let the desktop run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KYR_SCREEN"), QStringLiteral("240x320"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(test::builtProgram(program), arguments);
    return process;
}

bool finished(QProcess &process)
{
    // Returns true at once if the process has already stopped; otherwise waits up to WaitMs and
    // returns false on timeout.
    return process.state() == QProcess::NotRunning || process.waitForFinished(WaitMs);
}

} // namespace

// A page action reaches the running desktop program.
class EventPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void pageActionChangesTheDesktopsLayer()
    {
        // Every bus call below needs the session bus, so without one the test is skipped rather
        // than failed.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (the tests run under dbus-run-session)");
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QVERIFY(
            root.writeUtf16("Event Manager/AppRunAfterWakeup/Virtual Page 1,5.event", "Virtual Page 1,5"));
        auto desktop = start("KYR", {"SWITCH"});
        // Polls until the desktop answers the version query, which shows its window is on the bus
        // before it is asked anything else.
        QVERIFY(QTest::qWaitFor([] { return bus::send(DesktopClass, MessageUser, DesktopVersionMajor) == 2; },
                                WaitMs));
        // The layer starts at 0, so reaching 5 later can only come from the event.
        QCOMPARE(bus::send(DesktopClass, MessageUser, DesktopGetLayer), 0);

        auto beacon = start("beacon", {"AppRunAfterWakeup"});
        QVERIFY(finished(*beacon));
        QCOMPARE(beacon->exitCode(), 0);
        // Polled because the desktop may apply the change after beacon has exited.
        QVERIFY(QTest::qWaitFor([] { return bus::send(DesktopClass, MessageUser, DesktopGetLayer) == 5; },
                                WaitMs));
        QCOMPARE(bus::send(DesktopClass, MessageUser, DesktopGetPage), 1);

        QVERIFY(bus::post(DesktopClass, MessageClose));
        QVERIFY(finished(*desktop));
    }
};

KYR_TEST_MAIN(EventPagesTest)
#include "tst_eventpages.moc"
