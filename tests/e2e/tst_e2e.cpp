// The shell as a user runs it: the desktop, the taskbar, the event watcher, the package tools and the
// launcher's theme switch, all at once on a private X server and private buses.
#include "common/config/TaskbarConfig.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "events/RunnerProtocol.h"
#include "launcher/model/LauncherItems.h"
#include "platform/MessageBus.h"
#include "settings/SettingsProgram.h"
#include "tests/e2e/ShellSession.h"
#include "tests/support/TestMain.h"
#include "themes/BusShellControl.h"
#include "themes/ThemeSwitch.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <csignal>

using namespace kyr;
using test::ShellSession;
using test::waitUntil;

namespace {

const QString Desktop = QString::fromUtf16(programs::DesktopClass);
const QString Taskbar = QString::fromUtf16(programs::TaskbarClass);

qint64 desktopAsk(quint32 code)
{
    return bus::send(Desktop, MessageUser, code, 0);
}

QString desktopText(quint32 code)
{
    return bus::text(Desktop, code);
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        const bool ok =
            entry.isDir() ? copyFolder(entry.filePath(), target) : QFile::copy(entry.filePath(), target);
        if (!ok)
            return false;
    }
    return true;
}

// The share of the rectangle's pixels that have exactly that colour, 0 to 1.
double shareOf(const QImage &image, const QRect &rect, QRgb colour)
{
    const QRect area = rect & image.rect();
    if (area.isEmpty())
        return 0;
    qint64 same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            same += (image.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu) ? 1 : 0;
    }
    return double(same) / (qint64(area.width()) * area.height());
}

QPoint centreOf(const TaskbarRect &rect, const QRect &bar)
{
    return bar.topLeft() + QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The popup menu the taskbar opened below itself, once it shows.
QRect taskbarPopup(const ShellSession &session, const QRect &bar)
{
    QRect popup;
    waitUntil([&] {
        for (const QRect &rect : session.windowRects(QStringLiteral("taskbar"))) {
            if (rect != bar && rect.top() >= bar.bottom())
                popup = rect;
        }
        return !popup.isEmpty();
    });
    return popup;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Ends the test's own window program by its process id if the test left it running.
struct EndsByPid
{
    qint64 pid = 0;
    ~EndsByPid()
    {
        if (processRuns(pid))
            ::kill(pid_t(pid), SIGTERM);
    }
};

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    // The desktop starts its taskbar; ending the desktop ends the shell.
    void sessionStartsAndEnds()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        QVERIFY(session.start());
        QCOMPARE(desktopAsk(DesktopGetPage), 1);
        QCOMPARE(desktopText(DesktopInstallationFolder), session.dataRoot());
        // The desktop answers once it has loaded; its first frame reaches the screen a moment later.
        const auto drawn = [&session] {
            const QImage screen = session.screenshot();
            return !screen.isNull() && screen.pixel(screen.width() / 2, screen.height() / 2) != qRgb(0, 0, 0);
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 5000);
        QVERIFY(session.stop());
    }

    // A tap on the home page's link to page 2 shows that page, and the taskbar follows it: its close
    // button now takes the desktop back to page 1.
    void tapOnPageLink()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        QVERIFY(session.start());
        QRect desktop;
        QRect taskbar;
        QVERIFY(waitUntil([&] {
            desktop = session.windowRect(QStringLiteral("KYR"));
            taskbar = session.windowRect(QStringLiteral("taskbar"));
            return !desktop.isEmpty() && !taskbar.isEmpty();
        }));
        // The desktop moves below the bar once the bar has reserved its strip (with a window manager).
        waitUntil([&] {
            desktop = session.windowRect(QStringLiteral("KYR"));
            return !desktop.intersects(taskbar);
        });
        QTest::qWait(500); // the first frames drawn
        desktop = session.windowRect(QStringLiteral("KYR"));
        const QImage before = session.screenshot().copy(taskbar);

        // The default theme's page dots lie at (93 + 18 (n - 1), 266), 16 pixels wide, on the 240 grid.
        session.tap(desktop.x() + 93 + 18 + 8, desktop.y() + 266 + 8);
        QVERIFY(waitUntil([] { return desktopAsk(DesktopGetPage) == 2; }));
        QVERIFY(waitUntil([&] { return session.screenshot().copy(taskbar) != before; }, 5000));
        QVERIFY(session.stop());
    }

    // Settings' OK with a new desktop image: the shell restarts and the desktop draws the new picture.
    void settingsChangesTheDesktopImage()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        const QRgb plain = qRgb(200, 40, 120);
        QImage picture(240, 320, QImage::Format_RGB32);
        picture.fill(plain);
        QVERIFY(picture.save(session.dataRoot() + QStringLiteral("Themes/Default240/Plain.png")));
        QVERIFY(session.start());
        QRect desktop;
        QVERIFY(waitUntil([&] {
            desktop = session.windowRect(QStringLiteral("KYR"));
            return !desktop.isEmpty();
        }));
        // The lower half of the desktop: below the taskbar, away from any window manager's decoration.
        const QRect sample(desktop.x(), desktop.center().y(), desktop.width(), desktop.height() / 4);
        QVERIFY(waitUntil([&] { return shareOf(session.screenshot(), sample, plain) < 0.5; }));

        // What the dialog's OK does with the image field changed.
        settings::SettingsLocation location;
        location.dataRoot = session.dataRoot();
        location.screenWidth = 240;
        location.autostartFolder = session.dataRoot() + QStringLiteral("Autostart");
        location.desktopProgram = qEnvironmentVariable("KYR_PROGRAM_DIR") + QStringLiteral("KYR");
        settings::SettingsValues values = settings::loadSettings(location);
        values.desktopImage = QStringLiteral("%sThemes/Default240/Plain.png");
        settings::SettingsCommit commit(location, nullptr);
        QVERIFY(commit(values));
        QVERIFY(commit.imageChanged());
        BusShellControl shell;
        QCOMPARE(settings::applyToShell(commit.imageChanged(), shell), settings::ShellAction::Restart);

        QVERIFY(waitUntil([] { return bus::windowExists(Desktop) && bus::windowExists(Taskbar); }, 20000));
        QVERIFY(waitUntil([] { return desktopText(DesktopThemeFolder).endsWith(u"/Plain"); }));
        QVERIFY(waitUntil([&] {
            desktop = session.windowRect(QStringLiteral("KYR"));
            return !desktop.isEmpty() && shareOf(session.screenshot(), sample, plain) > 0.95;
        }));
        QVERIFY(session.stop());
    }

    // A program chosen in the start menu starts, shows in the task list, and its close mark there closes
    // it. The program is the test's own window; the task list sees the session's real windows.
    void startMenuProgramClosesFromTaskList()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        const QString program = QStringLiteral(KYR_E2E_WINDOW);
        const QString windowClass = QFileInfo(program).fileName();
        session.setEnvironment(QStringLiteral("KYR_FAKE_STARTS_PROGRAM"), program);
        session.setEnvironment(QStringLiteral("KYR_FAKE_WINDOWS"), QStringLiteral("x11"));
        QVERIFY(session.writeUtf16(QStringLiteral("User/Start Menu/Window.lnk"),
                                   QStringLiteral("33#\"%1\"").arg(program)));
        const TaskbarLayout layout =
            TaskbarLayout::read(session.dataRoot() + QStringLiteral("Themes/Default240/taskbar.ptx"));
        QVERIFY(session.start());
        QRect bar;
        QVERIFY(waitUntil([&] {
            bar = session.windowRect(QStringLiteral("taskbar"));
            return !bar.isEmpty();
        }));

        // The start menu's first entry is the program.
        const QPoint start = centreOf(layout.rect(TaskbarElement::Start), bar);
        session.tap(start.x(), start.y());
        const QRect menu = taskbarPopup(session, bar);
        QVERIFY(!menu.isEmpty());
        session.tap(menu.center().x(), menu.top() + 6);
        EndsByPid window;
        QVERIFY(waitUntil([&] { return (window.pid = session.windowPid(windowClass)) > 0; }));

        // The task list: the desktop, the window, a separator and the unload entry, in rows of one height
        // (the separator is 4 pixels at this screen's icon size). The window's close mark is its row's
        // right end.
        QTest::qWait(300); // the window manager's focus change reaches the bar first
        const QPoint taskman = centreOf(layout.rect(TaskbarElement::Taskman), bar);
        session.tap(taskman.x(), taskman.y());
        const QRect list = taskbarPopup(session, bar);
        QVERIFY(!list.isEmpty());
        constexpr int Separator = 4;
        constexpr int Rows = 3;
        QVERIFY2((list.height() - Separator) % Rows == 0, qPrintable(QString::number(list.height())));
        const int row = (list.height() - Separator) / Rows;
        session.tap(list.right() - 4, list.top() + row + row / 2);
        QVERIFY(waitUntil([&] { return !processRuns(window.pid); }, 10000));
        QVERIFY(session.stop());
    }

    // A wake-up action set for the event runs when the machine wakes: logind (played by the test on the
    // session's system bus) says so, the watcher starts the runner and the desktop shows the page.
    void wakeEventRunsItsAction()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        QVERIFY(session.writeUtf16(QStringLiteral("Event Manager/AppRunAfterWakeup/Virtual Page 2.event"),
                                   QStringLiteral("Virtual Page 2")));
        QDBusConnection system = session.systemBus();
        QVERIFY2(system.registerService(QStringLiteral("org.freedesktop.login1")),
                 qPrintable(system.lastError().message()));
        QVERIFY(session.start());
        const QString runner = QString::fromUtf16(events::RunnerClass);
        QVERIFY(waitUntil([&] {
            return bus::text(runner, events::RunnerWatchedEvents).contains(u"WAKEUP", Qt::CaseInsensitive);
        }));

        QDBusMessage woke = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("PrepareForSleep"));
        woke << false;
        QVERIFY(system.send(woke));
        QVERIFY(waitUntil([] { return desktopAsk(DesktopGetPage) == 2; }));
        QVERIFY(session.stop());
    }

    // A theme packed on one device and restored on another appears in the launcher's theme folder, and
    // switching to it brings the desktop and the taskbar back with the new theme, the old one kept.
    void packageRestoreAndThemeSwitch()
    {
        ShellSession session;
        QVERIFY2(session.error().isEmpty(), qPrintable(session.error()));
        QTemporaryDir elsewhere;
        const QString source = elsewhere.filePath(QStringLiteral("Sunset"));
        QVERIFY(copyFolder(session.dataRoot() + QStringLiteral("Themes/Default240"), source));
        QCOMPARE(session.run(QStringLiteral("Package"),
                             {QStringLiteral("--batch"), source, QStringLiteral("--to"), elsewhere.path()}),
                 0);
        const QString package = elsewhere.filePath(QStringLiteral("Sunset.olm"));
        QVERIFY(QFileInfo::exists(package));

        QVERIFY(session.start());
        QCOMPARE(session.run(QStringLiteral("Unpackage"), {QStringLiteral("--batch"), package}), 0);
        const QString themes = session.dataRoot() + QStringLiteral("Themes");
        const QList<LauncherItem> listed = listLauncherFolder(themes, DisplayMode::Programs);
        const auto sunset = std::find_if(listed.begin(), listed.end(),
                                         [](const LauncherItem &item) { return item.fileName == u"Sunset"; });
        QVERIFY(sunset != listed.end());
        QCOMPARE(sunset->kind, ItemKind::Theme);

        ThemeSwitchRequest request;
        request.themeRoot = themes + QStringLiteral("/Sunset");
        request.dataRoot = session.dataRoot();
        request.screenWidth = 240;
        request.currentFolder = themes;
        BusShellControl shell;
        const ThemeSwitchOutcome outcome = switchTheme(request, shell);
        QVERIFY(outcome.configurationWritten);
        QVERIFY(waitUntil([] { return bus::windowExists(Desktop) && bus::windowExists(Taskbar); }, 20000));
        QVERIFY(waitUntil([] { return desktopText(DesktopThemeRootFolder).contains(u"/Themes/Sunset"); }));
        QVERIFY(QFileInfo(themes + QStringLiteral("/Default240/olm.def")).isFile());
        QVERIFY(session.stop());
    }
};

KYR_TEST_MAIN(EndToEndTest)

#include "tst_e2e.moc"
