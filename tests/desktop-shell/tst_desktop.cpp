/*
 * Tests the desktop inside the test process: loading a theme from a temporary data root, answering
 * protocol codes, the start-up and shutdown sequences of DesktopProgram and Desktop, how theme
 * file changes are sorted and redrawn, and the per-tick day and battery checks. Each test builds a
 * TempDataRoot, writes a theme into it with writeDesktopTheme, constructs a Desktop or
 * DesktopProgram and calls load or start before anything else. DesktopHooks callbacks push step
 * names into lists or bump counters, so the tests can compare both the order of steps and how
 * often each ran. Checks that need a session bus are skipped when haveBus is false, and the rest
 * of the test still runs.
 */
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopProgram.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/shell/EventsFeature.h"
#include "platform/Clock.h"
#include "platform/MessageBus.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QSaveFile>
#include <QSignalSpy>

using namespace kyr;

namespace {

bool haveBus()
{
    // True only when the environment names a session bus; the bus-dependent checks below are
    // skipped instead of failing without one.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    // Set before any Desktop is built, so screenGeometry gives the 240 x 320 size that the
    // geometry and pixel checks below expect.
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void loadsAndAnswers()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root, qRgb(30, 90, 160)));
        QVERIFY(root.writeBytes(QStringLiteral("Language/English.lang"), "74\tAll Categories\n"));
        Desktop desktop(screenGeometry());
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        QCOMPARE(desktop.window()->geometry(), QRect(0, 0, 240, 320));
        QCOMPARE(desktop.window()->windowTitle(), QStringLiteral("KYR"));
        // The pixel at the centre of the first frame has the colour written into the theme, so the
        // theme's desktop image is what was drawn.
        QCOMPARE(desktop.frame().pixel(120, 160), qRgb(30, 90, 160));

        const QString theme = root.filePath(QStringLiteral("Themes/Test/Desk"));
        QVERIFY(QFileInfo(theme + QStringLiteral("/Plugins")).isDir());
        QVERIFY(QFileInfo(theme + QStringLiteral("/Images")).isDir());
        QCOMPARE(desktop.answerText(DesktopInstallationFolder), root.path());
        QCOMPARE(desktop.answerText(DesktopThemeFolder), theme);
        QCOMPARE(desktop.answerText(DesktopThemeRootFolder), root.filePath(QStringLiteral("Themes/Test")));
        QCOMPARE(desktop.answerText(40013), QString());

        // The version answers through answerSend with MessageUser and read 2, 40, 1, 0 in order.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopVersionMajor, 0), 2);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopVersionMinor, 0), 40);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopVersionBuild, 0), 1);
        QCOMPARE(desktop.answerSend(MessageUser, DesktopVersionFourth, 0), 0);
        QVERIFY(desktop.answerSend(MessageUser, DesktopGetWindowId, 0) != 0);
        // Codes are 16-bit; anything wider is no code at all.
        QCOMPARE(desktop.answerSend(MessageUser, 0x10000 + DesktopVersionMajor, 0), 0);
        // A negative code answers 0, and so does a known code sent under MessageCommand rather
        // than MessageUser.
        QCOMPARE(desktop.answerSend(MessageUser, -1, 0), 0);
        QCOMPARE(desktop.answerSend(MessageCommand, DesktopVersionMajor, 0), 0);
        QVERIFY(desktop.load(root.path())); // a second creation loads nothing again
    }

    // Each row stores a desktop image path in the config for the given width, with %s standing for
    // the data root, as the check in loading shows. Lookup ignores case and accepts backslashes. A
    // trailing line end, a missing file, a file that is not an image, a folder, or a config
    // written only for width 480 all fail on the 240-wide screen.
    void loading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("loads");
        QTest::newRow("as configured") << "%sThemes/Test/Desk.png" << 240 << true;
        QTest::newRow("name in another case") << "%sthemes/test/DESK.PNG" << 240 << true;
        QTest::newRow("backslashes") << "%sThemes\\Test\\Desk.png" << 240 << true;
        QTest::newRow("a line end makes the path wrong") << "%sThemes/Test/Desk.png\n" << 240 << false;
        QTest::newRow("image missing") << "%sThemes/Test/Gone.png" << 240 << false;
        QTest::newRow("not a picture") << "%sUser/Config/desktop240.dat" << 240 << false;
        QTest::newRow("a folder") << "%sThemes/Test" << 240 << false;
        QTest::newRow("only for another width") << "%sThemes/Test/Desk.png" << 480 << false;
    }

    void loading()
    {
        QFETCH(QString, stored);
        QFETCH(int, width);
        QFETCH(bool, loads);
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root, qRgb(1, 2, 3), width, stored));
        Desktop desktop(screenGeometry());
        QCOMPARE(desktop.load(root.path()), loads);
        // A failed load leaves no window, so window() is null exactly when load returned false.
        QCOMPARE(desktop.window() != nullptr, loads);
        // Whatever case or separators were stored, the resolved image is the real path on disk.
        if (loads)
            QCOMPARE(desktop.theme().desktopImage, root.filePath(QStringLiteral("Themes/Test/Desk.png")));
    }

    // Start-up events are skipped only when the first argument begins with upper-case SWITCH;
    // "SWITCHED" counts as a prefix match, while lower case or SWITCH in a later position still
    // runs them.
    void startUp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runsStartupEvents");
        QTest::newRow("no command line") << QStringList{} << true;
        QTest::newRow("SWITCH") << QStringList{"SWITCH"} << false;
        QTest::newRow("begins with SWITCH") << QStringList{"SWITCHED", "x"} << false;
        QTest::newRow("SWITCH then more") << QStringList{"SWITCH", "x"} << false;
        QTest::newRow("switch in lower case") << QStringList{"switch"} << true;
        QTest::newRow("SWITCH later") << QStringList{"x", "SWITCH"} << true;
    }

    void startUp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, runsStartupEvents);
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QStringList steps;
        // Every hook appends its name, so steps records the exact order: memory snapshot, start-up
        // events, page history, event runner, then plugins.
        DesktopHooks hooks;
        hooks.takeMemorySnapshot = [&] { steps << "memory"; };
        hooks.runStartupEvents = [&] { steps << "events"; };
        hooks.pushPageHistory = [&] { steps << "history"; };
        hooks.registerEventRunner = [&] { steps << "runner"; };
        hooks.loadPlugins = [&] { steps << "plugins"; };
        DesktopProgram program(hooks);
        QCOMPARE(program.start(arguments), DesktopProgram::Start::Running);
        QStringList expected{"memory", "events", "history", "runner", "plugins"};
        if (!runsStartupEvents)
            expected.removeAll("events");
        QCOMPARE(steps, expected);
        // Besides the hooks, start launches the taskbar from the data root, and nothing else is
        // launched.
        QCOMPARE(test::loggedLaunchedPrograms(), QStringList{root.path() + "taskbar.exe"});
        QVERIFY(program.desktop()->window()->isVisible());
        QVERIFY(program.desktop()->tick().isActive());
        program.desktop()->close();
        program.finish();
    }

    // The start-up actions run once the desktop's first frame is on the screen, never before it.
    void startupActionsWaitForTheFirstFrame()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QVERIFY(root.writeBytes(QStringLiteral("tool.exe"), "x"));
        const QString tool = root.filePath(QStringLiteral("tool.exe"));
        // An event file under AppRunAfterKYRStart names the tool in UTF-16, so EventsFeature will
        // launch it after start.
        QVERIFY(root.writeUtf16(QStringLiteral("Event Manager/AppRunAfterKYRStart/a.event"), tool));
        DesktopFeatures features;
        features.push_back(std::make_unique<EventsFeature>());
        DesktopProgram program({}, std::move(features));
        // Whether the action had run when the window was first painted.
        struct FirstPaint : QObject
        {
            QString tool;
            // Empty until the first Paint event arrives, then set once to whether the tool had
            // already been launched; later paints leave it alone.
            std::optional<bool> ranBefore;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && !ranBefore)
                    ranBefore = test::loggedLaunchedPrograms().contains(tool);
                // The filter only observes, and passing the event on to the base lets the paint go
                // through.
                return QObject::eventFilter(watched, event);
            }
        } firstPaint;
        firstPaint.tool = tool;
        QCOMPARE(program.start({}), DesktopProgram::Start::Running);
        // The tool has not been launched when start returns, so the launch must come later from
        // the event loop.
        QVERIFY(!test::loggedLaunchedPrograms().contains(tool));
        // Installed after start but before the event loop runs again, so the filter still sees the
        // first paint.
        program.desktop()->window()->installEventFilter(&firstPaint);
        QTRY_VERIFY(test::loggedLaunchedPrograms().contains(tool));
        // false rather than empty shows that a paint was seen and that it happened before the
        // launch.
        QCOMPARE(firstPaint.ranBefore, std::optional<bool>(false));
        program.desktop()->close();
        program.finish();
    }

    void noDesktopImageStartsSettings()
    {
        test::TempDataRoot root;
        DesktopProgram program;
        // No theme was written, so there is no desktop image: start creates no Desktop and
        // launches settings.exe instead.
        QCOMPARE(program.start({}), DesktopProgram::Start::NoDesktopImage);
        QCOMPARE(program.desktop(), nullptr);
        QCOMPARE(test::loggedLaunchedPrograms(), QStringList{root.path() + "settings.exe"});
        if (haveBus())
            QVERIFY(!bus::windowExists(QStringLiteral("KYRTop")));
    }

    // With the targets used below, a path equal to the desktop image (ignoring case) is
    // DesktopImage. Any other path ending in the .png extension, in any case, is Refresh, and that
    // includes the page background. A .xlk, a .jpg or an empty path is Ignore.
    void themeChanges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("change");
        QTest::newRow("desktop image") << "/t/Blue.png" << int(ThemeChange::DesktopImage);
        QTest::newRow("desktop image in another case") << "/T/BLUE.PNG" << int(ThemeChange::DesktopImage);
        QTest::newRow("page background") << "/t/Blue/background.png" << int(ThemeChange::Refresh);
        QTest::newRow("any picture of the theme")
            << "/t/Blue/Images/todaybar.png" << int(ThemeChange::Refresh);
        QTest::newRow("extension in another case") << "/t/Blue/3.PNG" << int(ThemeChange::Refresh);
        QTest::newRow("slot file") << "/t/Blue/3.xlk" << int(ThemeChange::Ignore);
        QTest::newRow("other picture type") << "/t/Blue/photo.jpg" << int(ThemeChange::Ignore);
        QTest::newRow("nothing") << "" << int(ThemeChange::Ignore);
    }

    void themeChanges()
    {
        QFETCH(QString, path);
        QFETCH(int, change);
        // The targets are built in the order desktop image, page background, then the picture
        // extension.
        const ThemeWatchTargets targets{QStringLiteral("/t/Blue.png"),
                                        QStringLiteral("/t/Blue/background.png"), QStringLiteral(".png")};
        QCOMPARE(int(classifyThemeChange(path, targets)), change);
    }

    void replacedDesktopImageShows()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root, qRgb(10, 10, 10)));
        Desktop desktop(screenGeometry());
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        // The watch is registered before the files change, so the writes below reach it.
        desktop.themeWatch().registerWatch();
        QSignalSpy refreshes(&desktop.themeWatch(), &ThemeWatch::refreshNeeded);

        // A slot file changing is nothing the desktop draws.
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Test/Desk/1.xlk"), "x"));
        QImage image(240, 320, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 40));
        // QSaveFile writes a temporary file and renames it over Desk.png on commit, which produces
        // more than one file event for a single replacement; the earlier .xlk write is ignored and
        // adds no refresh.
        QSaveFile file(root.filePath(QStringLiteral("Themes/Test/Desk.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(image.save(&file, "PNG"));
        QVERIFY(file.commit());
        // Waits up to 5 s for the watch to reload the new image and redraw the frame.
        QTRY_COMPARE_WITH_TIMEOUT(desktop.frame().pixel(5, 5), qRgb(200, 40, 40), 5000);
        QCOMPARE(refreshes.count(), 1); // many events, one redraw

        // The tick registers the watch again after the desktop dropped it to write.
        desktop.themeWatch().dropRegistration();
        // A single manual tick is enough to register the dropped watch again.
        desktop.tick().run();
        QVERIFY(desktop.themeWatch().isRegistered());
    }

    void tickNoticesANewDay()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        // The clock starts one minute before midnight, so the first tick stays on the same day.
        // The desktop reads this clock until it is reset to nullptr at the end.
        ManualClock clock(QDateTime(QDate(2024, 3, 9), QTime(23, 59)));
        setClockForTesting(&clock);
        int newDays = 0;
        int battery = 0;
        DesktopHooks hooks;
        hooks.reloadForNewDay = [&] { ++newDays; };
        // Counts every tick that updates the battery and always reports success.
        hooks.updateBattery = [&] { return ++battery > 0; };
        Desktop desktop(screenGeometry(), hooks);
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        desktop.tick().run();
        QCOMPARE(newDays, 0);
        QCOMPARE(battery, 1);
        // Two minutes later it is past midnight. Two ticks still give only one reload, because the
        // day already shown is kept in shownDay.
        clock.advance(2 * 60 * 1000);
        desktop.tick().run();
        desktop.tick().run();
        QCOMPARE(newDays, 1);
        QCOMPARE(desktop.tick().shownDay(), QDate(2024, 3, 10));
        // Behind another window nothing updates; the new day is noticed once the desktop is in front.
        desktop.window()->hide();
        clock.advance(24 * 60 * 60 * 1000);
        desktop.tick().run();
        QCOMPARE(newDays, 1);
        // Three visible ticks have counted so far; the hidden tick added neither a battery update
        // nor a reload.
        QCOMPARE(battery, 3);
        desktop.window()->show();
        desktop.tick().run();
        // As soon as the window is shown again, the next tick notices the day that passed while it
        // was hidden.
        QCOMPARE(newDays, 2);
        setClockForTesting(nullptr);
    }

    void protocolCommands()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        int pimReloads = 0;
        DesktopHooks hooks;
        hooks.reloadLoadedPim = [&] { ++pimReloads; };
        Desktop desktop(screenGeometry(), hooks);
        QVERIFY(desktop.load(root.path()));
        // No defaults file exists yet, so the font height starts at 0.
        QCOMPARE(desktop.settings().defaults.fontHeight, 0);

        // The reload reads these UTF-16 files: the 14 and the face name on the second line of
        // defaults.dat, and the -1 in pim.dat, show up in the settings checks below.
        QVERIFY(root.writeUtf16(QStringLiteral("User/Config/defaults.dat"),
                                QStringLiteral("0 14 700 0 0 1 1\nSans")));
        QVERIFY(root.writeUtf16(QStringLiteral("User/Config/pim.dat"), QStringLiteral("0 3 0 1 -1 0 0 0")));
        // The reload happens inside the send: the settings are already updated when it returns 0,
        // and reloadLoadedPim has been called once.
        QCOMPARE(desktop.answerSend(MessageUser, DesktopReloadSettings, 0), 0);
        QCOMPARE(desktop.settings().defaults.fontHeight, 14);
        QCOMPARE(desktop.settings().defaults.faceName, QStringLiteral("Sans"));
        QCOMPARE(desktop.settings().pim.tasksDaysAhead, -1);
        QCOMPARE(pimReloads, 1);

        // A second start asks the running desktop to come forward.
        QVERIFY(!desktop.window()->isVisible());
        // load alone leaves the window hidden; the come-forward command posted under
        // MessageCommand shows it.
        desktop.answerPost(MessageCommand, DesktopCommandComeForward, 0);
        QVERIFY(desktop.window()->isVisible());
    }

    void closingEndsInOrder()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QStringList steps;
        DesktopHooks hooks;
        hooks.unregisterEventRunner = [&] { steps << "runner"; };
        hooks.unloadPlugins = [&] { steps << "plugins"; };
        hooks.releaseLibraries = [&] { steps << "libraries"; };
        // When a bus exists, a fake taskbar claims the name KYRTaskbar, so the Close that the
        // ending desktop posts to the taskbar can be recorded.
        WindowEndpoint taskbar;
        QList<quint32> taskbarPosts;
        if (haveBus()) {
            WindowHandlers handlers;
            handlers.post = [&](quint32 msg, qint64, qint64) { taskbarPosts << msg; };
            QCOMPARE(taskbar.claim(QStringLiteral("KYRTaskbar"), handlers), WindowEndpoint::Claim::Owned);
        }
        Desktop desktop(screenGeometry(), hooks);
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        desktop.startTick();
        QSignalSpy ended(&desktop, &Desktop::ended);
        desktop.answerPost(MessageClose, 0, 0); // done after the bus call returns
        // ended has not been emitted yet when answerPost returns.
        QCOMPARE(ended.count(), 0);
        // The event loop ends the desktop once with code 0, having hidden the window, stopped the
        // tick, dropped the theme watch and run unregisterEventRunner before unloadPlugins.
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().value(0).toInt(), 0);
        QVERIFY(!desktop.window()->isVisible());
        QVERIFY(!desktop.tick().isActive());
        QVERIFY(!desktop.themeWatch().isRegistered());
        QCOMPARE(steps, (QStringList{"runner", "plugins"}));
        // releaseLibraries runs only in finish, after everything the close did.
        desktop.finish();
        QCOMPARE(steps, (QStringList{"runner", "plugins", "libraries"}));
        // The post to the taskbar arrives asynchronously over the bus, so the check retries.
        if (haveBus())
            QTRY_COMPARE(taskbarPosts, QList<quint32>{MessageClose});
    }
};

KYR_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
