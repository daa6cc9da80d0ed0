// Two launcher processes on the test's private bus: the second start hands its folder to the first and
// ends; without a desktop the launcher does not start. The test process plays the desktop, answering the
// folder questions the launcher asks at start-up.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "launcher/LauncherInstance.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>

using namespace kyr;

namespace {

// Upper bound for each polled wait on a child launcher starting, answering or exiting; the QTRY
// macros return as soon as the condition holds.
constexpr int StartTimeoutMs = 60000;

// The launcher's window class on the bus. Tests look it up to see whether a launcher runs and post
// messages to it.
const QString LauncherClass = QStringLiteral("KYRNav");

} // namespace

class TestLauncherInstance : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case, so both tests share one root. initTestCase fills it with the
    // theme folder, A and "B c".
    test::TempDataRoot m_root;
    WindowEndpoint m_desktop;

    QString theme() const { return m_root.filePath(QStringLiteral("Themes/Test/Test")); }

    // The offscreen platform lets the launcher run without a display. KYR_HOME points it at the
    // test root, and an empty folder passes no argument at all.
    void start(QProcess &process, const QString &folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KYR_HOME"), m_root.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(test::builtProgram(QStringLiteral("KYRLauncher")),
                      folder.isEmpty() ? QStringList() : QStringList{folder});
        QVERIFY(process.waitForStarted());
    }

    // Closing goes through a bus message rather than a kill, so the caller can still check a
    // normal exit code.
    void finish(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        bus::post(LauncherClass, MessageClose);
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, StartTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(theme()));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("A"))));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("B c"))));
    }

    // Runs before the test that claims KYRTop, so no desktop answers. The launcher must exit with
    // code 1 and never register its window.
    void withoutADesktopTheLauncherDoesNotStart()
    {
        QProcess launcher;
        start(launcher, m_root.filePath(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(launcher.state() == QProcess::NotRunning, StartTimeoutMs);
        QCOMPARE(launcher.exitCode(), 1);
        QVERIFY(!bus::windowExists(LauncherClass));
    }

    void aSecondStartHandsItsFolderToTheFirst()
    {
        WindowHandlers handlers;
        // Answers the three folder questions asked at start-up. The theme root is the theme
        // folder's parent, Themes/Test; any other code gets an empty answer.
        handlers.text = [this](quint32 code) -> QString {
            switch (code) {
            case DesktopThemeFolder:
                return theme();
            case DesktopThemeRootFolder:
                return QFileInfo(theme()).absolutePath();
            case DesktopInstallationFolder:
                return m_root.path();
            default:
                return {};
            }
        };
        // Owning KYRTop is what makes this process the desktop the launcher looks for.
        QCOMPARE(m_desktop.claim(QStringLiteral("KYRTop"), handlers), WindowEndpoint::Claim::Owned);

        QProcess first;
        start(first, m_root.filePath(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(bus::windowExists(LauncherClass), StartTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(bus::text(LauncherClass, LauncherCurrentFolderText),
                                  m_root.filePath(QStringLiteral("A")), StartTimeoutMs);

        QProcess second;
        // "B c" has a space, so the folder must reach the first launcher whole. The second process
        // ends normally with 0, and the first, still running, shows the new folder.
        start(second, m_root.filePath(QStringLiteral("B c")));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, StartTimeoutMs);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(bus::text(LauncherClass, LauncherCurrentFolderText),
                                  m_root.filePath(QStringLiteral("B c")), StartTimeoutMs);
        QCOMPARE(first.state(), QProcess::Running);

        finish(first);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!bus::windowExists(LauncherClass));
        // Frees KYRTop again once the launcher has gone.
        m_desktop.release();
    }
};

KYR_TEST_MAIN(TestLauncherInstance)
#include "tst_launcher_instance.moc"
