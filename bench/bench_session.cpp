// kyr-bench-session: the whole session's start, from starting the desktop program to the moment both the
// desktop's and the taskbar's first frames are drawn, against a minimal Qt window started the same way, in
// the same run, taken in turns; and, for comparison, two minimal windows started side by side (what any two
// programs starting together cost on the machine it runs on). The desktop is the program KYR of this
// build, which starts the taskbar program as it does in use; both run on the X display this benchmark is
// given, with the fake device, on a data root seeded with the default theme in a temporary folder. The
// programs say when they have drawn through their start report (KYR_START_REPORT, platform/ProgramStart.h).
// Run it by hand on a private Xvfb and a private bus, at each screen size the default theme has:
//
//   . scripts/lib.sh; kyr_start_xvfb 240x320
//   dbus-run-session -- build/bench/bin/kyr-bench-session [--rounds N]
//   kyr_stop_xvfb
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/MessageBus.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace kyr;

namespace {

constexpr int DefaultRounds = 10;
constexpr double Goal = 1.5;
constexpr int DrawnTimeoutMs = 30000;
constexpr int EndTimeoutMs = 10000;
constexpr int PollMs = 2;
// A start keeps only pictures whose files were left alone for a second before it (a theme is installed
// long before it is started; this one was seeded moments ago).
constexpr int SettleMs = 1100;
const QString WindowName = QStringLiteral("window");
const QString SecondWindowName = QStringLiteral("second-window");
const QString DesktopName = QStringLiteral("KYR");
const QString TaskbarName = QStringLiteral("taskbar");
const QString Drawn = QStringLiteral("drawn");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// --- The minimal window, a child of this benchmark ------------------------------------------------------

class MinimalWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 40, 90));
    }
};

// Reports the window's first paint as the programs do, then quits.
class QuitAfterFirstFrame : public QObject
{
public:
    explicit QuitAfterFirstFrame(const QString &name) : m_name(name) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done)
            return false;
        m_done = true;
        watched->event(event);
        reportStartStep(m_name, Drawn);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }

private:
    QString m_name;
    bool m_done = false;
};

int runWindow(QApplication &app, const QString &name)
{
    reportStartStep(name, QStringLiteral("started"));
    MinimalWindow window;
    QuitAfterFirstFrame report(name);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.installEventFilter(&report);
    window.show();
    return app.exec();
}

// A second minimal window started at exec, before this one loads anything more, as the desktop's starter
// starts the taskbar: the pair shows what any two programs starting side by side cost on this machine.
pid_t startSecondWindow()
{
    char self[] = "/proc/self/exe";
    char window[] = "--window";
    char second[] = "--second";
    char *arguments[] = {self, window, second, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, self, nullptr, nullptr, arguments, environ) != 0)
        qFatal("the second window could not be started");
    return pid;
}

int windowMain(int argc, char **argv)
{
    const QByteArray role = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    const pid_t second = role == "--pair" ? startSecondWindow() : -1;
    int code = 0;
    {
        QApplication app(argc, argv);
        code = runWindow(app, role == "--second" ? SecondWindowName : WindowName);
    }
    if (second > 0 && ::waitpid(second, nullptr, 0) != second)
        code = 1;
    return code;
}

// --- The report -----------------------------------------------------------------------------------------

struct Step
{
    QString program;
    QString step;
    qint64 ns = 0;
    qint64 pid = 0;
    qint64 cpuNs = 0; // the CPU time the process had used by then
};

std::vector<Step> readReport(const QString &path)
{
    std::vector<Step> steps;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return steps;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 5)
            continue;
        steps.push_back(Step{QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toLongLong(),
                             parts[3].toLongLong(), parts[4].toLongLong()});
    }
    return steps;
}

std::optional<Step> findStep(const std::vector<Step> &steps, const QString &program, const QString &step)
{
    for (const Step &s : steps) {
        if (s.program == program && s.step == step)
            return s;
    }
    return std::nullopt;
}

// Waits until the report holds every one of the programs' "drawn" step, or the child ends, or time is up.
std::vector<Step> waitForDrawn(const QString &path, const QStringList &programs, QProcess &child)
{
    const QDeadlineTimer deadline(DrawnTimeoutMs);
    while (!deadline.hasExpired()) {
        std::vector<Step> steps = readReport(path);
        const bool all = std::all_of(programs.begin(), programs.end(), [&](const QString &program) {
            return findStep(steps, program, Drawn).has_value();
        });
        if (all)
            return steps;
        if (child.state() == QProcess::NotRunning)
            break;
        child.waitForFinished(PollMs);
    }
    qFatal("%s did not draw; see the report %s", qPrintable(programs.join(u", ")), qPrintable(path));
}

// --- One start ------------------------------------------------------------------------------------------

class Run
{
public:
    explicit Run(const QString &root) : m_root(root)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("KYR_HOME"), root + u'/');
        m_environment.insert(QStringLiteral("KYR_DEVICE"), QStringLiteral("fake"));
        // The shell's own programs start each other for real (the desktop starts the taskbar); everything
        // else the fake device only records, in the temporary folder.
        m_environment.insert(QStringLiteral("KYR_FAKE_STARTS_SHELL"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("KYR_FAKE_LOG"), root + QStringLiteral("/fake.log"));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.remove(QStringLiteral("KYR_SCREEN"));
        m_environment.remove(QStringLiteral("KYR_PROGRAM_DIR"));
    }

    QString program(const QString &name) const
    {
        return QCoreApplication::applicationDirPath() + u'/' + name;
    }

    // Starts a program with a fresh report and returns when every one of `programs` has drawn.
    std::vector<Step> start(const QString &path, const QStringList &arguments, const QStringList &programs,
                            qint64 *started)
    {
        const QString report = m_root + QStringLiteral("/start-report.txt");
        QFile::remove(report);
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("KYR_START_REPORT"), report);
        m_child.setProcessEnvironment(environment);
        m_child.setStandardOutputFile(QProcess::nullDevice());
        m_child.setStandardErrorFile(m_root + QStringLiteral("/programs.log"), QIODevice::Append);
        *started = monotonicNs();
        m_child.start(path, arguments);
        if (!m_child.waitForStarted(DrawnTimeoutMs))
            qFatal("%s did not start", qPrintable(path));
        return waitForDrawn(report, programs, m_child);
    }

    int runCommand(const QStringList &arguments)
    {
        QProcess command;
        command.setProcessEnvironment(m_environment);
        command.setProcessChannelMode(QProcess::ForwardedChannels);
        command.start(program(QStringLiteral("kyr")), arguments);
        return command.waitForFinished(DrawnTimeoutMs) ? command.exitCode() : -1;
    }

    // Waits for the child to end by itself (the minimal window).
    void finishWindow()
    {
        if (!m_child.waitForFinished(EndTimeoutMs) || m_child.exitCode() != 0)
            qFatal("the minimal window did not end");
    }

    // Asks the desktop to close (it closes the taskbar) and waits until both have ended; what is left after
    // a while is ended by its process id.
    void endSession(qint64 taskbarPid)
    {
        // The benchmark's own bus connection talks to the same bus as the programs.
        (void)bus::post(QString::fromUtf16(DesktopWindowClass), MessageClose, 0, 0);
        if (!m_child.waitForFinished(EndTimeoutMs)) {
            out() << "  (the desktop did not end when asked: ended by its process id)\n";
            m_child.terminate();
            if (!m_child.waitForFinished(EndTimeoutMs)) {
                m_child.kill();
                m_child.waitForFinished(EndTimeoutMs);
            }
        }
        if (taskbarPid > 0)
            endTaskbar(pid_t(taskbarPid));
        // The next session claims the same bus names.
        const QDeadlineTimer deadline(EndTimeoutMs);
        while ((bus::windowExists(QString::fromUtf16(DesktopWindowClass)) ||
                bus::windowExists(QString::fromUtf16(programs::TaskbarClass))) &&
               !deadline.hasExpired())
            QThread::msleep(10);
    }

private:
    // The desktop starts the taskbar detached; this process is the subreaper of what its children leave,
    // so the taskbar is its child once the desktop has ended.
    void endTaskbar(pid_t pid)
    {
        const QString expected = program(TaskbarName);
        const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
        if (running.isEmpty()) // gone and reaped already
            return;
        if (running != QFileInfo(expected).canonicalFilePath())
            qFatal("process %d is not the taskbar this run started", int(pid));
        const auto reaped = [pid](int timeoutMs) {
            const QDeadlineTimer deadline(timeoutMs);
            do {
                const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
                if (done == pid || (done < 0 && errno == ECHILD))
                    return true;
                QThread::msleep(5);
            } while (!deadline.hasExpired());
            return false;
        };
        if (reaped(EndTimeoutMs))
            return;
        out() << "  (the taskbar did not end with the desktop: ended by its process id)\n";
        ::kill(pid, SIGTERM);
        if (!reaped(EndTimeoutMs)) {
            ::kill(pid, SIGKILL);
            (void)reaped(EndTimeoutMs);
        }
    }

    QString m_root;
    QProcessEnvironment m_environment;
    QProcess m_child;
};

struct SessionTimes
{
    qint64 desktopStarted = 0;
    qint64 desktopDrawn = 0;
    qint64 taskbarLaunched = 0;
    qint64 taskbarStarted = 0;
    qint64 taskbarReleased = 0; // 0: not started parked
    qint64 taskbarDrawn = 0;
    qint64 both = 0;
    qint64 desktopCpu = 0;
    qint64 taskbarCpu = 0;
};

// The files in which the desktop and the taskbar keep the pictures of their first frames.
const QStringList StoreFiles = {QStringLiteral("Cache/desktop-start.pictures"),
                                QStringLiteral("Cache/taskbar-start.pictures")};
constexpr int StoredTimeoutMs = 20000;

// The programs write their stores a while after their first frames: the first session waits for them,
// as a session in use lives long enough to.
void waitForStores(const QString &root)
{
    const QDeadlineTimer deadline(StoredTimeoutMs);
    const auto stored = [&] {
        return std::all_of(StoreFiles.begin(), StoreFiles.end(),
                           [&](const QString &file) { return QFileInfo(root + u'/' + file).size() > 0; });
    };
    while (!stored()) {
        if (deadline.hasExpired())
            qFatal("the programs did not store their first frames' pictures in %s", qPrintable(root));
        QThread::msleep(50);
    }
    // A store is written under another name and then renamed into place: it is whole once it is there.
}

enum class Stores
{
    Left,
    WaitedFor
};

SessionTimes startSession(const QString &root, Stores stores = Stores::Left)
{
    Run run(root);
    qint64 started = 0;
    const std::vector<Step> steps =
        run.start(run.program(DesktopName), {}, {DesktopName, TaskbarName}, &started);
    if (stores == Stores::WaitedFor)
        waitForStores(root);
    const auto at = [&](const QString &program, const QString &step) {
        const std::optional<Step> found = findStep(steps, program, step);
        return found ? found->ns - started : 0;
    };
    SessionTimes times;
    times.desktopStarted = at(DesktopName, QStringLiteral("started"));
    times.desktopDrawn = at(DesktopName, Drawn);
    times.taskbarLaunched = at(DesktopName, QStringLiteral("taskbar-launched"));
    times.taskbarStarted = at(TaskbarName, QStringLiteral("started"));
    times.taskbarReleased = at(TaskbarName, QStringLiteral("released"));
    times.taskbarDrawn = at(TaskbarName, Drawn);
    times.both = std::max(times.desktopDrawn, times.taskbarDrawn);
    times.desktopCpu = findStep(steps, DesktopName, Drawn)->cpuNs;
    times.taskbarCpu = findStep(steps, TaskbarName, Drawn)->cpuNs;
    run.endSession(findStep(steps, TaskbarName, Drawn)->pid);
    return times;
}

// The minimal window: when it was started (its application object made) and drawn, from exec, and the
// CPU time it had used when drawn.
struct WindowTimes
{
    qint64 started = 0;
    qint64 drawn = 0;
    qint64 cpu = 0;
};

WindowTimes startWindow(const QString &root)
{
    Run run(root);
    qint64 started = 0;
    const std::vector<Step> steps = run.start(QCoreApplication::applicationFilePath(),
                                              {QStringLiteral("--window")}, {WindowName}, &started);
    run.finishWindow();
    const Step drawn = *findStep(steps, WindowName, Drawn);
    return {findStep(steps, WindowName, QStringLiteral("started"))->ns - started, drawn.ns - started,
            drawn.cpuNs};
}

// Two minimal windows started side by side: from exec until both are drawn.
qint64 startWindowPair(const QString &root)
{
    Run run(root);
    qint64 started = 0;
    const std::vector<Step> steps = run.start(QCoreApplication::applicationFilePath(),
                                              {QStringLiteral("--window"), QStringLiteral("--pair")},
                                              {WindowName, SecondWindowName}, &started);
    run.finishWindow();
    return std::max(findStep(steps, WindowName, Drawn)->ns, findStep(steps, SecondWindowName, Drawn)->ns) -
           started;
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

QString ms(double ns)
{
    return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms");
}

int rounds(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--rounds"));
    const int value = at < 0 ? DefaultRounds : arguments.value(at + 1).toInt();
    return value > 0 ? value : DefaultRounds;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--window") == 0)
        return windowMain(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QTextStream(stderr) << "kyr-bench-session runs on an X display and a session bus of its own:\n"
                               "  . scripts/lib.sh; kyr_start_xvfb 240x320\n"
                               "  dbus-run-session -- build/bench/bin/kyr-bench-session; kyr_stop_xvfb\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // The taskbar the desktop starts detached becomes this process's child when the desktop ends: it is
    // reaped and, if it stays, ended here.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        qFatal("cannot become the subreaper of the programs");
    if (bus::windowExists(QString::fromUtf16(DesktopWindowClass)))
        qFatal("a desktop already runs on this bus: run the benchmark on a private bus");

    const QSize screen = QGuiApplication::primaryScreen()->size();
    QTemporaryDir root;
    if (!root.isValid() || Run(root.path()).runCommand({QStringLiteral("seed")}) != 0)
        qFatal("the data root could not be seeded");
    QThread::msleep(SettleMs);
    // The first start with the theme stores the pictures of the first frames for the starts after it, as
    // the first start after installing a theme does: it is not counted.
    const SessionTimes first = startSession(root.path(), Stores::WaitedFor);
    const int count = rounds(app.arguments());
    std::vector<qint64> window, windowStarted, windowCpu, windowPair, desktopCpu, taskbarCpu, session,
        desktopStarted, desktopDrawn, taskbarLaunched, taskbarStarted, taskbarReleased, taskbarDrawn;
    // Taken in turns, so that whatever else the machine does falls on both alike.
    for (int i = 0; i < count; ++i) {
        const WindowTimes w = startWindow(root.path());
        windowStarted.push_back(w.started);
        window.push_back(w.drawn);
        windowCpu.push_back(w.cpu);
        const SessionTimes times = startSession(root.path());
        session.push_back(times.both);
        windowPair.push_back(startWindowPair(root.path()));
        desktopStarted.push_back(times.desktopStarted);
        desktopDrawn.push_back(times.desktopDrawn);
        taskbarLaunched.push_back(times.taskbarLaunched);
        taskbarStarted.push_back(times.taskbarStarted);
        taskbarReleased.push_back(times.taskbarReleased);
        taskbarDrawn.push_back(times.taskbarDrawn);
        desktopCpu.push_back(times.desktopCpu);
        taskbarCpu.push_back(times.taskbarCpu);
    }
    const double ratio = median(session) / median(window);
    out() << "Session start at " << screen.width() << "x" << screen.height() << " (X display, medians of "
          << count << " rounds taken in turns)\n";
    out() << "Exec to the desktop and the taskbar both drawn: " << ms(median(session))
          << ", minimal Qt window " << ms(median(window)) << ": " << QString::number(ratio, 'f', 2)
          << "x  (goal: at most " << Goal << "x)" << (ratio > Goal ? QStringLiteral("  not met") : QString())
          << "\n";
    out() << "For comparison, two minimal windows started side by side, both drawn: "
          << ms(median(windowPair)) << ": " << QString::number(median(windowPair) / median(window), 'f', 2)
          << "x one window; the session takes "
          << QString::number(median(session) / median(windowPair), 'f', 2) << "x the pair\n";
    out() << "  minimal window started at " << ms(median(windowStarted)) << ", desktop started at "
          << ms(median(desktopStarted)) << "\n";
    out() << "  desktop drawn at " << ms(median(desktopDrawn)) << ", taskbar launched at "
          << ms(median(taskbarLaunched)) << ", taskbar started at " << ms(median(taskbarStarted))
          << ", taskbar drawn at " << ms(median(taskbarDrawn)) << "\n";
    if (median(taskbarReleased) > 0)
        out() << "  the taskbar was started parked at the desktop's exec, released at "
              << ms(median(taskbarReleased)) << "\n";
    out() << "  CPU time used until drawn (all threads): desktop " << ms(median(desktopCpu)) << ", taskbar "
          << ms(median(taskbarCpu)) << ", minimal window " << ms(median(windowCpu)) << "\n";
    out()
        << "  (from exec; \"started\": the program's application object made; \"drawn\": its window's first\n"
           "   paint done; the first start with the theme, not counted: both drawn at "
        << ms(double(first.both)) << ")\n";
    return 0;
}
