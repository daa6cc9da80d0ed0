/*
 * Runs the built Package and Unpackage programs as child processes against temporary data roots,
 * then checks their printed lines, exit codes and the files they leave. runProgram gives each run
 * its own KYR_HOME, a fake device and an offscreen platform, and collects the non-empty standard
 * output lines into a Run. The two tests that need a session bus skip when none is connected. One
 * of them holds a window name on the bus to stand in for a running program. The other drives
 * restartShell through BusShellControl against a taskbar that gives up its name only after a
 * delay.
 */
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/themes/PackageBytes.h"
#include "themes/BusShellControl.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTimer>

using namespace kyr;
using namespace kyr::test;

namespace {

// Outcome of one run; a timed-out run comes back as a default Run, so exitCode stays -1 and lines
// is empty, and a crash also gives -1.
struct Run
{
    int exitCode = -1;
    QStringList lines;
};

// Runs a built program with its own data root and no display.
Run runProgram(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KYR_HOME", home);
    environment.insert("KYR_DEVICE", "fake");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Dropping DISPLAY keeps the child off any real X display, so only the offscreen platform is
    // left.
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(builtProgram(program), arguments);
    // A run may take up to 60 seconds; on timeout the process is killed and reaped before the
    // empty result is returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    Run run;
    // Only a normal exit reports its code, so a crash cannot pass for exit code 0 or 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // SkipEmptyParts drops the empty piece after the final line feed, so constLast() gives the
    // last printed line rather than an empty string.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

bool haveSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

} // namespace

class PackageProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    // Packs a theme from one data root and unpacks it into another, showing that files more than
    // one folder below a page are left out of the package.
    void batchRoundTripBetweenDataRoots()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString theme = first.filePath("Themes/Aqua");
        QVERIFY(writeFile(theme + "/olm.def", utf16("Disabled\nback.png")));
        QVERIFY(writeFile(theme + "/back.png", QByteArray(2000, 'b')));
        QVERIFY(writeFile(theme + "/Pages/Page 1/1.xlk", "slot"));
        QVERIFY(writeFile(theme + "/Pages/Page 1/Too Deep/x", "left out"));

        // Without olmfolder.path the package goes to User/Interfaces.
        const Run packed = runProgram("Package", {"--batch", theme}, first.path());
        // With no olmfolder.path configured, the package lands in User/Interfaces under the data
        // root and is named after the theme folder.
        const QString packagePath = first.filePath("User/Interfaces/Aqua.olm");
        QCOMPARE(packed.lines.value(0), "Creating " + packagePath);
        QCOMPARE(packed.lines.constLast(), QStringLiteral("Status: OK"));
        QCOMPARE(packed.exitCode, 0);

        // Without themefolder.path the theme is restored under Themes.
        const Run restored = runProgram("Unpackage", {"--batch", packagePath}, second.path());
        QCOMPARE(restored.lines.constLast(), QStringLiteral("Status: OK"));
        QCOMPARE(restored.exitCode, 0);
        QMap<QString, QByteArray> expected = snapshot(theme);
        // Snapshot keys list folders with a trailing slash as well as files, so both the Too Deep
        // folder and its file must be removed from the expected map.
        expected.remove("Pages/Page 1/Too Deep/");
        expected.remove("Pages/Page 1/Too Deep/x");
        QCOMPARE(snapshot(second.filePath("Themes/Aqua")), expected);
    }

    // Checks the configured output and restore folders, the --to override, and the exit codes for
    // a bad package (1) and a missing argument (2).
    void batchHonoursConfiguredFoldersAndFailures()
    {
        QTemporaryDir home;
        QVERIFY(writeFile(home.filePath("Src/olm.def"), utf16("Disabled\nb.png")));
        // Only the first line of olmfolder.path is used as the folder: the package is expected in
        // Out, and the trailing x line is ignored.
        QVERIFY(writeFile(home.filePath("User/Config/olmfolder.path"),
                          utf16(qPrintable(home.filePath("Out") + "\nx"))));
        QVERIFY(
            writeFile(home.filePath("User/Config/themefolder.path"), utf16(qPrintable(home.filePath("In")))));
        QCOMPARE(runProgram("Package", {"--batch", home.filePath("Src")}, home.path()).exitCode, 0);
        QVERIFY(QFile::exists(home.filePath("Out/Src.olm")));
        QCOMPARE(runProgram("Unpackage", {"--batch", home.filePath("Out/Src.olm")}, home.path()).exitCode, 0);
        QVERIFY(QFile::exists(home.filePath("In/Src/olm.def")));

        // "--to" wins over the configured folder; a package that is not one fails.
        QVERIFY(writeFile(home.filePath("junk.olm"), "junk"));
        const Run invalid = runProgram(
            "Unpackage", {"--batch", home.filePath("junk.olm"), "--to", home.filePath("T")}, home.path());
        // An invalid package prints two error lines, the missing file table and then the
        // invalid-file verdict, and nothing else.
        QCOMPARE(invalid.lines, QStringList({"Error: filetable.tbl Not Found", "Error: Invalid OLM File"}));
        QCOMPARE(invalid.exitCode, 1);
        QCOMPARE(runProgram("Unpackage", {"--batch"}, home.path()).exitCode, 2);
    }

    // While another process owns the KYRPackage window, a non-batch Unpackage exits 0 without
    // restoring anything.
    void secondInstanceDoesNothing()
    {
        if (!haveSessionBus())
            QSKIP("needs a session bus (the test script runs the tests under dbus-run-session)");
        TempDataRoot home;
        // The package is well formed and would restore to Themes/T, so the missing folder at the
        // end shows that the run gave way rather than failed.
        QVERIFY(
            writeFile(home.filePath("p.olm"), packageBytes(entry("olm.def", "d"), table("T", {"olm.def"}))));
        WindowEndpoint running;
        QCOMPARE(running.claim("KYRPackage", {}), WindowEndpoint::Claim::Owned);
        // Not in batch mode: the window's program gives way to the one that runs.
        const Run second = runProgram("Unpackage", {home.filePath("p.olm")}, home.path());
        QCOMPARE(second.exitCode, 0);
        QVERIFY(!QFile::exists(home.filePath("Themes/T")));
    }

    // restartShell must wait until the taskbar has actually left the bus before launching the new
    // desktop.
    void restartWaitsForTheShellOnTheBus()
    {
        if (!haveSessionBus())
            QSKIP("needs a session bus (the test script runs the tests under dbus-run-session)");
        TempDataRoot home;
        // The fake log is cleared first, so the recorded list holds only the launch made by this
        // restart.
        fakelog::clear();
        // A taskbar that takes a moment to end after it was asked to.
        WindowEndpoint taskbar;
        WindowHandlers handlers;
        // The close request is answered late: the name is released 200 ms later, and the timer is
        // tied to taskbar, so it cannot fire after the endpoint is gone.
        handlers.post = [&](quint32 msg, qint64, qint64) {
            if (msg == MessageClose)
                QTimer::singleShot(200, &taskbar, [&] { taskbar.release(); });
        };
        QCOMPARE(taskbar.claim("KYRTaskbar", handlers), WindowEndpoint::Claim::Owned);
        BusShellControl shell;
        QVERIFY(!shell.desktopRunning());
        QVERIFY(shell.taskbarRunning());
        QCOMPARE(restartShell(shell), RestartResult::Started);
        QVERIFY(!bus::windowExists("KYRTaskbar"));
        QCOMPARE(fakelog::recorded(),
                 QList<FakeCall>({FakeCall{"launch", {home.path() + "KYR.exe", "SWITCH"}}}));
    }
};

KYR_TEST_MAIN_CORE(PackageProgramsTest)
#include "tst_packageprograms.moc"
