/*
 * Runs the built KYR program as separate processes on the test's private session bus and checks it
 * from outside. The tests cover one desktop per session, library calls that ask the running
 * desktop, the kyr command-line tool, the settings fallback when there is no image, and closing
 * the taskbar when the desktop ends. startDesktop launches the program offscreen with the fake
 * device, and each test waits for desktopAnswers before sending any request. Tests end by sending
 * or posting MessageClose and waiting for the process to exit; launches are read back from the
 * fake log.
 */
#include "library/include/KYRLib.h"

#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QProcess>

#include <memory>

using namespace kyr;

namespace {

// Upper bound for every wait on start-up, on the kyr tool and on process exit.
constexpr int WaitMs = 15000;
// The bus name a running desktop claims; init requires it to be free before each test, so a
// desktop left over from an earlier test fails the next one.
const QString DesktopClass = QStringLiteral("KYRTop");

// Starts the program KYR on the test's bus with the fakes, offscreen, on a 240 x 320 screen.
std::unique_ptr<QProcess> startDesktop(const QStringList &arguments = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KYR_DEVICE"), QStringLiteral("fake"));
    environment.insert(QStringLiteral("KYR_SCREEN"), QStringLiteral("240x320"));
    process->setProcessEnvironment(environment);
    // The child's output goes straight to the test's own output.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // start does not wait; callers then wait through desktopAnswers or finished.
    process->start(test::builtProgram(QStringLiteral("KYR")), arguments);
    return process;
}

// The desktop answers: its name is taken and its handlers are in place.
bool desktopAnswers()
{
    // Retries a synchronous send until it returns 2, and returns false if WaitMs passes first.
    return QTest::qWaitFor([] { return bus::send(DesktopClass, MessageUser, 40008) == 2; }, WaitMs);
}

bool finished(QProcess &process)
{
    // A process that has already exited counts as finished; otherwise this waits up to WaitMs.
    return process.state() == QProcess::NotRunning || process.waitForFinished(WaitMs);
}

QStringList launched()
{
    QStringList programs;
    // Each fake launch record holds the program and its arguments; joining them with spaces gives
    // one string per launch.
    for (const FakeCall &call : fakelog::readLogFile()) {
        if (call.kind == u"launch")
            programs << call.values.join(u' ');
    }
    return programs;
}

QString pathIn(const char16_t *units)
{
    // The size is left at its default, so the buffer is read up to its terminating zero unit.
    return QString::fromUtf16(units);
}

} // namespace

class DesktopProcessesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        // A desktop still running from an earlier test would make every check below ambiguous.
        QVERIFY(!bus::windowExists(DesktopClass));
    }

    void oneDesktopPerSession()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        // SWITCH only keeps start-up events from running; the first desktop still claims KYRTop
        // and starts the taskbar.
        auto first = startDesktop({QStringLiteral("SWITCH")});
        QVERIFY(desktopAnswers());

        // The second desktop finds KYRTop taken and exits normally with code 0, while the first
        // keeps running.
        auto second = startDesktop();
        QVERIFY(finished(*second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(bus::windowExists(DesktopClass));

        QVERIFY(bus::post(DesktopClass, MessageClose));
        QVERIFY(finished(*first));
        QCOMPARE(first->exitCode(), 0);
        QVERIFY(!bus::windowExists(DesktopClass));
        // Only the first desktop got as far as starting the taskbar.
        QCOMPARE(launched(), QStringList{root.path() + "taskbar.exe"});
    }

    void libraryAsksTheRunningDesktop()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        auto desktop = startDesktop();
        QVERIFY(desktopAnswers());

        // KYR_GetKYRFolder fills the buffer and returns the path length in UTF-16 units.
        char16_t buffer[KYR_PATH_UNITS];
        QCOMPARE(KYR_GetKYRFolder(buffer), int(root.path().size()));
        QCOMPARE(pathIn(buffer), root.path());
        QVERIFY(KYR_GetThemeFolder(buffer) > 0);
        QCOMPARE(pathIn(buffer), root.filePath(QStringLiteral("Themes/Test/Desk")));
        QVERIFY(KYR_GetThemeRootFolder(buffer) > 0);
        QCOMPARE(pathIn(buffer), root.filePath(QStringLiteral("Themes/Test")));
        // The call returns 1, keeps the size field as passed and fills major, minor, build and
        // fourth with 2, 40, 1, 0.
        KYR_VersionInfo version{123, 0, 0, 0, 99};
        QCOMPARE(KYR_GetVersionEx(&version), 1);
        QCOMPARE(version.size, 123u);
        QCOMPARE(version.major, 2u);
        QCOMPARE(version.minor, 40u);
        QCOMPARE(version.build, 1u);
        QCOMPARE(version.fourth, 0u);
        QVERIFY(KYR_WindowHandle() != 0);

        QVERIFY(bus::post(DesktopClass, MessageClose));
        QVERIFY(finished(*desktop));
        // Once the desktop has exited, the window handle reads 0.
        QCOMPARE(KYR_WindowHandle(), KYR_WindowId(0));
    }

    // The relays and the kyr command reach the real program: names for its codes, page and layer packed.
    void relaysAndNamesReachTheProgram()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        auto desktop = startDesktop({QStringLiteral("SWITCH")});
        QVERIFY(desktopAnswers());
        // Runs the kyr tool and returns its trimmed standard output, or "failed" on timeout or a
        // nonzero exit code.
        const auto kyr = [](const QStringList &arguments) {
            QProcess command;
            command.start(test::builtProgram(QStringLiteral("kyr")), arguments);
            if (!command.waitForFinished(WaitMs) || command.exitCode() != 0)
                return QStringLiteral("failed");
            return QString::fromUtf8(command.readAllStandardOutput()).trimmed();
        };

        QCOMPARE(KYR_GetPage(), 1);
        // Page 1 with layer 2 stays on the same page and only changes the layer.
        QCOMPARE(KYR_ChangePageLayer(1, 2), 0);
        QCOMPARE(KYR_GetLayer(), 2);
        QCOMPARE(kyr({"layer"}), QStringLiteral("2"));
        QCOMPARE(kyr({"layer", "3"}), QString());
        QCOMPARE(KYR_GetLayer(), 3);
        // "page 1 0" prints nothing and sets the layer back to 0.
        QCOMPARE(kyr({"page", "1", "0"}), QString());
        QCOMPARE(kyr({"page"}), QStringLiteral("1"));
        QCOMPARE(KYR_GetLayer(), 0);
        QCOMPARE(kyr({"refresh"}), QString());
        QCOMPARE(kyr({"version-minor"}), QStringLiteral("40"));
        QCOMPARE(kyr({"inbox"}), QStringLiteral("-1"));
        QCOMPARE(kyr({"theme-folder"}), root.filePath(QStringLiteral("Themes/Test/Desk")));
        // An unknown name makes kyr exit with a nonzero code.
        QCOMPARE(kyr({"no-such-name"}), QStringLiteral("failed"));
        QCOMPARE(KYR_MoveSlot(70), 0);

        QVERIFY(bus::post(DesktopClass, MessageClose));
        QVERIFY(finished(*desktop));
        // With the desktop gone, KYR_GetPage reads 0 and kyr page fails.
        QCOMPARE(KYR_GetPage(), 0);
        QCOMPARE(kyr({"page"}), QStringLiteral("failed"));
    }

    void withoutDesktopImageSettingsStarts()
    {
        test::TempDataRoot root;
        // Only a config naming an image that does not exist is written, with no theme. The program
        // exits normally, launches settings.exe and never claims KYRTop.
        QVERIFY(root.writeUtf16(QStringLiteral("User/Config/desktop240.dat"),
                                QStringLiteral("%sThemes/None.png")));
        auto desktop = startDesktop();
        QVERIFY(finished(*desktop));
        QCOMPARE(desktop->exitStatus(), QProcess::NormalExit);
        QCOMPARE(desktop->exitCode(), 0);
        QCOMPARE(launched(), QStringList{root.path() + "settings.exe"});
        QVERIFY(!bus::windowExists(DesktopClass));
    }

    void endingClosesTheTaskbar()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        WindowEndpoint taskbar;
        QList<quint32> posted;
        WindowHandlers handlers;
        handlers.post = [&](quint32 msg, qint64, qint64) { posted << msg; };
        // The test owns KYRTaskbar before the desktop starts, so the desktop's Close to the
        // taskbar reaches this handler.
        QCOMPARE(taskbar.claim(QStringLiteral("KYRTaskbar"), handlers), WindowEndpoint::Claim::Owned);

        auto desktop = startDesktop();
        QVERIFY(desktopAnswers());
        // Nothing is posted to the taskbar during start-up.
        QVERIFY(posted.isEmpty());
        // A theme switch sends Close and waits: the desktop answers at once and then ends.
        QCOMPARE(bus::send(DesktopClass, MessageClose), 0);
        QVERIFY(finished(*desktop));
        // The post arrives asynchronously after the desktop has exited, so the check retries.
        QTRY_COMPARE(posted, QList<quint32>{MessageClose});
    }
};

KYR_TEST_MAIN(DesktopProcessesTest)
#include "tst_desktop_processes.moc"
