/*
 * Exercises the message bus that stands in for window messages, run over a private session bus.
 * The cases cover a window nobody serves, class names the bus cannot carry, an endpoint claimed in
 * this process and a window served by a second process. Each bus free function reaches a
 * WindowEndpoint, which hands the call to its send, text or post handler. The cross-process case
 * then reads back the fake log the child wrote to check which posts arrived and in what order.
 */
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QProcess>

using namespace kyr;

namespace {

// Upper bound for every wait here, in milliseconds, because posts, name changes and child
// processes all finish asynchronously.
constexpr int WaitMs = 10000;

QString testWindowProgram()
{
    // The helper window program must sit beside the test binary in the same build directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kyr_test_window");
}

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, WaitMs);
}

} // namespace

class MessageBusTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so every test skips when no session bus address is set rather than
    // touching a shared bus.
    void init()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
    }

    void missingWindowAnswersNothing()
    {
        QVERIFY(!bus::windowExists(QStringLiteral("KYRNoSuchWindow")));
        // With no owner each call falls back to a neutral answer: zero for send, an empty string
        // for text, false for post, and waitUntilGone succeeds within the short 100 ms limit.
        QCOMPARE(bus::send(QStringLiteral("KYRNoSuchWindow"), MessageUser, 1, 2), 0);
        QCOMPARE(bus::text(QStringLiteral("KYRNoSuchWindow"), 6677), QString());
        QVERIFY(!bus::post(QStringLiteral("KYRNoSuchWindow"), MessageClose));
        QVERIFY(bus::waitUntilGone(QStringLiteral("KYRNoSuchWindow"), 100));
    }

    void classNamesThatCannotBeBusNames()
    {
        for (const char *name : {"", "a.b", "a/b", "1abc", "org.kyr.KYRTop"})
            QVERIFY2(!bus::windowExists(QString::fromLatin1(name)), name);
        WindowEndpoint endpoint;
        // A name the bus cannot carry makes claim report NoBus, the same result as having no bus
        // at all.
        QCOMPARE(endpoint.claim(QStringLiteral("bad.name"), {}), WindowEndpoint::Claim::NoBus);
    }

    void endpointInThisProcess()
    {
        WindowEndpoint endpoint;
        qint64 posted = 0;
        WindowHandlers handlers;
        handlers.send = [](quint32 msg, qint64 w, qint64 l) { return qint64(msg) * 1000 + w - l; };
        handlers.post = [&posted](quint32, qint64 w, qint64) { posted = w; };
        handlers.text = [](quint32 code) { return code == 7 ? QStringLiteral("/theme/") : QString(); };
        QCOMPARE(endpoint.claim(QStringLiteral("KYRTestSelf"), handlers), WindowEndpoint::Claim::Owned);
        QVERIFY(bus::windowExists(QStringLiteral("KYRTestSelf")));
        // 2 * 1000 + 50 - 8 = 2042, which shows the handler receives msg, wParam and lParam in
        // that order.
        QCOMPARE(bus::send(QStringLiteral("KYRTestSelf"), 2, 50, 8), 2042);
        QCOMPARE(bus::text(QStringLiteral("KYRTestSelf"), 7), QStringLiteral("/theme/"));
        QVERIFY(bus::post(QStringLiteral("KYRTestSelf"), MessageUser, 99));
        // post returns before the handler runs, so the event loop is spun until the posted wParam
        // lands.
        QVERIFY(waitFor([&] { return posted == 99; }));
        // Large and negative parameters travel unchanged.
        QCOMPARE(bus::send(QStringLiteral("KYRTestSelf"), 0, -(qint64(1) << 40), 0), -(qint64(1) << 40));
        endpoint.release();
        // The name need not vanish at the moment of release, so the test waits for it.
        QVERIFY(bus::waitUntilGone(QStringLiteral("KYRTestSelf"), WaitMs));
    }

    void twoProcessesSingleInstanceAndRoundTrips()
    {
        test::TempDataRoot root;
        const QString windowClass = QStringLiteral("KYRTestWindow");
        QProcess first;
        first.start(testWindowProgram(), {windowClass});
        QVERIFY(first.waitForStarted());
        QVERIFY(waitFor([&] { return bus::windowExists(windowClass); }));

        // A second instance finds the name taken and leaves at once.
        QProcess second;
        second.start(testWindowProgram(), {windowClass});
        QVERIFY(second.waitForFinished(WaitMs));
        // Exit code 3 is the helper's answer when claim finds the class already served, and the
        // first instance keeps the name.
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(bus::windowExists(windowClass));

        // The helper answers msg + 2 * wParam + 3 * lParam, so this expects MessageUser to be
        // 1024.
        QCOMPARE(bus::send(windowClass, MessageUser, 40001, 2), 1024 + 80002 + 6);
        QCOMPARE(bus::text(windowClass, 6678), QStringLiteral("text:6678"));
        QVERIFY(bus::post(windowClass, MessageUser, 40011, 5));

        // Close ends it; the name is free again and the post before it arrived first.
        QVERIFY(bus::post(windowClass, MessageClose));
        QVERIFY(first.waitForFinished(WaitMs));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(bus::waitUntilGone(windowClass, WaitMs));
        // Only posts are logged; send, text and the second instance leave no entry, hence exactly
        // two records with the user post ahead of Close, which logs as 16 with zero parameters.
        const QList<FakeCall> calls = fakelog::readLogFile();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0), (FakeCall{QStringLiteral("post"), {"1024", "40011", "5"}}));
        QCOMPARE(calls.at(1), (FakeCall{QStringLiteral("post"), {"16", "0", "0"}}));
    }
};

KYR_TEST_MAIN_CORE(MessageBusTest)
#include "tst_messagebus.moc"
