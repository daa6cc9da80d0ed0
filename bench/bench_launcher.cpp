// kyr-bench-launcher: how long the launcher takes to show the first screen of a folder of 500 entries,
// against a minimal Qt window showing 500 plain icons in the same grid (both measured in this run, the
// same way: from building the window to its first complete drawing), and how long a frame of scrolling
// takes. Prints the figures and the goal; run it by hand (offscreen unless QT_QPA_PLATFORM says otherwise).
// KYR_BENCH_PROFILE=launcher (or =baseline) only starts that window again and again (warm), for a profiler.
#include "common/Shortcut.h"
#include "desktop/render/PictureStore.h"
#include "launcher/LauncherIcons.h"
#include "launcher/LauncherLook.h"
#include "launcher/LauncherModel.h"
#include "launcher/LauncherView.h"
#include "launcher/LauncherWindow.h"
#include "platform/FileIcons.h"
#include "platform/Folders.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

using namespace kyr;

namespace {

const QSize Screen(480, 640);
constexpr int Entries = 500;
constexpr int Rounds = 15;
constexpr int ProfileRounds = 300;
constexpr int ScrollFrames = 200;
constexpr int ScrollStep = 6;
constexpr double Goal = 1.5;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture");
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// 500 entries of every kind the launcher shows: folders, shortcuts, programs and packages.
void makeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < Entries; ++i) {
        const QString name = folder + QStringLiteral("/Entry %1").arg(i, 3, 10, QLatin1Char('0'));
        switch (i % 5) {
        case 0:
            QDir().mkpath(name);
            break;
        case 1:
        case 2:
            if (!writeShortcutFile(name + QStringLiteral(".lnk"),
                                   Shortcut{33, QStringLiteral("/bin/true"), {}}))
                qFatal("cannot write a shortcut");
            break;
        case 3:
            writeFile(name + QStringLiteral(".sh"), "#!/bin/sh\n", true);
            break;
        default:
            writeFile(name + QStringLiteral(".olm"), "x", false);
            break;
        }
    }
}

// The theme: the shipped default theme for a 480-pixel-wide screen, its desktop picture tinted.
QString makeTheme(const QString &root)
{
    const QString shipped = programFolder() + QStringLiteral("data/Themes/Default480");
    const QString theme = root + QStringLiteral("/Themes/Default480");
    QDir().mkpath(theme + QStringLiteral("/Default/Launcher"));
    QFile::copy(shipped + QStringLiteral("/Default.png"), theme + QStringLiteral("/Default.png"));
    for (const QString &name :
         {QStringLiteral("TopBg.png"), QStringLiteral("BottomBg.png"), QStringLiteral("Tab.png")})
        QFile::copy(shipped + QStringLiteral("/Default/Launcher/") + name,
                    theme + QStringLiteral("/Default/Launcher/") + name);
    LauncherAppearance appearance = LauncherAppearance::missingFile();
    appearance.backgroundPicture = 1;
    appearance.transparency = 40;
    appearance.face = QStringLiteral("DejaVu Sans");
    if (!writeAppearance(appearanceFilePath(theme + QStringLiteral("/Default")), appearance))
        qFatal("cannot write the appearance");
    return theme + QStringLiteral("/Default");
}

// Lets the view lay out its items (list views do it from the event loop) and draws it; fails when the
// first entry was not laid out, so a figure never leaves out the drawing of the icons.
void showFirstScreen(QListView *view)
{
    QCoreApplication::processEvents();
    if (!view->indexAt(QPoint(view->gridSize().width() / 2, view->gridSize().height() / 2)).isValid())
        qFatal("the first entry was not laid out");
    (void)view->grab();
}

// The CPU time of the whole process and of the calling thread: unlike the wall time, neither counts the
// waits for a core, so they stay comparable on a machine busy with other work.
struct CpuTimes
{
    qint64 process = 0;
    qint64 thread = 0;

    static CpuTimes now()
    {
        const auto read = [](clockid_t clock) {
            timespec time{};
            clock_gettime(clock, &time);
            return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
        };
        return {read(CLOCK_PROCESS_CPUTIME_ID), read(CLOCK_THREAD_CPUTIME_ID)};
    }
    CpuTimes since(const CpuTimes &start) const { return {process - start.process, thread - start.thread}; }
};

// What a round took: its wall time and its CPU time.
struct Round
{
    qint64 wall = 0;
    CpuTimes cpu;
};

std::vector<qint64> sorted(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// From building the window to its first complete drawing.
Round timeLauncher(const LauncherSetup &setup)
{
    const CpuTimes cpu = CpuTimes::now();
    QElapsedTimer timer;
    timer.start();
    LauncherWindow window(setup);
    window.resize(Screen);
    window.show();
    showFirstScreen(window.view());
    const QPixmap frame = window.grab();
    const Round elapsed{timer.nsecsElapsed(), CpuTimes::now().since(cpu)};
    if (frame.isNull() || window.model()->rowCount() != Entries)
        qFatal("the launcher did not show the folder");
    // KYR_BENCH_SHOT=file.png keeps the first screen, to check that a change left the look alone.
    if (const QString shot = qEnvironmentVariable("KYR_BENCH_SHOT"); !shot.isEmpty() && !frame.save(shot))
        qFatal("cannot write the first screen");
    return elapsed;
}

Round timeBaseline(const QIcon &icon, QSize grid)
{
    const CpuTimes cpu = CpuTimes::now();
    QElapsedTimer timer;
    timer.start();
    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setMovement(QListView::Static);
    list.setResizeMode(QListView::Adjust);
    list.setUniformItemSizes(true);
    list.setGridSize(grid);
    list.setIconSize(QSize(largeIconSize(Screen.width()), largeIconSize(Screen.width())));
    for (int i = 0; i < Entries; ++i)
        new QListWidgetItem(icon, QStringLiteral("Entry %1").arg(i, 3, 10, QLatin1Char('0')), &list);
    list.resize(Screen);
    list.show();
    showFirstScreen(&list);
    const QPixmap frame = list.grab();
    const Round elapsed{timer.nsecsElapsed(), CpuTimes::now().since(cpu)};
    if (frame.isNull())
        qFatal("the baseline did not draw");
    return elapsed;
}

// Where the launcher's time goes: the look (pictures), the listing and the icons of one screen.
void parts(const LauncherSetup &setup)
{
    const auto timed = [](const std::function<void()> &step) {
        std::vector<qint64> times;
        for (int i = 0; i < Rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            step();
            times.push_back(timer.nsecsElapsed());
        }
        return ms(sorted(times)[times.size() / 2]);
    };
    const double look = timed([&] { (void)LauncherLook::load(setup.themeFolder, Screen.width()); });
    // As a start does it: the decoded (and tinted) pictures of the last start, taken from its store.
    const double keptLook = timed([&] {
        PictureStore store(cacheFolder() + QStringLiteral("launcher-start.pictures"));
        (void)LauncherLook::load(setup.themeFolder, Screen.width(), &store);
    });
    QList<LauncherItem> items;
    const double listing =
        timed([&] { items = listLauncherFolder(setup.startFolder, readDisplayMode(setup.startFolder)); });
    const double iconsMs = timed([&] {
        LauncherIcons icons(setup.themeFolder, setup.themeRoot, largeIconSize(Screen.width()));
        for (int i = 0; i < 24 && i < items.size(); ++i)
            (void)icons.iconFor(setup.startFolder, items.at(i));
    });
    out() << "  parts: look " << QString::number(look, 'f', 2) << " ms (from the store of the last start "
          << QString::number(keptLook, 'f', 2) << " ms), listing " << QString::number(listing, 'f', 2)
          << " ms, icons of one screen " << QString::number(iconsMs, 'f', 2) << " ms\n";
}

// Opening a folder in a running launcher (listing it and drawing its first screen), against filling a
// shown list widget with 500 plain icons and drawing it.
void opening(const LauncherSetup &setup, const QIcon &icon, QSize grid)
{
    LauncherSetup empty = setup;
    empty.startFolder = setup.dataRoot + QStringLiteral("Empty");
    QDir().mkpath(empty.startFolder);
    LauncherWindow window(empty);
    window.resize(Screen);
    window.show();
    (void)window.grab();

    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setMovement(QListView::Static);
    list.setResizeMode(QListView::Adjust);
    list.setUniformItemSizes(true);
    list.setGridSize(grid);
    list.setIconSize(QSize(largeIconSize(Screen.width()), largeIconSize(Screen.width())));
    list.resize(window.view()->size());
    list.show();
    (void)list.grab();

    std::vector<qint64> launcherTimes, baselineTimes;
    for (int round = 0; round < Rounds; ++round) {
        window.openFolder(empty.startFolder);
        list.clear();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Entries; ++i)
            new QListWidgetItem(icon, QStringLiteral("Entry %1").arg(i, 3, 10, QLatin1Char('0')), &list);
        showFirstScreen(&list);
        baselineTimes.push_back(timer.nsecsElapsed());
        timer.restart();
        window.openFolder(setup.startFolder);
        showFirstScreen(window.view());
        launcherTimes.push_back(timer.nsecsElapsed());
        if (window.model()->rowCount() != Entries)
            qFatal("the launcher did not list the folder");
    }
    const double first = ms(launcherTimes.front()) / ms(baselineTimes.front());
    const double launcherMs = ms(sorted(launcherTimes)[launcherTimes.size() / 2]);
    const double baselineMs = ms(sorted(baselineTimes)[baselineTimes.size() / 2]);
    const double ratio = launcherMs / baselineMs;
    out() << "opening a folder of " << Entries << " entries in the running launcher, median of " << Rounds
          << " rounds:\n"
          << "  launcher " << QString::number(launcherMs, 'f', 2) << " ms, list widget filled with "
          << Entries << " plain icons " << QString::number(baselineMs, 'f', 2) << " ms\n"
          << "  ratio " << QString::number(ratio, 'f', 2) << " (goal at most " << Goal << ": "
          << (ratio <= Goal ? "met" : "not met") << "); first round ratio " << QString::number(first, 'f', 2)
          << "\n";
}

void scrolling(const LauncherSetup &setup)
{
    LauncherWindow window(setup);
    window.resize(Screen);
    window.show();
    (void)window.grab();
    LauncherView *view = window.view();
    QScrollBar *bar = view->verticalScrollBar();
    std::vector<qint64> frames;
    frames.reserve(ScrollFrames);
    QImage frame(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int direction = ScrollStep;
    for (int i = 0; i < ScrollFrames; ++i) {
        if (bar->value() + direction > bar->maximum() || bar->value() + direction < 0)
            direction = -direction;
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + direction);
        view->viewport()->render(&frame);
        frames.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64> s = sorted(frames);
    out() << "scrolling, " << ScrollFrames << " frames of " << ScrollStep << " px over a fixed background:\n"
          << "  median " << QString::number(ms(s[s.size() / 2]), 'f', 2) << " ms, 95th percentile "
          << QString::number(ms(s[s.size() * 95 / 100]), 'f', 2) << " ms, worst "
          << QString::number(ms(s.back()), 'f', 2) << " ms (a 60 Hz frame is 16.7 ms)\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KYR_DEVICE", "fake");
    QTemporaryDir root;
    qputenv("KYR_HOME", root.path().toLocal8Bit() + '/');
    qputenv("KYR_SCREEN", "480x640");
    QApplication app(argc, argv);
    prepareIconTheme();
    waitForIconTheme();

    LauncherSetup setup;
    setup.themeFolder = makeTheme(root.path());
    setup.themeRoot = QFileInfo(setup.themeFolder).absolutePath();
    setup.dataRoot = root.path() + u'/';
    setup.trashFolder = root.path() + QStringLiteral("/User/Trash");
    setup.startFolder = root.path() + QStringLiteral("/Folder");
    setup.startedWithFolder = true;
    makeFolder(setup.startFolder);
    // An installed theme's files were left alone long before the launcher starts; the launcher keeps its
    // decoded desktop picture for the next start only for such files (PictureStore::SettledNs).
    QThread::msleep(1100);

    QImage plain(largeIconSize(Screen.width()), largeIconSize(Screen.width()),
                 QImage::Format_ARGB32_Premultiplied);
    plain.fill(QColor(90, 120, 200));
    const QIcon icon(QPixmap::fromImage(plain));
    const QSize grid(plain.width() + 42, plain.height() + 42);

    if (qEnvironmentVariableIsSet("KYR_BENCH_PROFILE")) {
        const bool base = qEnvironmentVariable("KYR_BENCH_PROFILE") == QLatin1String("baseline");
        for (int i = 0; i < ProfileRounds; ++i)
            (void)(base ? timeBaseline(icon, grid) : timeLauncher(setup)).wall;
        return 0;
    }
    // The first round of each is cold (icon caches empty), the median of the rest warm.
    std::vector<qint64> launcherTimes, baselineTimes;
    std::vector<qint64> launcherProcess, baselineProcess, launcherThread, baselineThread;
    for (int round = 0; round < Rounds; ++round) {
        const Round baselineRound = timeBaseline(icon, grid);
        const Round launcherRound = timeLauncher(setup);
        baselineTimes.push_back(baselineRound.wall);
        launcherTimes.push_back(launcherRound.wall);
        if (round > 0) {
            baselineProcess.push_back(baselineRound.cpu.process);
            baselineThread.push_back(baselineRound.cpu.thread);
            launcherProcess.push_back(launcherRound.cpu.process);
            launcherThread.push_back(launcherRound.cpu.thread);
        }
    }
    const auto median = [](const std::vector<qint64> &times) {
        return QString::number(ms(sorted(times)[times.size() / 2]), 'f', 2);
    };
    const qint64 coldLauncher = launcherTimes.front(), coldBaseline = baselineTimes.front();
    const std::vector<qint64> warmLauncher = sorted({launcherTimes.begin() + 1, launcherTimes.end()});
    const std::vector<qint64> warmBaseline = sorted({baselineTimes.begin() + 1, baselineTimes.end()});
    const double launcherMs = ms(warmLauncher[warmLauncher.size() / 2]);
    const double baselineMs = ms(warmBaseline[warmBaseline.size() / 2]);
    const double ratio = launcherMs / baselineMs;
    const double coldRatio = ms(coldLauncher) / ms(coldBaseline);

    out() << "starting with a folder of " << Entries << " entries at " << Screen.width() << "x"
          << Screen.height() << ", median of " << Rounds - 1 << " warm rounds:\n"
          << "  launcher " << QString::number(launcherMs, 'f', 2)
          << " ms, minimal Qt window with plain icons " << QString::number(baselineMs, 'f', 2) << " ms\n"
          << "  ratio " << QString::number(ratio, 'f', 2) << " (goal at most " << Goal << ": "
          << (ratio <= Goal ? "met" : "not met") << ")\n"
          << "  first (cold) round: launcher " << QString::number(ms(coldLauncher), 'f', 2)
          << " ms, baseline " << QString::number(ms(coldBaseline), 'f', 2) << " ms, ratio "
          << QString::number(coldRatio, 'f', 2) << " (" << (coldRatio <= Goal ? "met" : "not met") << ")\n"
          << "  fastest warm round: launcher " << QString::number(ms(warmLauncher.front()), 'f', 2)
          << " ms, baseline " << QString::number(ms(warmBaseline.front()), 'f', 2) << " ms\n"
          << "  CPU time of the warm rounds (waits for a core left out), all threads: launcher "
          << median(launcherProcess) << " ms, baseline " << median(baselineProcess)
          << " ms; the main thread: launcher " << median(launcherThread) << " ms, baseline "
          << median(baselineThread) << " ms\n";
    opening(setup, icon, grid);
    parts(setup);
    scrolling(setup);
    return 0;
}
