#include "common/TextWriter.h"
#include "common/config/TaskbarConfig.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "platform/MessageBus.h"
#include "platform/Screen.h"
#include "taskbar/Taskbar.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QPainter>

using namespace kyr;

namespace {

constexpr int Width = 240;
constexpr int BarHeight = 26;
const ScreenGeometry Screen{QSize(Width, 320), 0};

// Records what the bar asks of the modules that are not its own.
class RecordingHooks : public TaskbarHooks
{
public:
    QStringList calls;
    bool muteWorks = true;

    void openStartMenu(QPoint at) override
    {
        calls << QStringLiteral("start menu %1,%2").arg(at.x()).arg(at.y());
    }
    void openTaskList() override { calls << QStringLiteral("task list"); }
    void openKeyPopup(QPoint) override { calls << QStringLiteral("key popup"); }
    void closeForeground() override { calls << QStringLiteral("close"); }
    void minimizeForeground() override { calls << QStringLiteral("minimize"); }
    bool setMuted(bool muted) override
    {
        calls << QStringLiteral("mute %1").arg(muted);
        return muteWorks;
    }
    void toggleLatch(quint32 command) override { calls << QStringLiteral("latch %1").arg(command); }
    void openDialog(quint32 command, std::optional<TaskbarElement> element) override
    {
        calls << QStringLiteral("dialog %1 %2").arg(command).arg(element ? int(*element) : -1);
    }
    void openDeviceSettings() override { calls << QStringLiteral("device settings"); }
};

QImage square(const QColor &colour, int side = 24)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A theme "T" with a bar 26 pixels high, start (with a pressed picture), taskman, volume and the minimal
// pictures, and custom1 placed but without a picture.
struct Fixture
{
    test::TempDataRoot root;
    QString folder;

    Fixture()
    {
        QDir().mkpath(root.filePath("Themes/T/taskbar"));
        folder = root.filePath("Themes/T/taskbar");
        (void)root.writeUtf16("User/Config/taskbar240.dat", "%sThemes/T/taskbar.png");
        QImage bar(Width, BarHeight, QImage::Format_RGB32);
        bar.fill(QColor(20, 20, 60));
        bar.save(root.filePath("Themes/T/taskbar.png"));
        for (const char *name :
             {"start", "start_alt", "taskman", "volume", "mute", "minimal_start", "minimal_close"})
            square(Qt::white).save(folder + "/" + name + ".png");
        QImage minimal(Width, BarHeight, QImage::Format_RGB32);
        minimal.fill(Qt::darkGray);
        minimal.save(folder + "/minimal_taskbar.png");
        TaskbarLayout layout;
        layout.rect(TaskbarElement::Start) = {1, 1, 25, 25};
        layout.rect(TaskbarElement::Taskman) = {27, 1, 51, 25};
        layout.rect(TaskbarElement::Volume) = {189, 1, 200, 25}; // grows to its picture when drawn
        layout.rect(TaskbarElement::Custom1) = {100, 1, 124, 25};
        layout.clock = TaskbarTextField{140, 2, 40, {}, {}};
        (void)layout.write(root.filePath("Themes/T/taskbar.ptx"));
    }

    void action(const QString &relative, const QString &line) const
    {
        QVERIFY(root.writeUtf16(relative, line));
    }
};

void tap(QWidget *window, QPoint at)
{
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 50);
}

// Presses for longer than a hold; with release, lets go afterwards (which then does nothing).
void hold(QWidget *window, QPoint at, bool release = true)
{
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::qWait(Taskbar::HoldMs + 150);
    if (release)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

QStringList menuCommands(QMenu *menu)
{
    QStringList commands;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            commands << action->data().toString();
    }
    return commands;
}

} // namespace

class TaskbarTest : public QObject
{
    Q_OBJECT

private slots:
    void noBarWithoutPicture_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("Disabled") << "Disabled";
        QTest::newRow("empty") << "";
        QTest::newRow("missing picture") << "%sThemes/None/taskbar.png";
    }

    void noBarWithoutPicture()
    {
        QFETCH(QString, line);
        Fixture fixture;
        fixture.action("User/Config/taskbar240.dat", line);
        Taskbar taskbar(Screen);
        QVERIFY(!taskbar.load(fixture.root.path()));
    }

    // The bar is the picture's height and the screen's width; the layout and settings are read.
    void loads()
    {
        Fixture fixture;
        QVERIFY(fixture.root.writeUtf16("User/Config/taskbar480.dat", "Disabled"));
        Taskbar taskbar(Screen);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        QCOMPARE(taskbar.barHeight(), BarHeight);
        QCOMPARE(taskbar.window()->geometry(), QRect(0, 0, Width, BarHeight));
        QCOMPARE(taskbar.rect(TaskbarElement::Start), (TaskbarRect{1, 1, 25, 25}));
        QCOMPARE(taskbar.rect(TaskbarElement::Clock), (TaskbarRect{140, 2, 180, BarHeight - 1}));
        QVERIFY(taskbar.clockTicking());
        QVERIFY(taskbar.window()->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(taskbar.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    // Drawn from the theme: the pressed picture while pressed; a missing picture leaves its element out and
    // is reported once.
    void drawsElements()
    {
        Fixture fixture;
        square(Qt::red).save(fixture.folder + "/start_alt.png");
        Taskbar taskbar(Screen);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("custom1.png"));
        QImage frame = taskbar.window()->grab().toImage();
        QCOMPARE(frame.pixelColor(10, 10), QColor(Qt::white));
        QCOMPARE(frame.pixelColor(110, 10), QColor(20, 20, 60)); // custom1: no picture
        QCOMPARE(taskbar.rect(TaskbarElement::Volume).right, 189 + 24);
        QTest::mousePress(taskbar.window(), Qt::LeftButton, {}, QPoint(10, 10));
        frame = taskbar.window()->grab().toImage(); // no second report
        QCOMPARE(frame.pixelColor(10, 10), QColor(Qt::red));
        QTest::mouseRelease(taskbar.window(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(taskbar.window()->grab().toImage().pixelColor(10, 10), QColor(Qt::white));
    }

    // Taps run the built-in behaviour unless an action file handles them; the per-width file comes first.
    void taps()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        tap(taskbar.window(), QPoint(10, 10));
        tap(taskbar.window(), QPoint(30, 24));
        tap(taskbar.window(), QPoint(60, 10)); // nothing there
        QCOMPARE(hooks.calls, (QStringList{"start menu 1,26", "task list"}));

        hooks.calls.clear();
        fixture.action("User/Taskbar/start.action", "/usr/bin/b");
        fixture.action("User/Taskbar/start240.action", "\"/usr/bin/a\" -x \"two words\"");
        fixture.action("User/Taskbar/start480.action", "/usr/bin/c");
        tap(taskbar.window(), QPoint(10, 10));
        QCOMPARE(hooks.calls, QStringList());
        QCOMPARE(test::recordedLaunches().last(), "/usr/bin/a|-x|two words");

        // A page command too short to name a page is not handled: the next file runs.
        fixture.action("User/Taskbar/start240.action", "Virtual Page");
        tap(taskbar.window(), QPoint(10, 10));
        QCOMPARE(test::recordedLaunches().last(), "/usr/bin/b");

        // A broken file is not handled either, and nothing of it starts.
        const int launches = test::recordedLaunches().size();
        QVERIFY(
            fixture.root.writeBytes("User/Taskbar/start240.action", test::utf16("/usr/bin/z").chopped(1)));
        QVERIFY(QFile::remove(fixture.root.filePath("User/Taskbar/start.action")));
        tap(taskbar.window(), QPoint(10, 10));
        QCOMPARE(test::recordedLaunches().size(), launches);
        QCOMPARE(hooks.calls, QStringList{"start menu 1,26"});

        // custom1 runs its action file from the theme; "@minimal taskbar" switches the mode.
        fixture.action("Themes/T/taskbar/0.action", "@Minimal Taskbar please");
        tap(taskbar.window(), QPoint(110, 10));
        QCOMPARE(taskbar.mode(), Taskbar::Mode::Minimal);
    }

    void volume()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        const QPoint speaker(195, 10);
        tap(taskbar.window(), speaker);
        QCOMPARE(hooks.calls, QStringList{"mute 1"});
        QVERIFY(taskbar.muted());
        hooks.muteWorks = false; // no sound system: the flag stays as it is
        tap(taskbar.window(), speaker);
        QVERIFY(taskbar.muted());

        // A hold inverts the flag and starts the volume popup; the release does nothing more.
        hold(taskbar.window(), speaker, false);
        QVERIFY(!taskbar.muted());
        QCOMPARE(test::recordedLaunches().last(), fixture.root.path() + "volume.exe");
        QTest::mouseRelease(taskbar.window(), Qt::LeftButton, {}, speaker);
        QCOMPARE(hooks.calls.size(), 2);
        QCOMPARE(taskbar.answerSend(MessageUser, TaskbarVolumeLeft, 0), 189);
        QCOMPARE(taskbar.answerSend(MessageUser, TaskbarVolumeRight, 0), 213);
        // The argument is always 0: any other is answered with 0.
        QCOMPARE(taskbar.answerSend(MessageUser, TaskbarVolumeLeft, 1), 0);
    }

    // A hold opens the element's menu or the bar's; the release after it does nothing, and Properties knows
    // which element was held. The Today bar entry is left out while the desktop has none.
    void holdMenus()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        hold(taskbar.window(), QPoint(30, 10), false);
        QVERIFY(taskbar.holdMenu());
        QCOMPARE(menuCommands(taskbar.holdMenu()), (QStringList{"40001", "40046", "40047", "40049"}));
        QTest::mouseRelease(taskbar.window(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(hooks.calls, QStringList());
        taskbar.holdMenu()->actions().first()->trigger();
        QCOMPARE(hooks.calls, QStringList{"dialog 40001 8"});
        taskbar.holdMenu()->close();

        hooks.calls.clear();
        hold(taskbar.window(), QPoint(70, 10));
        QTRY_VERIFY(taskbar.holdMenu() && taskbar.holdMenu()->isVisible());
        const QStringList bar = menuCommands(taskbar.holdMenu());
        QVERIFY(bar.contains("40005") && bar.contains("40014") && !bar.contains("40048"));
        for (QAction *action : taskbar.holdMenu()->actions()) {
            if (action->data().toUInt() == TaskbarCommandControlLatch)
                action->trigger();
        }
        QCOMPARE(hooks.calls, QStringList{"latch 40046"});
    }

    // Minimal mode: the start square, the close square and the task zone right of the start square.
    void minimalMode()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        QVERIFY(taskbar.runCommand(TaskbarCommandMinimalMode));
        QCOMPARE(taskbar.window()->grab().toImage().pixelColor(120, 10), QColor(Qt::darkGray));
        QCOMPARE(taskbar.minimalPartAt(QPoint(89, 5)), Taskbar::MinimalPart::TaskZone);
        QCOMPARE(taskbar.minimalPartAt(QPoint(90, 5)), Taskbar::MinimalPart::None);
        QCOMPARE(taskbar.minimalPartAt(QPoint(BarHeight, 5)), Taskbar::MinimalPart::None);
        QCOMPARE(taskbar.minimalPartAt(QPoint(Width - 1, 5)), Taskbar::MinimalPart::Close);
        tap(taskbar.window(), QPoint(89, 10));
        QTRY_COMPARE(hooks.calls, QStringList{"task list"});
        tap(taskbar.window(), QPoint(5, 10));
        tap(taskbar.window(), QPoint(Width - 5, 10));
        QCOMPARE(hooks.calls, (QStringList{"task list", "start menu 1,26", "close"}));
        hold(taskbar.window(), QPoint(50, 10));
        hold(taskbar.window(), QPoint(Width - 5, 10));
        QCOMPARE(hooks.calls.mid(3), (QStringList{"key popup", "minimize"}));
        hold(taskbar.window(), QPoint(5, 10));
        QVERIFY(taskbar.holdMenu());
        taskbar.holdMenu()->actions().first()->trigger();
        QCOMPARE(taskbar.mode(), Taskbar::Mode::Full);
    }

    // A page action brings the desktop forward and sends it the page and layer; a bare "Virtual Page" or
    // page 0 sends nothing.
    void pageActions()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        WindowEndpoint desktop;
        QStringList heard;
        WindowHandlers handlers;
        handlers.send = [&heard](quint32 msg, qint64 w, qint64 l) {
            heard << QStringLiteral("send %1 %2 %3").arg(msg).arg(w).arg(l);
            return qint64(1);
        };
        handlers.post = [&heard](quint32 msg, qint64 w, qint64 l) {
            heard << QStringLiteral("post %1 %2 %3").arg(msg).arg(w).arg(l);
        };
        QCOMPARE(desktop.claim(QString::fromUtf16(programs::DesktopClass), handlers),
                 WindowEndpoint::Claim::Owned);
        fixture.action("User/Taskbar/taskman.action", "Virtual Page 2,1");
        taskbar.runElementAction(TaskbarElement::Taskman);
        QTRY_COMPARE(
            heard,
            (QStringList{QStringLiteral("post %1 %2 0").arg(MessageCommand).arg(DesktopCommandComeForward),
                         QStringLiteral("send %1 %2 65538").arg(MessageUser).arg(DesktopChangePageLayer)}));
        heard.clear();
        fixture.action("User/Taskbar/taskman.action", "virtual page 0");
        taskbar.runElementAction(TaskbarElement::Taskman);
        QTRY_COMPARE(heard.size(), 1); // brought forward only
        QVERIFY(hooks.calls.isEmpty());
    }

    // The desktop's own words in an action file are sent to the desktop to open, by their index in the
    // protocol's table and start nothing here; directives, other texts and paths are never sent.
    void desktopWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("word"); // -1: not the desktop's
        QTest::newRow("launcher") << "@launcher" << 0;
        QTest::newRow("launcher, any case, more text") << "@LAUNCHER now" << 0;
        QTest::newRow("programs") << "@programs" << 1;
        QTest::newRow("my device") << "@My Device" << 2;
        QTest::newRow("desktop properties") << "@desktop properties" << 3;
        QTest::newRow("page properties, 15 characters") << "@page propertie" << 4;
        QTest::newRow("back") << "@back" << 5;
        QTest::newRow("my device with more text") << "@my device please" << -1;
        QTest::newRow("a directive") << "@new task" << -1;
        QTest::newRow("a program") << "/usr/bin/b" << -1; // started by the bar itself (taps())
        QTest::newRow("launcher without its @") << "launcher" << -1;
    }

    void desktopWords()
    {
        QFETCH(QString, line);
        QFETCH(int, word);
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        WindowEndpoint desktop;
        QStringList heard;
        WindowHandlers handlers;
        handlers.post = [&heard](quint32 msg, qint64 w, qint64 l) {
            heard << QStringLiteral("post %1 %2 %3").arg(msg).arg(w).arg(l);
        };
        QCOMPARE(desktop.claim(QString::fromUtf16(programs::DesktopClass), handlers),
                 WindowEndpoint::Claim::Owned);
        fixture.action("User/Taskbar/taskman.action", line);
        const qsizetype launches = test::recordedLaunches().size();
        taskbar.runElementAction(TaskbarElement::Taskman);
        if (word >= 0) {
            QTRY_COMPARE(
                heard,
                QStringList{QStringLiteral("post %1 %2 %3").arg(MessageUser).arg(DesktopOpenWord).arg(word)});
            QCOMPARE(test::recordedLaunches().size(), launches);
        } else {
            QTest::qWait(50);
            QCOMPARE(heard, QStringList());
        }
        QVERIFY(hooks.calls.isEmpty());
    }

    // Only the protocol's codes are answered; 40035 switches modes as a command, not as a code.
    void protocol()
    {
        Fixture fixture;
        RecordingHooks hooks;
        Taskbar taskbar(Screen, &hooks);
        QVERIFY(taskbar.load(fixture.root.path()));
        taskbar.show();
        taskbar.setMode(Taskbar::Mode::Minimal);
        QCOMPARE(taskbar.answerSend(MessageUser, TaskbarCommandFullMode, 0), 0);
        QCoreApplication::processEvents();
        QCOMPARE(taskbar.mode(), Taskbar::Mode::Minimal);
        taskbar.answerPost(MessageCommand, TaskbarCommandFullMode, 0);
        QTRY_COMPARE(taskbar.mode(), Taskbar::Mode::Full);
        QVERIFY(!taskbar.runCommand(40099));
        QCOMPARE(taskbar.answerSend(MessageUser, 12345, 0), 0);

        const QString calibration = CalibrationSettings::filePath(fixture.root.path(), Width);
        QVERIFY((CalibrationSettings{3, 4}).write(calibration));
        QCOMPARE(taskbar.answerSend(MessageUser, TaskbarCalibrate, 0), 0);
        QTRY_COMPARE(hooks.calls, QStringList{"device settings"});
        QVERIFY(!QFile::exists(calibration));

        QSignalSpy ended(&taskbar, &Taskbar::ended);
        taskbar.answerPost(MessageClose, 0, 0);
        QTRY_COMPARE(ended.size(), 1);
        taskbar.answerPost(MessageCommand, TaskbarCommandExit, 0);
        QTRY_COMPARE(ended.size(), 2);
    }

    // Without a clock nothing ticks; 40033 reads the settings again.
    void clockAndReload()
    {
        Fixture fixture;
        TaskbarLayout layout = TaskbarLayout::read(fixture.root.filePath("Themes/T/taskbar.ptx"));
        layout.clock.width = 0;
        QVERIFY(layout.write(fixture.root.filePath("Themes/T/taskbar.ptx")));
        Taskbar taskbar(Screen);
        QVERIFY(taskbar.load(fixture.root.path()));
        QVERIFY(!taskbar.clockTicking());
        QCOMPARE(taskbar.settings().defaults.noKyrStartMenu, 0);
        QVERIFY(fixture.root.writeUtf16("User/Config/defaults.dat", "1 0 0 0 0 0 0\nSans"));
        taskbar.answerPost(MessageUser, TaskbarReloadSettings, 0);
        QTRY_COMPARE(taskbar.settings().defaults.noKyrStartMenu, 1);
    }
};

KYR_TEST_MAIN(TaskbarTest)
#include "tst_taskbar.moc"
