// The shell as a user runs it: the desktop, the taskbar, the event watcher, the package tools and the
// launcher's theme switch, all at once on a private X server and private buses.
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
        const QImage screen = session.screenshot();
        QVERIFY(!screen.isNull());
        QVERIFY(screen.pixel(screen.width() / 2, screen.height() / 2) != qRgb(0, 0, 0));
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
        QTest::qWait(500); // the first frames drawn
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
