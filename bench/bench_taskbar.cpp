// kyr-bench-taskbar: the taskbar's start, memory and idle wake-ups at 240x320 with the default theme, each
// against a minimal Qt window (a strip of one colour the bar's size) measured in the same run; and the start
// menu with 200 installed applications and the task list with 30 windows, each against an empty QMenu shown
// in the same run. Prints the figures and the goals; run it by hand ("--menus-only" for the menus alone).
#include "common/config/TaskbarConfig.h"
#include "platform/Folders.h"
#include "platform/Screen.h"
#include "taskbar/Taskbar.h"
#include "taskbar/TaskbarProgram.h"
#include "taskbar/TaskbarServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

using namespace kyr;

namespace {

const QSize Screen(240, 320);
constexpr int BarHeight = 26;
constexpr int StartRounds = 15;
constexpr int MemoryRounds = 5;
constexpr int IdleSeconds = 60;
constexpr int SettleMs = 1500;
constexpr int ShowTimeoutMs = 10000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

qint64 g_mainNs = 0; // when this process entered main

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A child: prints the time of its first paint, then stays `stayMs` and quits.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(int stayMs) : m_stayMs(stayMs) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted)
            return false;
        m_painted = true;
        watched->event(event);
        out() << monotonicNs() << " " << g_mainNs << Qt::endl;
        QTimer::singleShot(m_stayMs, qApp, &QCoreApplication::quit);
        return true;
    }

private:
    int m_stayMs = 0;
    bool m_painted = false;
};

class MinimalWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 40, 90));
    }
};

int runChild(QApplication &app, const QString &kind, int stayMs)
{
    FirstPaint firstPaint(stayMs);
    if (kind == u"window") {
        MinimalWindow window;
        window.setGeometry(0, 0, Screen.width(), BarHeight);
        window.installEventFilter(&firstPaint);
        window.show();
        return app.exec();
    }
    Taskbar taskbar(ScreenGeometry{Screen, 0});
    // As the program does: the pictures a start before it kept.
    taskbar.keepPictures(TaskbarProgram::startPicturesFile());
    if (!taskbar.load(dataRoot()))
        return 1;
    taskbar.show();
    taskbar.window()->installEventFilter(&firstPaint);
    return app.exec();
}

struct Child
{
    QProcess process;
    qint64 started = 0;
    qint64 painted = 0;
    qint64 enteredMain = 0;
};

// Starts a child and waits for its first paint.
void startChild(Child &child, const QString &kind, const QString &root, int stayMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KYR_HOME"), root);
    child.process.setProcessEnvironment(environment);
    child.started = monotonicNs();
    child.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), kind, QString::number(stayMs)});
    if (!child.process.waitForReadyRead(30000))
        qFatal("the %s child did not paint", qPrintable(kind));
    const QList<QByteArray> parts = child.process.readLine().trimmed().split(' ');
    child.painted = parts.value(0).toLongLong();
    child.enteredMain = parts.value(1).toLongLong();
}

void finishChild(Child &child)
{
    if (!child.process.waitForFinished(IdleSeconds * 2000) || child.process.exitCode() != 0)
        qFatal("a child failed");
}

// The proportional set size of a process, in kilobytes.
qint64 pssKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Voluntary context switches of every thread of a process: each is a wake-up that ends in waiting again
// (preemptions by other processes are not counted).
qint64 switches(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/status"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString verdict(double value, double goal)
{
    return value <= goal ? QString() : QStringLiteral("  not met");
}

void startFigures(const QString &root)
{
    std::vector<double> window;
    std::vector<double> taskbar;
    std::vector<double> windowFromMain;
    std::vector<double> taskbarFromMain;
    for (int i = 0; i < StartRounds; ++i) {
        for (const char *kind : {"window", "taskbar"}) {
            Child child;
            startChild(child, QLatin1String(kind), root, 0);
            finishChild(child);
            (kind[0] == 'w' ? window : taskbar).push_back(double(child.painted - child.started) / 1e6);
            (kind[0] == 'w' ? windowFromMain : taskbarFromMain)
                .push_back(double(child.painted - child.enteredMain) / 1e6);
        }
    }
    const double ratio = median(taskbar) / median(window);
    out() << "Start to the bar drawn (offscreen): taskbar " << QString::number(median(taskbar), 'f', 1)
          << " ms, minimal Qt window " << QString::number(median(window), 'f', 1)
          << " ms: " << QString::number(ratio, 'f', 2) << "x  (goal: at most 1.1x)" << verdict(ratio, 1.1)
          << "\n";
    out() << "  from entering main: taskbar " << QString::number(median(taskbarFromMain), 'f', 1)
          << " ms, minimal Qt window " << QString::number(median(windowFromMain), 'f', 1) << " ms\n";
}

void memoryFigures(const QString &root)
{
    std::vector<double> window;
    std::vector<double> taskbar;
    for (int i = 0; i < MemoryRounds; ++i) {
        for (const char *kind : {"window", "taskbar"}) {
            Child child;
            startChild(child, QLatin1String(kind), root, SettleMs);
            const qint64 until = monotonicNs() + qint64(SettleMs / 2) * 1000000;
            while (monotonicNs() < until)
                child.process.waitForFinished(10);
            (kind[0] == 'w' ? window : taskbar).push_back(double(pssKb(child.process.processId())));
            finishChild(child);
        }
    }
    const double ratio = median(taskbar) / median(window);
    out() << "Memory (PSS) after the first frame: taskbar " << QString::number(median(taskbar) / 1024, 'f', 1)
          << " MB, minimal Qt window " << QString::number(median(window) / 1024, 'f', 1)
          << " MB: " << QString::number(ratio, 'f', 2) << "x  (goal: at most 1.3x)" << verdict(ratio, 1.3)
          << "\n";
}

// Wake-ups per minute of an idle bar, with the clock shown and without.
void wakeupFigures(const QString &withClock, const QString &withoutClock)
{
    for (const auto &[root, clock] : {std::pair{withClock, true}, std::pair{withoutClock, false}}) {
        Child child;
        startChild(child, QStringLiteral("taskbar"), root, (IdleSeconds + 3) * 1000);
        const qint64 settle = monotonicNs() + qint64(SettleMs) * 1000000;
        while (monotonicNs() < settle)
            child.process.waitForFinished(10);
        const qint64 pid = child.process.processId();
        const qint64 before = switches(pid);
        const qint64 until = monotonicNs() + qint64(IdleSeconds) * 1000000000;
        while (monotonicNs() < until)
            child.process.waitForFinished(100);
        const double perMinute = double(switches(pid) - before) * 60.0 / IdleSeconds;
        finishChild(child);
        const double goal = clock ? 1.0 : 0.0;
        out() << "Idle wake-ups " << (clock ? "with the clock" : "without a clock") << ": "
              << QString::number(perMinute, 'f', 1) << " a minute over " << IdleSeconds
              << " s  (goal: at most " << goal << ")" << verdict(perMinute, goal) << "\n";
    }
}

// Shows a menu and waits until it has painted; the time from `since` in milliseconds.
class PaintWait : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }
    bool painted() const { return m_painted; }

private:
    bool m_painted = false;
};

double showAndWait(QMenu *menu, const QElapsedTimer &since)
{
    PaintWait wait;
    menu->installEventFilter(&wait);
    menu->popup(QPoint(0, BarHeight));
    while (!wait.painted() && since.elapsed() < ShowTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!wait.painted())
        qFatal("a menu was not drawn within %d ms", ShowTimeoutMs);
    const double ms = double(since.nsecsElapsed()) / 1e6;
    menu->removeEventFilter(&wait);
    menu->hide();
    return ms;
}

double emptyMenuMs()
{
    QElapsedTimer timer;
    timer.start();
    // Qt does not show a menu without entries at all: the smallest menu it shows has one plain entry.
    QMenu menu;
    menu.addAction(QStringLiteral("Entry"));
    return showAndWait(&menu, timer);
}

// Where the task list's time goes: Qt's own menu with as many plain entries, each with a 16-pixel icon.
double plainMenuMs(int entries)
{
    QElapsedTimer timer;
    timer.start();
    QMenu menu;
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < entries; ++i) {
        image.fill(QColor::fromHsv(i * 12 % 360, 200, 200));
        menu.addAction(QIcon(QPixmap::fromImage(image)), QStringLiteral("Document %1 - Editor").arg(i));
    }
    return showAndWait(&menu, timer);
}

// Thirty windows with a title and a 16-pixel icon each.
class ThirtyWindows : public WindowService
{
public:
    static constexpr int Count = 30;
    std::vector<TaskWindow> taskWindows() override
    {
        std::vector<TaskWindow> windows;
        for (int i = 0; i < Count; ++i)
            windows.push_back(TaskWindow{quint32(100 + i), QStringLiteral("Document %1 - Editor").arg(i),
                                         QStringLiteral("Editor"), QStringLiteral("editor"), 1000 + i,
                                         false});
        return windows;
    }
    quint32 activeWindow() override { return 100; }
    std::optional<TaskWindow> describe(quint32) override { return std::nullopt; }
    bool activate(quint32) override { return false; }
    bool minimize(quint32) override { return false; }
    bool close(quint32) override { return false; }
    QImage icon(quint32 window, int size) override
    {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(int(window * 12) % 360, 200, 200));
        return image;
    }
    bool showingDesktop() override { return false; }
    bool setShowingDesktop(bool) override { return false; }
};

void menuFigures(const QString &root)
{
    constexpr int Applications = 200;
    constexpr int Rounds = 15;
    const QString apps = root + QStringLiteral("/bench-applications");
    QDir().mkpath(apps);
    const char *categories[] = {"Utility;",     "Network;", "Office;", "Graphics;",
                                "Development;", "Game;",    "System;"};
    for (int i = 0; i < Applications; ++i) {
        QFile file(apps + QStringLiteral("/app%1.desktop").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("the applications could not be written");
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Application %1\nExec=/bin/true\n"
                                  "Icon=applications-system\nCategories=%2\n")
                       .arg(i)
                       .arg(QLatin1String(categories[i % 7]))
                       .toUtf8());
    }
    qputenv("KYR_HOME", root.toLocal8Bit() + '/');
    Taskbar taskbar(ScreenGeometry{Screen, 0});
    if (!taskbar.load(root + u'/'))
        qFatal("the taskbar did not load");
    TaskbarServices services(root + u'/');
    services.attach(&taskbar);
    services.setApplicationFolders({apps});
    ThirtyWindows windows;
    setWindowServiceForTesting(&windows);
    // One round of each first: the icon theme and the fonts are read once per process.
    (void)emptyMenuMs();
    std::vector<double> empty, start, tasks, plain;
    for (int i = 0; i < Rounds; ++i) {
        empty.push_back(emptyMenuMs());
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QMenu> menu = services.makeStartMenu();
        start.push_back(showAndWait(menu.get(), timer));
        timer.start();
        std::unique_ptr<TaskListMenu> list = services.makeTaskList(services.currentTasks());
        tasks.push_back(showAndWait(list.get(), timer));
        plain.push_back(plainMenuMs(ThirtyWindows::Count));
    }
    setWindowServiceForTesting(nullptr);
    const double baseline = median(empty);
    const double startRatio = median(start) / baseline;
    const double taskRatio = median(tasks) / baseline;
    out() << "Start menu with " << Applications
          << " applications shown: " << QString::number(median(start), 'f', 2) << " ms, one-entry QMenu "
          << QString::number(baseline, 'f', 2) << " ms: " << QString::number(startRatio, 'f', 2)
          << "x  (goal: at most 2x)" << verdict(startRatio, 2.0) << "\n";
    out() << "Task list with " << ThirtyWindows::Count
          << " windows shown: " << QString::number(median(tasks), 'f', 2) << " ms, one-entry QMenu "
          << QString::number(baseline, 'f', 2) << " ms: " << QString::number(taskRatio, 'f', 2)
          << "x  (goal: at most 2x)" << verdict(taskRatio, 2.0) << "\n";
    out() << "  for comparison, a plain QMenu with " << ThirtyWindows::Count
          << " entries and icons: " << QString::number(median(plain), 'f', 2)
          << " ms: " << QString::number(median(plain) / baseline, 'f', 2) << "x the one-entry menu\n";
}

// The menu figures in a process of their own, on the X display when there is one.
void runMenus(const QString &root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--menus-child"), root});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the menu figures failed");
    out() << QString::fromUtf8(child.readAllStandardOutput());
}

void makeRoot(const QString &root, bool clock)
{
    if (!seedDataRoot(root + u'/', programFolder() + QStringLiteral("data")))
        qFatal("the data root could not be seeded");
    if (clock)
        return;
    const QString layoutFile = root + QStringLiteral("/Themes/Default240/taskbar.ptx");
    TaskbarLayout layout = TaskbarLayout::read(layoutFile);
    layout.clock.width = 0;
    if (!layout.write(layoutFile))
        qFatal("the layout could not be written");
}

} // namespace

int main(int argc, char **argv)
{
    g_mainNs = monotonicNs();
    // The menus are measured on the X display when there is one (a private Xvfb): showing a menu there
    // includes mapping its window, as on a device. Everything else runs offscreen.
    const bool menusOnDisplay =
        argc >= 2 && std::strcmp(argv[1], "--menus-child") == 0 && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", menusOnDisplay ? "xcb" : "offscreen");
    qputenv("KYR_DEVICE", "fake");
    qputenv("KYR_SCREEN", "240x320");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--child")
        return runChild(app, arguments.at(2), arguments.at(3).toInt());
    if (arguments.size() == 3 && arguments.at(1) == u"--menus-child") {
        out() << "Menus " << (menusOnDisplay ? "on the X display" : "offscreen") << ":\n";
        menuFigures(arguments.at(2));
        return 0;
    }

    QTemporaryDir withClock;
    QTemporaryDir withoutClock;
    makeRoot(withClock.path(), true);
    if (arguments.contains(QStringLiteral("--menus-only"))) {
        runMenus(withClock.path());
        return 0;
    }
    makeRoot(withoutClock.path(), false);
    // A start keeps only pictures whose files were left alone for a second before it; a theme is installed
    // long before it is started, this one was written moments ago. The first start keeps them for the next.
    QThread::msleep(1100);
    startFigures(withClock.path());
    if (arguments.contains(QStringLiteral("--start-only")))
        return 0;
    memoryFigures(withClock.path());
    wakeupFigures(withClock.path(), withoutClock.path());
    runMenus(withClock.path());
    return 0;
}
