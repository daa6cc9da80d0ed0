// What the bar's elements do, offscreen with the fakes: the start menu from fixture folders and what its
// entries start, the task list's tap position, the Control and Shift latches and their marker, the mute
// switch, and the clock's text.
#include "common/protocol/TaskbarProtocol.h"
#include "platform/Audio.h"
#include "platform/FakeLog.h"
#include "platform/Keys.h"
#include "platform/Screen.h"
#include "platform/X11Windows.h"
#include "taskbar/MenuLook.h"
#include "taskbar/Taskbar.h"
#include "taskbar/TaskbarServices.h"
#include "taskbar/model/StartMenuModel.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using namespace kyr;

namespace {

// The width has to match the bar's config file name, taskbar240.dat, and the bar image; firstClock
// below finds nothing for Width + 1.
constexpr int Width = 240;
const ScreenGeometry Screen{QSize(Width, 320), 0};

// A data root with a bar, a start-menu file and a start-menu folder.
struct Fixture
{
    test::TempDataRoot root;

    // The seven numbers in the start-menu file switch the menu's parts on or off; the default
    // turns all seven on.
    explicit Fixture(const char *parts = "1 1 1 1 1 1 1\n")
    {
        QDir().mkpath(root.filePath("Themes/T/taskbar"));
        (void)root.writeUtf16("User/Config/taskbar240.dat", "%sThemes/T/taskbar.png");
        // The bar image is 26 pixels high, so the clock field at x 140, y 2 and 40 pixels wide
        // gives the preview rectangle expected in dialogPreviewOverTheBar.
        QImage bar(Width, 26, QImage::Format_RGB32);
        bar.fill(Qt::darkBlue);
        bar.save(root.filePath("Themes/T/taskbar.png"));
        TaskbarLayout layout;
        layout.clock = TaskbarTextField{140, 2, 40, {}, {}};
        // With the date shown, the clock text gets a second line, such as "2:07 PM\n3/2" in
        // clockText.
        layout.clockShowsDate = 1;
        (void)layout.write(root.filePath("Themes/T/taskbar.ptx"));
        (void)root.writeUtf16("User/Config/startmenu.dat", QString::fromLatin1(parts));
    }
};

// Separators appear as "-" so that a whole menu can be compared as one string list.
QStringList texts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Searches depth first and returns the first action with the given text, or nullptr. Each submenu
// gets aboutToShow before it is searched because submenus are only filled when they first open.
QAction *find(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            emit action->menu()->aboutToShow();
            if (QAction *inner = find(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// Collects the recorded fake calls of one kind, each call's values joined by spaces; for example,
// two key releases read "control" and "shift".
QStringList fakeCalls(const QString &kind)
{
    QStringList result;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == kind)
            result << call.values.join(u' ');
    }
    return result;
}

} // namespace

class TaskbarServicesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so calls recorded by one test cannot show up in the next.
    void init() { fakelog::clear(); }

    // The whole menu from fixture folders, and what its entries start.
    void startMenu()
    {
        Fixture fixture;
        QVERIFY(fixture.root.writeBytes("User/Start Menu/Word.lnk", "33#\"/usr/bin/word\""));
        QVERIFY(fixture.root.writeBytes("User/Start Menu/Settings/x", "x"));
        QVERIFY(QDir().mkpath(fixture.root.filePath("User/Start Menu/Games")));
        QVERIFY(fixture.root.writeBytes("User/Start Menu/Programs/Notes.lnk", "33#\"/usr/bin/notes\""));
        QVERIFY(fixture.root.writeBytes("apps/browser.desktop",
                                        "[Desktop Entry]\nType=Application\nName=Browser\nExec=/bin/true\n"
                                        "Categories=Network;\n"));
        Taskbar taskbar(Screen);
        TaskbarServices services(fixture.root.path());
        QVERIFY(taskbar.load(fixture.root.path()));
        services.attach(&taskbar);
        // Only the apps folder is scanned, so Browser is the only installed application and
        // appears under Internet in Programs.
        services.setApplicationFolders({fixture.root.filePath("apps")});

        const std::unique_ptr<QMenu> menu = services.makeStartMenu();
        QVERIFY(menu);
        // Start-folder entries come first, shown without extensions, followed by a separator and
        // then the fixed parts; the Settings folder and the Programs folder are not listed as
        // start entries.
        QCOMPARE(texts(menu.get()), (QStringList{"Games", "Word", "-", "Programs", "Settings", "New",
                                                 "Search", "Run...", "-", "Shutdown..."}));
        QAction *programs = find(menu.get(), "Programs");
        QVERIFY(programs && programs->menu());
        emit programs->menu()->aboutToShow(); // filled when it first opens
        QCOMPARE(texts(programs->menu()), (QStringList{"Notes", "-", "Internet"}));

        // The order of these calls sets the launch indices checked below: 0 Word, 1 Notes, 2
        // Browser, 3 Run, 4 Themes, 5 Tweakbox, 6 KYR Settings. The nullptr call launches nothing,
        // and the three shutdown buttons give 7 to 9, ten launches in all.
        services.actOnStartMenu(find(menu.get(), "Word"));
        services.actOnStartMenu(find(menu.get(), "Notes"));
        services.actOnStartMenu(find(menu.get(), "Browser"));
        services.actOnStartMenu(find(menu.get(), "Run..."));
        services.actOnStartMenu(find(menu.get(), "Themes"));
        services.actOnStartMenu(find(menu.get(), "Tweakbox"));
        services.actOnStartMenu(find(menu.get(), "KYR Settings"));
        services.actOnStartMenu(nullptr); // closed without a choice
        // Shutdown opens its dialog; a choice there starts its small program, which asks before it acts.
        for (const char *button : {"reset.exe", "lightsout.exe", "blackout.exe"}) {
            // The timer is queued before actOnStartMenu because the Shutdown dialog is modal and
            // does not return until it closes; the timer fires inside the dialog's event loop and
            // clicks the button with the given object name.
            QTimer::singleShot(0, this, [button] {
                QWidget *dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                auto *tool = dialog->findChild<QToolButton *>(QString::fromLatin1(button));
                QVERIFY(tool);
                tool->click();
            });
            services.actOnStartMenu(find(menu.get(), "Shutdown..."));
        }
        const QStringList launches = test::recordedLaunches();
        QCOMPARE(launches.size(), 10);
        QCOMPARE(launches.mid(7), (QStringList{fixture.root.path() + "Extensions/reset.exe",
                                               fixture.root.path() + "Extensions/lightsout.exe",
                                               fixture.root.path() + "Extensions/blackout.exe"}));
        // Choosing a shutdown button only starts its program; the dialog itself makes no "power"
        // call.
        QVERIFY(fakeCalls("power").isEmpty());
        QVERIFY2(launches.at(0).contains("/usr/bin/word"), qPrintable(launches.at(0)));
        QVERIFY2(launches.at(1).contains("/usr/bin/notes"), qPrintable(launches.at(1)));
        QVERIFY2(launches.at(2).endsWith("apps/browser.desktop"), qPrintable(launches.at(2)));
        QVERIFY2(launches.at(3).contains("Run"), qPrintable(launches.at(3)));
        QVERIFY2(launches.at(4).contains("KYRLauncher") && launches.at(4).endsWith("Themes"),
                 qPrintable(launches.at(4)));
        QVERIFY2(launches.at(5).contains("Tweakbox"), qPrintable(launches.at(5)));
        QVERIFY2(launches.at(6).contains("Settings"), qPrintable(launches.at(6)));
    }

    // The start-menu file decides the parts; a menu of a single entry still shows, an empty one does not.
    // A property dialog lays the bar's own white preview over the clock while it is open, and the preview
    // goes when the dialog is cancelled.
    void dialogPreviewOverTheBar()
    {
        Fixture fixture;
        Taskbar taskbar(Screen);
        TaskbarServices services(fixture.root.path());
        QVERIFY(taskbar.load(fixture.root.path()));
        services.attach(&taskbar);
        taskbar.show();
        QRect seen;
        bool barShows = false;
        // openDialog blocks while the dialog is open, so a 20 ms timer is used to inspect the bar
        // and the preview. It stops at the first poll that finds the dialog visible, so it checks
        // only once, and then rejects the dialog so that openDialog returns.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            barShows = taskbar.previewShown();
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == u"preview" && window->isVisible())
                    seen = window->geometry();
            }
            QMetaObject::invokeMethod(dialog, "reject");
        });
        poll.start(20);
        services.openDialog(TaskbarCommandClockDialog, std::nullopt);
        QVERIFY(barShows);
        // If no visible window named "preview" was found, seen stays an empty rectangle and this
        // comparison fails.
        QCOMPARE(seen, QRect(QPoint(140, 2), QPoint(180, 25)));
        QVERIFY(!taskbar.previewShown());
    }

    // The rows show the meaning of three of the seven numbers: the fifth is Search, the sixth is
    // Run and the seventh is Shutdown, which brings its own separator even when it is the only
    // part.
    void startMenuParts_data()
    {
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("only shutdown") << "0 0 0 0 0 0 1" << QStringList{"-", "Shutdown..."};
        QTest::newRow("only run") << "0 0 0 0 0 1 0" << QStringList{"Run..."};
        // With every part off, makeStartMenu returns no menu; the comparison below treats that as
        // an empty list.
        QTest::newRow("nothing") << "0 0 0 0 0 0 0" << QStringList{};
        // Only five numbers are given, so the sixth and seventh count as off and only Search
        // remains.
        QTest::newRow("missing numbers are off") << "0 0 0 0 1" << QStringList{"Search"};
    }

    void startMenuParts()
    {
        QFETCH(QString, parts);
        QFETCH(QStringList, entries);
        // The temporary byte array lasts until the end of this statement, which is long enough for
        // Fixture to copy it into the start-menu file.
        Fixture fixture(parts.toLatin1().constData());
        Taskbar taskbar(Screen);
        TaskbarServices services(fixture.root.path());
        QVERIFY(taskbar.load(fixture.root.path()));
        services.attach(&taskbar);
        services.setApplicationFolders({});
        const std::unique_ptr<QMenu> menu = services.makeStartMenu();
        QCOMPARE(menu ? texts(menu.get()) : QStringList(), entries);
    }

    // The choice knows where the pen left the menu: the close mark closes, the text switches, and a choice
    // made without a tap never closes.
    void taskListTap()
    {
        Fixture fixture;
        TaskbarServices services(fixture.root.path());
        // The desktop is running, so entries[0] is the desktop entry and entries[1] is the Notes
        // window with id 7.
        std::vector<TaskEntry> entries = taskEntries({TaskWindow{7, "Notes", "notes", {}, 10, false}}, true);
        const std::unique_ptr<TaskListMenu> menu = services.makeTaskList(entries);
        // The menu is shown first and the test waits, because the menu's width, and so the left
        // edge of the close zone, is only known once it is on screen.
        const int closeZone = [&] {
            menu->popup(QPoint(0, 0));
            QTest::qWait(50);
            return services.menuLook().closeZoneLeft(menu->width());
        }();
        QAction *notes = menu->actions().at(1);
        const QRect row = menu->actionGeometry(notes);
        // Before any mouse tap, tapX is -1.
        QCOMPARE(menu->tapX(), -1);

        QAction *chosen = nullptr;
        connect(menu.get(), &QMenu::triggered, this, [&chosen](QAction *action) { chosen = action; });
        // Clicking two pixels inside the row's right edge lands in the close zone; tapX records
        // that position, and with no window in front (0) the choice is Close.
        QTest::mouseClick(menu.get(), Qt::LeftButton, {}, QPoint(row.right() - 2, row.center().y()));
        QCOMPARE(chosen, notes);
        QCOMPARE(int(taskChoice(entries[1], menu->tapX(), closeZone, 0)), int(TaskChoice::Close));

        // Opened again and chosen with the keys: the old tap is forgotten.
        chosen = nullptr;
        // Opening the menu again resets tapX to -1, so choosing with Return gives Switch, not
        // Close.
        menu->popup(QPoint(0, 0));
        QTest::qWait(50);
        QCOMPARE(menu->tapX(), -1);
        menu->setActiveAction(notes);
        QTest::keyClick(menu.get(), Qt::Key_Return);
        QCOMPARE(chosen, notes);
        QCOMPARE(int(taskChoice(entries[1], menu->tapX(), closeZone, 0)), int(TaskChoice::Switch));

        services.actOnTask(entries[1], TaskChoice::Close);
        services.actOnTask(entries[1], TaskChoice::Switch);
        // Both actions act on window id 7, through the fake window calls.
        QCOMPARE(fakeCalls("window-close"), QStringList{"7"});
        QCOMPARE(fakeCalls("window-activate"), QStringList{"7"});
    }

    // A window without an icon of its own shows its application's: the entry named after its class.
    void taskIcons()
    {
        // A stub window service with two windows; its icon() returns a null image, so any icon
        // that appears has to come from a desktop file.
        class OneWindow : public WindowService
        {
        public:
            std::vector<TaskWindow> taskWindows() override
            {
                // Window 5's fourth field matches the desktop file written below,
                // org.example.Calculator.desktop; window 6 has no matching file.
                return {TaskWindow{5, "Sums", "Calculator", "org.example.Calculator", 1, false},
                        TaskWindow{6, "Other", "Nothing", "nothing", 2, false}};
            }
            quint32 activeWindow() override { return 0; }
            std::optional<TaskWindow> describe(quint32) override { return std::nullopt; }
            bool activate(quint32) override { return false; }
            bool minimize(quint32) override { return false; }
            bool close(quint32) override { return false; }
            QImage icon(quint32, int) override { return {}; }
            bool showingDesktop() override { return false; }
            bool setShowingDesktop(bool) override { return false; }
        } windows;
        test::TempDataRoot root;
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(root.filePath("calc.png")));
        QVERIFY(root.writeBytes("apps/org.example.Calculator.desktop",
                                "[Desktop Entry]\nType=Application\nName=Calc\nExec=/bin/true\nIcon=" +
                                    root.filePath("calc.png").toUtf8() + "\n"));
        // The stub is removed right after currentTasks and before the checks, so a failed check
        // cannot leave it in place for later tests.
        setWindowServiceForTesting(&windows);
        TaskbarServices services(root.path());
        services.setApplicationFolders({root.filePath("apps")});
        const std::vector<TaskEntry> entries = services.currentTasks();
        setWindowServiceForTesting(nullptr);
        // Index 0 is the list's first, non-window entry, so the two windows are at indices 1 and
        // 2.
        QCOMPARE(entries.at(1).text, QStringLiteral("Sums"));
        QVERIFY(!entries.at(1).icon.isNull());
        // The pixel is red, as in calc.png, so the icon came from the desktop entry's Icon path.
        QCOMPARE(QColor(entries.at(1).icon.pixel(8, 8)), QColor(Qt::red));
        QVERIFY(entries.at(2).icon.isNull());
    }

    // The latch operation's rules, each step with the keys it presses and lets go.
    void latches_data()
    {
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("markerLeft");
        const int control = int(Key::Control);
        const int shift = int(Key::Shift);
        // Operating Control twice presses it and then releases it.
        QTest::newRow("control twice: down, then up")
            << QList<int>{control, control} << QStringList{"key-down control", "key-up control"} << false;
        // Operating Shift while Control is held releases Control and does not press Shift.
        QTest::newRow("shift while control is held lets control go only")
            << QList<int>{control, shift} << QStringList{"key-down control", "key-up control"} << false;
        // While Shift is held, the marker file stays on disk.
        QTest::newRow("shift held") << QList<int>{shift} << QStringList{"key-down shift"} << true;
    }

    void latches()
    {
        QFETCH(QList<int>, operations);
        QFETCH(QStringList, keys);
        QFETCH(bool, markerLeft);
        test::TempDataRoot root;
        const QString marker = Latches::markerPath(root.path());
        {
            Latches latches(marker);
            for (int key : operations)
                latches.operate(Key(key));
            QStringList calls;
            for (const FakeCall &call : fakelog::recorded())
                calls << call.kind + " " + call.values.join(u' ');
            QCOMPARE(calls, keys);
            QCOMPARE(QFile::exists(marker), markerLeft);
            fakelog::clear();
        }
        // Whatever was held is let go when the latches end, and the marker goes with it.
        QCOMPARE(keyService().isDown(Key::Control), false);
        QCOMPARE(keyService().isDown(Key::Shift), false);
        QVERIFY(!QFile::exists(marker));
    }

    // A taskbar killed with a latch held left its marker: the next start lets both modifiers go.
    void latchesLeftByAKill()
    {
        test::TempDataRoot root;
        const QString marker = Latches::markerPath(root.path());
        // This mimics a killed taskbar: the held file names only Control, and Control is actually
        // pressed.
        QVERIFY(root.writeBytes("User/Config/latches.held", "control\n"));
        QVERIFY(keyService().press(Key::Control));
        fakelog::clear();
        TaskbarServices services(root.path());
        QVERIFY(!keyService().isDown(Key::Control));
        // Starting up releases both modifiers, Control and Shift, even though the file named only
        // Control.
        QCOMPARE(fakeCalls("key-up"), (QStringList{"control", "shift"}));
        QVERIFY(!QFile::exists(marker));
        // Nothing to let go on a clean start.
        fakelog::clear();
        // The first start removed the marker, so the second start finds nothing and releases
        // nothing.
        TaskbarServices again(root.path());
        QVERIFY(fakeCalls("key-up").isEmpty());
    }

    // Muting keeps the level to come back to; unmuting never leaves the sound silent.
    void mute()
    {
        test::TempDataRoot root;
        TaskbarServices services(root.path());
        // The audio service is shared, so a volume set here is what TaskbarServices reads and
        // changes.
        AudioService &audio = audioService();
        QVERIFY(audio.setVolume(stereoLevel(0x4000)));
        QVERIFY(!services.isMuted());
        QVERIFY(services.setMuted(true));
        QVERIFY(services.isMuted());
        // Muting saves the current level in the data root so that unmuting can restore it.
        QCOMPARE(readUnmutedLevel(root.path()), stereoLevel(0x4000));
        // The volume is already 0, so muting again keeps the saved level.
        QVERIFY(services.setMuted(true)); // muting at 0 saves nothing
        QCOMPARE(readUnmutedLevel(root.path()), stereoLevel(0x4000));
        QVERIFY(services.setMuted(false));
        QCOMPARE(audio.volume(), std::optional<quint32>(stereoLevel(0x4000)));

        // A fresh root has no saved level; unmuting from 0 still sets a level that is not zero.
        test::TempDataRoot fresh;
        TaskbarServices first(fresh.path());
        QVERIFY(audio.setVolume(0));
        QVERIFY(first.setMuted(false));
        QVERIFY(audio.volume().value_or(0) != 0);
    }

    void clockText()
    {
        Fixture fixture;
        // The last field of this file, "h:mm tt", is the clock's time picture, and with these
        // numbers the date reads day first.
        QVERIFY(fixture.root.writeUtf16("User/Config/pim.dat", "0 0 0 0 0 0 0 0 h:mm tt"));
        Taskbar taskbar(Screen);
        TaskbarServices services(fixture.root.path());
        QVERIFY(taskbar.load(fixture.root.path()));
        services.attach(&taskbar);
        // At 14:07 the time reads "2:07 PM"; the Fixture turns the date on, so 3 February follows
        // on a second line as "3/2".
        const QString text = services.clockText(QDateTime(QDate(2026, 2, 3), QTime(14, 7)));
        QCOMPARE(text, QStringLiteral("2:07 PM\n3/2"));
    }

    // The clock a waiting taskbar prepares is the one the loaded bar draws: same font, same text.
    void firstClock()
    {
        Fixture fixture;
        QVERIFY(fixture.root.writeUtf16("User/Config/pim.dat", "0 0 0 0 0 0 0 0 h:mm tt"));
        TaskbarLayout layout;
        // The layout is read first, so writing it back keeps the Fixture's clock position and date
        // flag.
        layout.readFrom(fixture.root.filePath("Themes/T/taskbar.ptx"));
        layout.clock.font = FontTriple{17, 0, FontTriple::WeightBold};
        QVERIFY(layout.write(fixture.root.filePath("Themes/T/taskbar.ptx")));
        Taskbar taskbar(Screen);
        TaskbarServices services(fixture.root.path());
        QVERIFY(taskbar.load(fixture.root.path()));
        services.attach(&taskbar);
        const QDateTime now(QDate(2026, 2, 3), QTime(14, 7));

        const std::optional<TaskbarServices::FirstClock> clock =
            TaskbarServices::firstClock(fixture.root.path(), Width, now);
        QVERIFY(clock);
        QCOMPARE(clock->text, services.clockText(now));
        QCOMPARE(clock->font, MenuLook::fontFor(taskbar.layout().clock.font, taskbar.settings().defaults));
        QCOMPARE(clock->font.pixelSize(), 17);
        QCOMPARE(clock->font.weight(), QFont::Bold);

        // No bar for that width: nothing to prepare.
        QVERIFY(!TaskbarServices::firstClock(fixture.root.path(), Width + 1, now));
    }
};

KYR_TEST_MAIN(TaskbarServicesTest)
#include "tst_taskbarservices.moc"
