/*
 * Tests the event runner end to end with real processes: beacon run once for an event, beacon
 * --watch as a long-lived runner window, and the kyr sync hook. Each test creates its data root
 * before starting a test desktop, so the desktop and runner record launches and desktop sends into
 * the test's fake log. runnerCalls reads that log back in order. init requires that no desktop
 * window is left over, and cleanup closes the desktop and waits for the runner window to go, so no
 * test meets another's processes.
 */
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/DesktopEvents.h"
#include "events/RunnerProtocol.h"
#include "events/model/EventFiles.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/events/FakeSystemBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QProcess>

#include <memory>

using namespace kyr;
using namespace kyr::events;

namespace {

constexpr int WaitMs = 15000;
const QString WakeupFolder = QStringLiteral("Event Manager/AppRunAfterWakeup/");
const QString SyncFolder = QStringLiteral("Event Manager/AppRunAfterSync/");
const QString DesktopClass = QString::fromUtf16(DesktopWindowClass);
const QString Runner = QString::fromUtf16(RunnerClass);

// The caller passes the full program path and, for the watcher, an environment that can point it
// at a fake system bus.
std::unique_ptr<QProcess>
startProcess(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    return process;
}

bool finished(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(WaitMs);
}

// What the runner's processes did: their launches and what the desktop was sent, in order.
QStringList runnerCalls()
{
    QStringList calls;
    for (const FakeCall &call : fakelog::readLogFile()) {
        // Keeps only launch and desktop-send entries, each joined as "kind:value|value", so a
        // whole run compares as one string list.
        if (call.kind == u"launch" || call.kind == u"desktop-send")
            calls << call.kind + u':' + call.values.join(u'|');
    }
    return calls;
}

QString pageSend(int page, int layer)
{
    // Builds the log line for a page action: MessageUser, DesktopChangePageLayer, then page and
    // layer packed into one value by protocol::packPageLayer.
    return QStringLiteral("desktop-send:%1|%2|%3")
        .arg(MessageUser)
        .arg(DesktopChangePageLayer)
        .arg(protocol::packPageLayer(page, layer));
}

// Two actions that run and two that do not, for an event's folder.
bool writeActions(const test::TempDataRoot &root, const QString &folder)
{
    // a.event names an existing script and b.event page 3 layer 1; c.event names a script that is
    // never written and d.event "Virtual Page 0". The tests expect calls only from a and b.
    return root.writeBytes("bin/first.sh", "#!/bin/sh\n") &&
           root.writeUtf16(folder + "a.event", root.filePath("bin/first.sh")) &&
           root.writeUtf16(folder + "b.event", "Virtual Page 3,1") &&
           root.writeUtf16(folder + "c.event", root.filePath("bin/missing.sh")) &&
           root.writeUtf16(folder + "d.event", "Virtual Page 0");
}

} // namespace

class EventRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (the tests run under dbus-run-session)");
        // A desktop left over from an earlier test would receive the bus messages meant for this
        // one.
        QVERIFY(!bus::windowExists(DesktopClass));
    }

    void cleanup()
    {
        if (m_desktop) {
            bus::post(DesktopClass, MessageClose);
            QVERIFY(finished(*m_desktop));
        }
        m_desktop.reset();
        // Waits until the watcher's runner window is gone, so a later test does not find a stale
        // runner.
        QVERIFY(QTest::qWaitFor([] { return !bus::windowExists(Runner); }, WaitMs));
    }

    // beacon runs the event's actions in name order: files are started with its command line, pages
    // go to the desktop; actions that fail keep their files and are marked.
    void beaconRunsAnEventsActions()
    {
        test::TempDataRoot root;
        QVERIFY(startDesktop());
        QVERIFY(writeActions(root, WakeupFolder));
        auto beacon = startProcess(test::builtProgram("beacon"), {"appRunAfterWakeup", "now"});
        QVERIFY(finished(*beacon));
        QCOMPARE(beacon->exitCode(), 0);
        // Exactly two calls, in name order. The launch passes beacon's own arguments after the
        // script path, and b sends page 3 layer 1. c and d add nothing.
        QCOMPARE(runnerCalls(),
                 QStringList(
                     {"launch:" + root.filePath("bin/first.sh") + "|appRunAfterWakeup|now", pageSend(3, 1)}));
        // No event file is removed by running it, whether its action ran or failed.
        for (const char *name : {"a", "b", "c", "d"})
            QVERIFY(QFile::exists(root.filePath(WakeupFolder + name + ".event")));
        QVERIFY(!failureReason(root.filePath(WakeupFolder + "a.event")));
        QVERIFY(failureReason(root.filePath(WakeupFolder + "c.event")));
        QVERIFY(failureReason(root.filePath(WakeupFolder + "d.event")));
    }

    void beaconWithoutADesktopRunsNothing()
    {
        test::TempDataRoot root;
        QVERIFY(startDesktop());
        QVERIFY(writeActions(root, WakeupFolder));
        // The desktop is closed before beacon runs, so beacon finds no desktop, exits with 0 and
        // logs nothing.
        bus::post(DesktopClass, MessageClose);
        QVERIFY(finished(*m_desktop));
        m_desktop.reset();
        auto beacon = startProcess(test::builtProgram("beacon"), {"AppRunAfterWakeup"});
        QVERIFY(finished(*beacon));
        QCOMPARE(beacon->exitCode(), 0);
        QVERIFY(runnerCalls().isEmpty());
    }

    // The whole road: the desktop registers the runner, the machine wakes, the actions run.
    void wakeUpRunsTheActions()
    {
        test::TempDataRoot root;
        QVERIFY(startDesktop());
        test::FakeSystemBus systemBus;
        QVERIFY(systemBus.isValid());
        QVERIFY(writeActions(root, WakeupFolder));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address());
        auto watcher = startProcess(test::builtProgram("beacon"), {"--watch"}, environment);
        QVERIFY(QTest::qWaitFor([] { return bus::windowExists(Runner); }, WaitMs));
        // The runner publishes the names of the events it watches; so far only wakeup actions
        // exist.
        QCOMPARE(bus::text(Runner, RunnerWatchedEvents), QString("AppRunAfterWakeup"));

        // Going to sleep must not run wakeup actions. The 300 ms pause gives any such run time to
        // reach the log before the check.
        QVERIFY(systemBus.prepareForSleep(true));
        QTest::qWait(300);
        QVERIFY(runnerCalls().isEmpty());
        QVERIFY(systemBus.prepareForSleep(false));
        // Run by the watcher, the launch gets only the event name as its argument, not beacon's
        // command line.
        const QStringList expected{"launch:" + root.filePath("bin/first.sh") + "|AppRunAfterWakeup",
                                   pageSend(3, 1)};
        QVERIFY(QTest::qWaitFor([&expected] { return runnerCalls() == expected; }, WaitMs));

        // A second start of the watcher only makes the running one look again.
        EventRunnerRegistration registration(root.path());
        // A sync action written after the watcher started is seen only once registration runs
        // again. The watched list then holds both names, separated by a space.
        QVERIFY(root.writeUtf16(SyncFolder + "s.event", root.filePath("bin/first.sh")));
        registration.registerRunner();
        QVERIFY(QTest::qWaitFor(
            [] { return bus::text(Runner, RunnerWatchedEvents) == u"AppRunAfterWakeup AppRunAfterSync"; },
            WaitMs));

        // The sync hook ("kyr event sync") runs the sync actions.
        auto hook = startProcess(test::builtProgram("kyr"), {"event", "sync"});
        QVERIFY(finished(*hook));
        QCOMPARE(hook->exitCode(), 0);
        const QString syncLaunch = "launch:" + root.filePath("bin/first.sh") + "|AppRunAfterSync";
        QVERIFY(QTest::qWaitFor([&syncLaunch] { return runnerCalls().contains(syncLaunch); }, WaitMs));

        // Without actions left, registering again ends the watcher.
        for (const QString &path : eventFiles(root.path(), Wakeup) + eventFiles(root.path(), SyncEnd))
            QVERIFY(QFile::remove(path));
        registration.registerRunner();
        QVERIFY(finished(*watcher));
        QCOMPARE(watcher->exitCode(), 0);
    }

    void theWatcherEndsWithTheDesktop()
    {
        test::TempDataRoot root;
        QVERIFY(startDesktop());
        QVERIFY(writeActions(root, WakeupFolder));
        auto watcher = startProcess(test::builtProgram("beacon"), {"--watch"});
        QVERIFY(QTest::qWaitFor([] { return bus::windowExists(Runner); }, WaitMs));
        // Closing the desktop must end both the watcher and the desktop process.
        bus::post(DesktopClass, MessageClose);
        QVERIFY(finished(*watcher));
        QVERIFY(finished(*m_desktop));
        m_desktop.reset();

        // And it does not start without one.
        watcher = startProcess(test::builtProgram("beacon"), {"--watch"});
        QVERIFY(finished(*watcher));
        QCOMPARE(watcher->exitCode(), 0);
    }

    void unregisteringEndsTheWatcher()
    {
        test::TempDataRoot root;
        QVERIFY(startDesktop());
        QVERIFY(writeActions(root, WakeupFolder));
        auto watcher = startProcess(test::builtProgram("beacon"), {"--watch"});
        QVERIFY(QTest::qWaitFor([] { return bus::windowExists(Runner); }, WaitMs));
        EventRunnerRegistration(root.path()).unregisterRunner();
        QVERIFY(finished(*watcher));
        QCOMPARE(watcher->exitCode(), 0);
    }

private:
    // Started after the test's data root, so that it records into the test's fake log.
    bool startDesktop()
    {
        // The test desktop is a helper program built next to this test binary.
        m_desktop = startProcess(QCoreApplication::applicationDirPath() + "/kyr_events_test_desktop", {});
        return QTest::qWaitFor([] { return bus::windowExists(DesktopClass); }, WaitMs);
    }

    // The current test's desktop process, or null when none runs; cleanup closes it.
    std::unique_ptr<QProcess> m_desktop;
};

KYR_TEST_MAIN(EventRunnerTest)
#include "tst_eventrunner.moc"
