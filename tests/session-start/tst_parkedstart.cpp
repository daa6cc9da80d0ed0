// The taskbar started parked by the desktop: the stream between a starter and its parked program, then the
// real desktop and taskbar on a private Xvfb.
#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/ParkedSpawn.h"
#include "platform/ProgramStart.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/taskbar/X11Fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int Width = 240;
constexpr int Height = 320;
constexpr int StartTimeoutMs = 30000;

// A parked program that writes how many bytes its stream gave before it ended ("1" once let go, "0" when
// the stream ended) and the arguments it was started with, into "seen" beside it.
const char ProbeScript[] = "#!/bin/sh\n"
                           "dir=$(dirname \"$0\")\n"
                           "count=$(head -c 1 <&3 | wc -c)\n"
                           "echo \"$count $*\" > \"$dir/seen.part\" && mv \"$dir/seen.part\" \"$dir/seen\"\n";

struct ReportLine
{
    QString program;
    QString step;
    qint64 pid = 0;
};

QList<ReportLine> readReport(const QString &path)
{
    QList<ReportLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 5)
            lines.append(
                {QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[3].toLongLong()});
    }
    return lines;
}

// The process ids of the program that reported the step.
QList<qint64> pidsAt(const QList<ReportLine> &report, const QString &program, const QString &step)
{
    QList<qint64> pids;
    for (const ReportLine &line : report) {
        if (line.program == program && line.step == step)
            pids << line.pid;
    }
    return pids;
}

bool processGone(qint64 pid)
{
    // A zombie counts as gone: it has ended, only its parent has not yet looked.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end < 0 || text.mid(end + 2, 1) == "Z";
}

// Writes the probe program into folder.
bool writeProbe(const QTemporaryDir &folder)
{
    QFile probe(folder.filePath(QStringLiteral("probe")));
    return probe.open(QIODevice::WriteOnly) && probe.write(ProbeScript) == qint64(sizeof ProbeScript - 1) &&
           probe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString readSeen(const QTemporaryDir &folder)
{
    QFile result(folder.filePath(QStringLiteral("seen")));
    return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()).simplified() : QString();
}

} // namespace

class ParkedStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_programFolder = qgetenv("KYR_PROGRAM_DIR"); }
    void init() { qunsetenv("KYR_FAKE_STARTS_SHELL"); }
    void cleanup()
    {
        qunsetenv("KYR_FAKE_STARTS_SHELL");
        qputenv("KYR_PROGRAM_DIR", m_programFolder);
    }

    // What the parked program sees of its starter: one byte once let go, the end of the stream when it is
    // dismissed or its starter's end goes away; either way it is reaped.
    void stream_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("seen");
        QTest::newRow("released") << "release"
                                  << "1 --parked";
        QTest::newRow("dismissed") << "dismiss"
                                   << "0 --parked";
        QTest::newRow("starter's end dropped") << "drop"
                                               << "0 --parked";
    }

    void stream()
    {
        QFETCH(QString, action);
        QFETCH(QString, seen);
        TempDataRoot root;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(writeProbe(folder));
        qputenv("KYR_PROGRAM_DIR", folder.path().toLocal8Bit());
        qputenv("KYR_FAKE_STARTS_SHELL", "1");

        std::optional<ParkedStart> parked = ParkedStart::spawn("probe");
        QVERIFY(parked->isParked());
        const pid_t pid = parked->pid();
        QVERIFY(pid > 0);
        // Parked: it waits and has seen nothing.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("seen"))));
        if (action == u"release")
            QVERIFY(parked->release(root.path() + QStringLiteral("probe.exe")));
        else if (action == u"dismiss")
            parked->dismiss();
        else
            parked.reset();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(QStringLiteral("seen"))), 10000);
        QCOMPARE(readSeen(folder), seen);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 10000);
        // The fake device records the start as the launcher records one, and only once it was let go.
        const QStringList launches =
            action == u"release" ? QStringList{root.path() + "probe.exe"} : QStringList();
        QCOMPARE(loggedLaunchedPrograms(), launches);
        if (parked) {
            QVERIFY(!parked->isParked());
            QVERIFY(!parked->release(root.path() + QStringLiteral("probe.exe")));
        }
    }

    // With the fake device, nothing is spawned unless the shell's programs are to start each other: the
    // starter then starts the program through the launcher, which records it.
    void recordingDeviceSpawnsNothing()
    {
        QTemporaryDir folder;
        qputenv("KYR_PROGRAM_DIR", folder.path().toLocal8Bit());
        const ParkedStart parked = ParkedStart::spawn("probe");
        QVERIFY(!parked.isParked());
        QCOMPARE(parked.pid(), pid_t(0));
    }

    // A starter spawns the program parked and hands it over across its exec; the program that takes it over
    // lets it go. What names no stream of this process's own parked child is not taken (the program then
    // spawns its own, or, with the recording device, none), and the name never stays in the environment.
    void handOver_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("taken");
        QTest::newRow("handed over") << "" << true;
        QTest::newRow("nothing named") << "none" << false;
        QTest::newRow("not two numbers") << "garbage" << false;
        QTest::newRow("not a stream") << "file" << false;
        QTest::newRow("not this process's child") << "stranger" << false;
    }

    void handOver()
    {
        QFETCH(QString, named);
        QFETCH(bool, taken);
        TempDataRoot root;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(writeProbe(folder));
        const QByteArray programFolder = folder.path().toLocal8Bit() + '/';
        parked::Spawned spawned = parked::spawn(programFolder.constData(), "probe");
        QVERIFY(spawned.stream >= 0);
        const pid_t pid = spawned.pid;
        QVERIFY(parked::handOver(spawned));
        QCOMPARE(::fcntl(spawned.stream, F_GETFD) & FD_CLOEXEC, 0); // kept across the exec
        QFile file(folder.filePath(QStringLiteral("probe")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (named == u"none")
            qunsetenv("KYR_PARKED_STREAM");
        else if (named == u"garbage")
            qputenv("KYR_PARKED_STREAM", "3x 12");
        else if (named == u"file")
            qputenv("KYR_PARKED_STREAM", QByteArray::number(file.handle()) + ' ' + QByteArray::number(pid));
        else if (named == u"stranger")
            qputenv("KYR_PARKED_STREAM", QByteArray::number(spawned.stream) + " 1");

        ParkedStart parked = ParkedStart::takeOverOrSpawn("probe");
        QVERIFY(!qEnvironmentVariableIsSet("KYR_PARKED_STREAM"));
        QCOMPARE(parked.isParked(), taken);
        if (taken) {
            QCOMPARE(parked.pid(), pid);
            QVERIFY(::fcntl(spawned.stream, F_GETFD) & FD_CLOEXEC); // nothing started later inherits it
            QVERIFY(parked.release(root.path() + QStringLiteral("probe.exe")));
        } else {
            ::close(spawned.stream); // the test's own end: the probe ends
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(QStringLiteral("seen"))), 10000);
        QCOMPARE(readSeen(folder), taken ? QStringLiteral("1 --parked") : QStringLiteral("0 --parked"));
        if (!taken)
            QVERIFY(::waitpid(pid, nullptr, 0) == pid);
    }

    // The whole session on a display: the taskbar the desktop spawned parked shows once it is let go, as the
    // one and only taskbar; a second desktop ends at once and its parked taskbar ends unseen; when the
    // first desktop ends, its taskbar ends with it.
    void sessionOnADisplay()
    {
        PrivateDisplay display;
        if (!display.start(Width, Height))
            QSKIP("no Xvfb to run on");
        TempDataRoot root;
        QVERIFY(seedDataRoot(root.path(), programFolderForTests() + QStringLiteral("data")));
        QProcessEnvironment environment = displayEnvironment(display.name(), root.path());
        const QString report = root.filePath(QStringLiteral("start-report.txt"));
        environment.insert(QStringLiteral("KYR_START_REPORT"), report);
        environment.insert(QStringLiteral("KYR_FAKE_STARTS_SHELL"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        const QString taskbarClass = QString::fromUtf16(programs::TaskbarClass);
        const QString desktopClass = QString::fromUtf16(programs::DesktopClass);
        const QString taskbar = QStringLiteral("taskbar");

        OwnedProcess desktop;
        desktop.setProcessEnvironment(environment);
        desktop.start(builtProgram(QStringLiteral("KYR")), {});
        QVERIFY(desktop.waitForStarted());
        std::vector<xcb_window_t> bars;
        QTRY_VERIFY_WITH_TIMEOUT((bars = display.windowsTitled("Taskbar")).size() == 1 &&
                                     display.viewable(bars.front()),
                                 StartTimeoutMs);
        QVERIFY(bus::windowExists(taskbarClass));
        const QList<ReportLine> first = readReport(report);
        const QList<qint64> parkedTaskbar = pidsAt(first, taskbar, QStringLiteral("started"));
        QCOMPARE(parkedTaskbar.size(), 1);
        // It was the parked one that was let go: no second start.
        QCOMPARE(pidsAt(first, taskbar, QStringLiteral("released")), parkedTaskbar);
        QCOMPARE(loggedLaunchedPrograms(), QStringList{root.path() + "taskbar.exe"});
        // The desktop, started through its starter, still shows as KYR (the taskbar knows it by that).
        const auto desktopClassShown = [&display] {
            const std::vector<xcb_window_t> windows = display.windowsTitled("KYR");
            return std::any_of(windows.begin(), windows.end(), [&display](xcb_window_t window) {
                return display.text(window, XCB_ATOM_WM_CLASS) == QByteArray("KYR\0KYR\0", 8);
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(desktopClassShown(), StartTimeoutMs);

        OwnedProcess second;
        second.setProcessEnvironment(environment);
        // Its taskbar writes on the output it inherits after it has ended: not into a closed pipe.
        second.setStandardOutputFile(QProcess::nullDevice());
        second.setStandardErrorFile(QProcess::nullDevice());
        second.start(builtProgram(QStringLiteral("KYR")), {});
        QVERIFY(second.waitForFinished(StartTimeoutMs));
        QCOMPARE(second.exitCode(), 0);
        QList<qint64> secondTaskbar;
        QTRY_VERIFY_WITH_TIMEOUT(
            (secondTaskbar = pidsAt(readReport(report), taskbar, QStringLiteral("started"))).size() == 2,
            StartTimeoutMs);
        secondTaskbar.removeAll(parkedTaskbar.front());
        QCOMPARE(secondTaskbar.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(secondTaskbar.front()), StartTimeoutMs);
        QCOMPARE(pidsAt(readReport(report), taskbar, QStringLiteral("released")), parkedTaskbar);
        QCOMPARE(display.windowsTitled("Taskbar").size(), size_t(1));
        QCOMPARE(loggedLaunchedPrograms(), QStringList{root.path() + "taskbar.exe"});

        QVERIFY(bus::post(desktopClass, MessageClose));
        QVERIFY(desktop.waitForFinished(StartTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(processGone(parkedTaskbar.front()), StartTimeoutMs);
        QTRY_VERIFY(!bus::windowExists(taskbarClass));
    }

private:
    QByteArray m_programFolder;
};

KYR_TEST_MAIN(ParkedStartTest)
#include "tst_parkedstart.moc"
