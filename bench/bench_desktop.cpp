// kyr-bench-desktop: what drawing the desktop costs at 480x640 with 64 slots, each figure as a ratio to
// copying one frame (memcpy) measured in the same run, the frames of the page slide after a swipe, the
// desktop's start to its first frame against a minimal Qt window started the same way, and how often an
// idle desktop showing live information items wakes up. Prints the figures and the goals; run it by hand.
// "--swipe" measures only the slide, on the display the environment names (run it on an Xvfb to include
// the X server's share; the full run measures it offscreen).
#include "common/Paths.h"
#include "common/TextWriter.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/shell/PeriodicTick.h"
#include "desktop/touch/DesktopTouch.h"
#include "desktop/touch/PageSlide.h"
#include "platform/FontStart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using namespace kyr;

namespace {

const QSize Screen(480, 640);
constexpr int Slots = 64;
constexpr int Columns = 8;
constexpr int PictureSide = 48;
constexpr int Rounds = 200;
constexpr int SwitchRounds = 40;
constexpr int StartRounds = 15;
constexpr int MemoryRounds = 3;
constexpr int MemorySettleMs = 1500;
constexpr double MemoryGoal = 1.3;
constexpr qint64 SettledMs = 1100;
// The first tick registers the theme watch; the check starts after it.
constexpr int IdleSettleMs = PeriodicTick::PeriodMs + 1000;
constexpr int IdleSeconds = 20;
constexpr int SwipeRounds = 40;
constexpr double FrameBudgetMs = 16.0;
// Every information item that changes by a notice or not at all; the date items, which change with the
// clock, are left out.
const QStringList IdleCaptions{"#battery", "#memory",       "#inbox",       "#owner",
                               "#tasks",   "#appointments", "#virtual page"};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The median time of a step, in nanoseconds.
double median(int rounds, const std::function<void()> &step, const std::function<void()> &before = {})
{
    std::vector<qint64> times;
    times.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

QImage slotPicture(int page, int slot)
{
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((slot * 37 + page * 11) % 360, 160, 220));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, PictureSide - 4, PictureSide - 4), 10, 10);
    return image;
}

// A page of 64 custom images, each with its own small PNG, half of them with captions.
void writePage(const QString &themeFolder, int page)
{
    const QString folder = pageFolderPath(themeFolder, page);
    QDir().mkpath(folder);
    PageLayout layout;
    layout.textColor = ColorTriple{255, 255, 255};
    for (int n = 1; n <= Slots; ++n) {
        const int left = 6 + ((n - 1) % Columns) * 59;
        const int top = 4 + ((n - 1) / Columns) * 72;
        layout.slotTable.set(n, SlotEdges{top, left, left + PictureSide, top + PictureSide},
                             SlotKindCustomImage);
        SlotRecord record;
        record.target = QStringLiteral("/nowhere/App%1").arg(n);
        if (n % 2 == 0)
            record.caption = QStringLiteral("Program %1").arg(n);
        if (!writeSlotFile(slotFilePath(folder, n), record))
            qFatal("cannot write a slot file");
        slotPicture(page, n).save(folder + QStringLiteral("/App%1.png").arg(n), "PNG");
    }
    if (!writePageLayout(pageLayoutPath(themeFolder, page), layout))
        qFatal("cannot write a layout file");
}

QString makeDataRoot(const QString &root)
{
    const QString themeRoot = root + QStringLiteral("/Themes/Bench");
    const QString themeFolder = themeRoot + QStringLiteral("/Bench");
    QDir().mkpath(themeFolder + QStringLiteral("/Images"));
    QImage background(Screen, QImage::Format_RGB32);
    QPainter p(&background);
    QLinearGradient gradient(0, 0, 0, Screen.height());
    gradient.setColorAt(0, QColor(20, 30, 80));
    gradient.setColorAt(1, QColor(80, 20, 60));
    p.fillRect(background.rect(), gradient);
    p.end();
    background.save(themeRoot + QStringLiteral("/Bench.png"), "PNG");
    for (int page = 1; page <= 3; ++page)
        writePage(themeFolder, page);
    QDir().mkpath(root + QStringLiteral("/User/Config"));
    if (!writeTextFile(configFile(root + u'/', widthFileName(u"desktop", Screen.width())),
                       themeRoot + QStringLiteral("/Bench.png")))
        qFatal("cannot write the configuration");
    return themeFolder;
}

// Page 1 of a theme folder as a page of information items only.
void writeInfoPage(const QString &themeFolder)
{
    const QString folder = pageFolderPath(themeFolder, 1);
    PageLayout layout;
    layout.textColor = ColorTriple{255, 255, 255};
    for (int n = 1; n <= IdleCaptions.size(); ++n) {
        layout.slotTable.set(n, SlotEdges{20 + 40 * n, 20, 460, 50 + 40 * n}, SlotKindText);
        SlotRecord record;
        record.caption = IdleCaptions[n - 1];
        if (!writeSlotFile(slotFilePath(folder, n), record))
            qFatal("cannot write a slot file");
    }
    if (!writePageLayout(pageLayoutPath(themeFolder, 1), layout))
        qFatal("cannot write a layout file");
}

void line(const QString &what, double ns, double frameNs, const QString &goal)
{
    out() << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0)
          << QString::number(ns / 1000.0, 'f', 1) << " us  " << QString::number(ns / frameNs, 'f', 2)
          << "x frame copy  (" << goal << ")\n";
}

// The processor time of all of this process's threads, in nanoseconds.
qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void drawingFigures(const QString &themeFolder)
{
    QImage frame(Screen, QImage::Format_RGB32);
    QImage copy(Screen, QImage::Format_RGB32);
    frame.fill(Qt::black);
    quint64 sink = 0;
    const double frameNs = median(Rounds * 5, [&] {
        std::memcpy(copy.bits(), frame.constBits(), size_t(frame.sizeInBytes()));
        sink += copy.constBits()[sink % 64];
    });

    QImage background(Screen, QImage::Format_RGB32);
    background.fill(QColor(30, 40, 90));
    DesktopComposer composer;
    RenderSettings settings = RenderSettings::forScreenWidth(Screen.width());
    settings.themeFolder = themeFolder;
    settings.defaultFace = QStringLiteral("DejaVu Sans");
    composer.setSettings(settings);
    composer.setBackground(background);
    composer.setPictureLimit(Screen);
    DesktopModel model;
    model.start(themeFolder);

    composer.compose(frame, frame.rect(), model);
    const double recompose = median(Rounds, [&] { composer.compose(frame, frame.rect(), model); });

    int page = 2;
    const auto switchPage = [&] {
        model.switchPage(page, 0, SwitchMode::Normal);
        composer.compose(frame, frame.rect(), model);
        page = page == 2 ? 3 : 2;
    };
    switchPage();
    switchPage();
    const double warm = median(SwitchRounds, switchPage);
    const double cold = median(SwitchRounds, switchPage, [&] { composer.clearCaches(); });
    // The same in processor time of all the program's threads, which waiting for a busy machine's cores
    // does not add to.
    std::vector<qint64> coldCpuTimes;
    for (int i = 0; i < SwitchRounds; ++i) {
        composer.clearCaches();
        const qint64 before = processCpuNs();
        switchPage();
        coldCpuTimes.push_back(processCpuNs() - before);
    }
    std::sort(coldCpuTimes.begin(), coldCpuTimes.end());
    const double coldCpu = double(coldCpuTimes[coldCpuTimes.size() / 2]);
    // KYR_BENCH_COLD_SWITCHES=n: n more cold switches after the figures, for a profiler to see mostly them.
    for (int i = qEnvironmentVariableIntValue("KYR_BENCH_COLD_SWITCHES"); i > 0; --i) {
        composer.clearCaches();
        switchPage();
    }

    out() << "Desktop drawing at " << Screen.width() << "x" << Screen.height() << ", " << Slots
          << " slots (custom images, half with captions)\n";
    line(QStringLiteral("frame copy (memcpy)"), frameNs, frameNs, QStringLiteral("the unit"));
    line(QStringLiteral("full recomposition"), recompose, frameNs, QStringLiteral("goal: at most 3x"));
    line(QStringLiteral("page switch, warm caches"), warm, frameNs, QStringLiteral("goal: at most 20x"));
    line(QStringLiteral("page switch, cold caches"), cold, frameNs, QStringLiteral("goal: at most 100x"));
    line(QStringLiteral("  the same, processor time of all threads"), coldCpu, frameNs,
         QStringLiteral("for comparison"));
    if (sink == 1)
        out() << "";
}

// The system-wide monotonic clock, in nanoseconds: the same in the parent and in its children.
// When this process entered main (children report it with their first paint).
qint64 g_mainNs = 0;
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// This process's proportional and resident set sizes in KiB (/proc/self/smaps_rollup): "Pss Rss".
QString memoryLine()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return QStringLiteral("-1 -1");
    qint64 pss = -1;
    qint64 rss = -1;
    for (const QByteArray &rollupLine : rollup.readAll().split('\n')) {
        const QByteArray value = rollupLine.mid(rollupLine.indexOf(':') + 1).trimmed().split(' ').value(0);
        if (rollupLine.startsWith("Pss:"))
            pss = value.toLongLong();
        else if (rollupLine.startsWith("Rss:"))
            rss = value.toLongLong();
    }
    return QStringLiteral("%1 %2").arg(pss).arg(rss);
}

// A child process: paints its window's first frame, prints when that was done and quits, at once or after a
// while; with memory, it prints its memory use before it quits.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(int quitAfterMs = 0, bool memory = false)
        : m_quitAfterMs(quitAfterMs), m_memory(memory)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted)
            return false;
        m_painted = true;
        // The paint is done here, so that the time printed is when the frame was drawn.
        watched->event(event);
        out() << monotonicNs() << " " << g_mainNs << Qt::endl;
        QTimer::singleShot(m_quitAfterMs, qApp, [this] {
            if (m_memory)
                out() << memoryLine() << Qt::endl;
            QCoreApplication::quit();
        });
        return true;
    }

private:
    int m_quitAfterMs = 0;
    bool m_memory = false;
    bool m_painted = false;
};

// A window showing one colour; with captions, it also draws the benchmark page's 32 captions with the
// default face, started as the desktop is: about the least any first frame with this text costs.
class MinimalWindow : public QWidget
{
public:
    explicit MinimalWindow(bool captions) : m_captions(captions) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
        if (!m_captions)
            return;
        // As the desktop does: the font configuration read beside the start is waited for, not read again.
        FontStart::waitUntilReady();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans")));
        painter.setPen(Qt::white);
        for (int n = 2; n <= Slots; n += 2) {
            const QRect box(6 + ((n - 1) % Columns) * 59, 52 + ((n - 1) / Columns) * 72, 59, 20);
            painter.drawText(box, Qt::TextSingleLine, QStringLiteral("Program %1").arg(n));
        }
    }

private:
    bool m_captions = false;
    QImage m_frame = [] {
        QImage image(Screen, QImage::Format_RGB32);
        image.fill(QColor(30, 40, 90));
        return image;
    }();
};

// The desktop as the program runs it, with every feature, on a page of information items: once it has
// settled it says whether its tick timer still runs, then stays until it is ended.
int runIdleChild(QApplication &app, Desktop &desktop, const QString &root)
{
    for (auto &feature : makeDesktopFeatures())
        desktop.addFeature(std::move(feature));
    if (!desktop.load(root + u'/'))
        return 1;
    desktop.show();
    desktop.startFeatures(false);
    desktop.startTick();
    QTimer::singleShot(IdleSettleMs, &app, [&desktop] {
        out() << "ready " << (desktop.tick().isWaking() ? "ticking" : "quiet") << Qt::endl;
    });
    return app.exec();
}

// "desktop-first" is the desktop's first start with this theme: nothing of it is stored yet, and it stays
// long enough to store the pictures of its first frame, as the program does, for the starts after it.
// "-memory" after a kind: the child settles for a while after its first frame and prints its memory use.
int runChild(QApplication &app, const QString &childKind, const QString &root)
{
    const QString memorySuffix = QStringLiteral("-memory");
    const bool memory = childKind.endsWith(memorySuffix);
    const QString kind = memory ? childKind.chopped(memorySuffix.size()) : childKind;
    FirstPaint firstPaint(kind == u"desktop-first" ? 3000 : (memory ? MemorySettleMs : 0), memory);
    if (kind == u"window" || kind == u"text-window") {
        MinimalWindow window(kind == u"text-window");
        window.setGeometry(QRect(QPoint(0, 0), Screen));
        window.installEventFilter(&firstPaint);
        window.show();
        return app.exec();
    }
    Desktop desktop(ScreenGeometry{Screen, 0});
    if (kind == u"idle")
        return runIdleChild(app, desktop, root);
    desktop.keepStartPictures(startPicturesFile());
    if (!desktop.load(root + u'/'))
        return 1;
    desktop.window()->installEventFilter(&firstPaint);
    desktop.show();
    return app.exec();
}

// The time from starting a child to its first paint. Only that span is counted: what the child does after
// its first frame (its exit among it) is not part of its start.
// One start of a child: from starting it to its first paint, and the part of it after the child entered main
// (before main the system loads the program and its libraries, the same for every child).
struct StartSpan
{
    qint64 total = 0;
    qint64 fromMain = 0;
};

StartSpan startTime(const QString &kind, const QString &root)
{
    QProcess child;
    const qint64 started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, root});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        qFatal("the %s child did not start", qPrintable(kind));
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    bool paintRead = false;
    bool mainRead = false;
    const qint64 painted = parts.value(0).toLongLong(&paintRead);
    const qint64 entered = parts.value(1).toLongLong(&mainRead);
    if (!paintRead || !mainRead)
        qFatal("the %s child did not paint", qPrintable(kind));
    return StartSpan{painted - started, painted - entered};
}

double medianOf(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

// A child's memory use once its first frame has settled: PSS and RSS in KiB.
std::pair<qint64, qint64> memoryOf(const QString &kind, const QString &root)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), kind + QStringLiteral("-memory"), root});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        qFatal("the %s child did not start", qPrintable(kind));
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> parts = lines.value(1).trimmed().split(' ');
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
}

QString mib(qint64 kib)
{
    return QString::number(double(kib) / 1024.0, 'f', 1) + QStringLiteral(" MiB");
}

void memoryFigures(const QString &root)
{
    std::vector<qint64> window[2];
    std::vector<qint64> desktop[2];
    for (int i = 0; i < MemoryRounds; ++i) {
        const auto [windowPss, windowRss] = memoryOf(QStringLiteral("window"), root);
        const auto [desktopPss, desktopRss] = memoryOf(QStringLiteral("desktop"), root);
        window[0].push_back(windowPss);
        window[1].push_back(windowRss);
        desktop[0].push_back(desktopPss);
        desktop[1].push_back(desktopRss);
    }
    const double windowPss = medianOf(window[0]);
    const double desktopPss = medianOf(desktop[0]);
    const double ratio = desktopPss / windowPss;
    out() << "Memory after the first frame has settled (PSS): desktop " << mib(qint64(desktopPss))
          << ", minimal Qt window " << mib(qint64(windowPss)) << ": " << QString::number(ratio, 'f', 2)
          << "x  (goal: at most 1.3x" << (ratio > MemoryGoal ? QStringLiteral(", not met") : QString())
          << ")\n";
    out() << "  resident (RSS): desktop " << mib(qint64(medianOf(desktop[1]))) << ", minimal Qt window "
          << mib(qint64(medianOf(window[1]))) << "\n";
}

QString ms(double ns)
{
    return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms");
}

void startFigures(const QString &root)
{
    const StartSpan first = startTime(QStringLiteral("desktop-first"), root);
    // Taken in turns, so that whatever else the machine does falls on both alike.
    std::vector<qint64> window[2];
    std::vector<qint64> desktop[2];
    std::vector<qint64> textWindow;
    for (int i = 0; i < StartRounds; ++i) {
        const StartSpan w = startTime(QStringLiteral("window"), root);
        const StartSpan d = startTime(QStringLiteral("desktop"), root);
        window[0].push_back(w.total);
        window[1].push_back(w.fromMain);
        desktop[0].push_back(d.total);
        desktop[1].push_back(d.fromMain);
        textWindow.push_back(startTime(QStringLiteral("text-window"), root).total);
    }
    const double windowTotal = medianOf(window[0]);
    const double desktopTotal = medianOf(desktop[0]);
    out() << "Start to the first full frame (offscreen): desktop " << ms(desktopTotal)
          << ", minimal Qt window " << ms(windowTotal) << ": "
          << QString::number(desktopTotal / windowTotal, 'f', 2) << "x  (goal: at most 1.3x)\n";
    out() << "  from entering main: desktop " << ms(medianOf(desktop[1])) << ", minimal Qt window "
          << ms(medianOf(window[1])) << "\n";
    out() << "  (the desktop child runs the desktop's load and show, as the program does, but takes no bus\n"
             "   name and starts no taskbar: those steps of the program's start are not in this figure;\n"
             "   it finds the pictures of its first frame stored by an earlier start, as the program does)\n";
    const double text = medianOf(textWindow);
    out() << "For comparison, the same minimal window drawing the page's 32 captions: " << ms(text) << ": "
          << QString::number(text / windowTotal, 'f', 2) << "x the minimal window\n";
    out() << "First start with a theme, nothing stored yet: desktop " << ms(double(first.total)) << ": "
          << QString::number(double(first.total) / windowTotal, 'f', 2) << "x the minimal window (one run)\n";
}

// The main thread's voluntary context switches (/proc/<pid>/status): each is the thread going to sleep,
// so their growth while nothing happens counts the times it woke up.
qint64 voluntarySwitches(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &statusLine : status.readAll().split('\n')) {
        if (statusLine.startsWith("voluntary_ctxt_switches:"))
            return statusLine.mid(statusLine.indexOf(':') + 1).trimmed().toLongLong();
    }
    return -1;
}

void idleFigures(const QString &root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QStringLiteral("idle"), root});
    if (!child.waitForReadyRead(30000))
        qFatal("the idle desktop did not start");
    const QByteArray state = child.readLine().trimmed();
    const qint64 before = voluntarySwitches(child.processId());
    QThread::sleep(IdleSeconds);
    const qint64 after = voluntarySwitches(child.processId());
    child.kill();
    child.waitForFinished();
    out() << "Idle desktop with every item but the date items, over " << IdleSeconds
          << " s: " << (after - before) << " wake-ups of its main thread (goal: 0); tick timer "
          << state.mid(6) << "\n";
    out() << "  (wake-ups = growth of voluntary_ctxt_switches in /proc/<pid>/status of the desktop's main\n"
             "   thread after 4 s to settle; the fake device's battery and an absent Maildir give no "
             "notices, as\n"
             "   UPower and inotify give none while nothing changes)\n";
}

// Maximum, 99th percentile and mean of a list of times, in milliseconds.
QString spread(std::vector<qint64> times)
{
    if (times.empty())
        return QStringLiteral("no frames");
    std::sort(times.begin(), times.end());
    const size_t p99 = std::min(times.size() - 1, size_t(double(times.size()) * 0.99));
    double sum = 0;
    for (qint64 t : times)
        sum += double(t);
    const auto msText = [](double ns) { return QString::number(ns / 1e6, 'f', 2); };
    return QStringLiteral("max %1 ms, p99 %2 ms, mean %3 ms (%4 frames)")
        .arg(msText(double(times.back())), msText(double(times[p99])), msText(sum / double(times.size())))
        .arg(times.size());
}

// The CPU time this thread has used, in nanoseconds: a frame's own work, whatever else the machine runs.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Stamps every paint of the slide while it runs on its own timer.
class PaintStamps : public QObject
{
public:
    std::vector<qint64> stamps;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            stamps.push_back(monotonicNs());
        return false;
    }
};

// The desktop turning between the three benchmark pages, back and forth, as a swipe does.
void swipeFigures(const QString &root)
{
    Desktop desktop(ScreenGeometry{Screen, 0});
    if (!desktop.load(root + u'/'))
        qFatal("the desktop did not load");
    installTouch(desktop);
    auto *touch = dynamic_cast<DesktopTouch *>(&desktop.slotCommands());
    if (!touch)
        qFatal("no pen input");
    desktop.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    SwipeDirection direction = SwipeDirection::Next;
    const auto turn = [&] {
        if (!touch->swipe().turn(direction)) {
            direction = direction == SwipeDirection::Next ? SwipeDirection::Previous : SwipeDirection::Next;
            if (!touch->swipe().turn(direction))
                qFatal("no page to turn to");
        }
        return touch->swipe().slide();
    };

    // Each frame as the slide's timer makes it, done at once: the step, the paint and the flush.
    std::vector<qint64> frames;
    std::vector<qint64> frameCpu;
    std::vector<qint64> turns;
    for (int round = 0; round < SwipeRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        PageSlide *slide = turn();
        turns.push_back(timer.nsecsElapsed());
        const int interval = slide->frameInterval();
        for (int at = interval; slide->isRunning(); at += interval) {
            timer.restart();
            const qint64 cpu = threadCpuNs();
            slide->showAt(at);
            if (slide->isRunning())
                slide->repaint();
            else
                desktop.window()->repaint();
            frames.push_back(timer.nsecsElapsed());
            frameCpu.push_back(threadCpuNs() - cpu);
        }
    }

    // The slide on its own timer, as the user sees it: the time between the frames that reached the paint.
    PaintStamps stamps;
    std::vector<qint64> gaps;
    int slides = 0;
    for (int round = 0; round < SwipeRounds / 4; ++round) {
        PageSlide *slide = turn();
        slide->installEventFilter(&stamps);
        stamps.stamps.clear();
        while (slide->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        slide->removeEventFilter(&stamps);
        for (size_t i = 1; i < stamps.stamps.size(); ++i)
            gaps.push_back(stamps.stamps[i] - stamps.stamps[i - 1]);
        ++slides;
    }

    const int interval = touch->swipe().slide()->frameInterval();
    out() << "Page slide after a swipe at " << Screen.width() << "x" << Screen.height() << " ("
          << QGuiApplication::platformName() << ", a frame every " << interval << " ms)\n";
    out() << "  frame (step, paint, flush):   " << spread(frames) << "  (goal: every frame under "
          << FrameBudgetMs << " ms)\n";
    out() << "    its CPU time (this thread): " << spread(frameCpu) << "\n";
    out() << "  pen-up to the slide's start:  " << spread(turns)
          << "  (the page switch: history, taskbar, composing the new page)\n";
    out() << "  between frames on the timer:  " << spread(gaps) << "  (" << slides << " slides)\n";
    out() << "  (wall times include whatever else the machine runs meanwhile: compare the load average)\n";
}

} // namespace

int main(int argc, char **argv)
{
    g_mainNs = monotonicNs();
    const bool swipeOnly = argc == 2 && std::strcmp(argv[1], "--swipe") == 0;
    if (!swipeOnly || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KYR_DEVICE", "fake");
    // The desktop child starts as the program does: the font configuration is read beside the rest of the
    // start unless the captions of its first frame are stored.
    std::optional<FontStart> fonts;
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0 &&
        (std::strncmp(argv[2], "desktop", 7) == 0 || std::strcmp(argv[2], "text-window") == 0 ||
         std::strcmp(argv[2], "idle") == 0))
        fonts.emplace(std::strcmp(argv[2], "text-window") == 0 ? FontStart::Reading::AtOnce
                                                               : FontStart::Reading::WhenAsked);
    QApplication app(argc, argv);
    if (fonts)
        fonts->applicationStarted();
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--child")
        return runChild(app, arguments.at(2), arguments.at(3));
    // "--make-root DIR" only writes the data root, for running a child by hand (under a profiler).
    if (arguments.size() == 3 && arguments.at(1) == u"--make-root") {
        makeDataRoot(arguments.at(2));
        return 0;
    }

    // "--idle" runs only the idle check.
    const bool idleOnly = arguments.size() == 2 && arguments.at(1) == u"--idle";
    QTemporaryDir root;
    qputenv("KYR_HOME", root.path().toLocal8Bit());
    if (idleOnly) {
        writeInfoPage(makeDataRoot(root.path()));
        idleFigures(root.path());
        return 0;
    }
    QElapsedTimer written;
    written.start();
    const QString themeFolder = makeDataRoot(root.path());
    // "--start" runs only the start and memory figures.
    if (arguments.size() == 2 && arguments.at(1) == u"--start") {
        QThread::msleep(quint64(SettledMs));
        startFigures(root.path());
        memoryFigures(root.path());
        return 0;
    }
    if (swipeOnly) {
        swipeFigures(root.path());
        return 0;
    }
    drawingFigures(themeFolder);
    // "--drawing" runs only the drawing figures (for a profiler).
    if (arguments.size() == 2 && arguments.at(1) == u"--drawing")
        return 0;
    swipeFigures(root.path());
    // A start keeps only pictures whose files were left alone for a second before it; a theme is installed
    // long before it is started, this one was written moments ago.
    if (const qint64 left = SettledMs - written.elapsed(); left > 0)
        QThread::msleep(quint64(left));
    startFigures(root.path());
    memoryFigures(root.path());

    QTemporaryDir idleRoot;
    writeInfoPage(makeDataRoot(idleRoot.path()));
    idleFigures(idleRoot.path());
    return 0;
}
