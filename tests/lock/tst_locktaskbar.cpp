// The lock on the taskbar: a hold on the bar asks for the PIN before its menu opens, and "Unload KYR" in the
// task list before the shell ends; refused, neither happens.
#include "common/config/TaskbarConfig.h"
#include "common/config/TouchConfig.h"
#include "library/widgets/LockGate.h"
#include "platform/Screen.h"
#include "taskbar/Taskbar.h"
#include "taskbar/TaskbarServices.h"
#include "tests/lock/PadDriver.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>

using namespace kyr;
using test::PadDriver;

namespace {

// Width is both the screen width handed to Taskbar and the width of the bar picture, and BarHeight
// is the picture's height. The screen and the picture must agree, or the bar would not cover the
// point the tests press.
constexpr int Width = 240;
constexpr int BarHeight = 26;
// Pin is the PIN that lock() stores and that the "right PIN" rows type in. Any other text, such as
// "1111", is refused.
const QString Pin = QStringLiteral("2468");
// OnBar is a point inside the 240 by 26 bar, 70 pixels in. The Start element's rect starts at 1
// and goes no further than 25 whichever way it is read, so a press here lands on the bar itself
// and not on Start.
const QPoint OnBar(70, 10);

// A bar picture and one element: enough for a bar that answers holds.
bool writeTheme(const test::TempDataRoot &root)
{
    // The theme folder must exist before the pictures are saved into it. The config file written
    // here names the bar picture. If either step fails, the function returns false at once and
    // nothing else is written.
    if (!QDir().mkpath(root.filePath(QStringLiteral("Themes/T/taskbar"))) ||
        !root.writeUtf16(QStringLiteral("User/Config/taskbar240.dat"),
                         QStringLiteral("%sThemes/T/taskbar.png")))
        return false;
    QImage bar(Width, BarHeight, QImage::Format_RGB32);
    bar.fill(QColor(20, 20, 60));
    QImage start(24, 24, QImage::Format_RGB32);
    start.fill(Qt::white);
    // Only the Start rect is set. The other elements keep whatever TaskbarLayout gives them by
    // default.
    TaskbarLayout layout;
    layout.rect(TaskbarElement::Start) = {1, 1, 25, 25};
    return bar.save(root.filePath(QStringLiteral("Themes/T/taskbar.png"))) &&
           start.save(root.filePath(QStringLiteral("Themes/T/taskbar/start.png"))) &&
           layout.write(root.filePath(QStringLiteral("Themes/T/taskbar.ptx")));
}

bool lock(const test::TempDataRoot &root)
{
    // The lock needs two things: the touch settings marked as locked, and a PIN. Because of the
    // &&, the PIN is changed from empty to Pin only after the settings file has been written.
    TouchSettings touch;
    touch.locked = 1;
    return touch.write(TouchSettings::filePath(root.path())) && LockGate(root.path()).pins().change({}, Pin);
}

} // namespace

class TestLockTaskbar : public QObject
{
    Q_OBJECT

private slots:
    // In each row, pins are the answers PadDriver types into the PIN pads in turn, and menu says
    // whether the hold menu must exist after release.
    void holdAsksForThePin_data()
    {
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<bool>("menu");
        QTest::newRow("right PIN") << QStringList{Pin} << true;
        // A wrong PIN followed by running out of answers counts as a cancel, so the menu must stay
        // closed.
        QTest::newRow("wrong PIN, cancelled") << QStringList{"1111"} << false;
    }

    void holdAsksForThePin()
    {
        QFETCH(QStringList, pins);
        QFETCH(bool, menu);
        test::TempDataRoot root;
        QVERIFY(writeTheme(root));
        QVERIFY(lock(root));
        TaskbarHooks hooks;
        Taskbar taskbar(ScreenGeometry{QSize(Width, 320), 0}, &hooks);
        QVERIFY(taskbar.load(root.path()));
        taskbar.show();

        // The driver must exist before the press, so that it sees the pad the press opens.
        // padsSeen counts the pads it has answered.
        PadDriver driver(pins);
        QTest::mousePress(taskbar.window(), Qt::LeftButton, {}, OnBar);
        // QTRY waits for the pad to appear once and then close before the button is released. The
        // press alone opens no menu, so releasing first would test nothing.
        QTRY_COMPARE(driver.padsSeen, 1);
        QTRY_VERIFY(!test::shownPad());
        QTest::mouseRelease(taskbar.window(), Qt::LeftButton, {}, OnBar);
        // holdMenu() is non-null exactly when the PIN was accepted, so it is compared with the
        // row's expectation.
        QCOMPARE(taskbar.holdMenu() != nullptr, menu);
        // The menu is closed before the taskbar goes out of scope at the end of the slot.
        if (taskbar.holdMenu())
            taskbar.holdMenu()->close();
    }

    void unloadAsksForThePin_data()
    {
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<int>("ended");
        QTest::newRow("right PIN") << QStringList{Pin} << 1;
        // An empty pins list means the driver has nothing to type, so the pad is cancelled and
        // Taskbar::ended must not fire.
        QTest::newRow("cancelled") << QStringList{} << 0;
    }

    void unloadAsksForThePin()
    {
        QFETCH(QStringList, pins);
        QFETCH(int, ended);
        test::TempDataRoot root;
        QVERIFY(writeTheme(root));
        QVERIFY(lock(root));
        TaskbarServices services(root.path());
        Taskbar taskbar(ScreenGeometry{QSize(Width, 320), 0}, &services);
        QVERIFY(taskbar.load(root.path()));
        // attach comes after load, so services acts on a taskbar that is already loaded.
        services.attach(&taskbar);
        QSignalSpy spy(&taskbar, &Taskbar::ended);

        PadDriver driver(pins);
        TaskEntry unload;
        unload.kind = TaskEntry::Kind::Unload;
        // The checks that follow use QCOMPARE, not QTRY. So the pad must be shown and answered,
        // and ended emitted or not, before actOnTask returns.
        services.actOnTask(unload, TaskChoice::Unload);
        QCOMPARE(driver.padsSeen, 1);
        QCOMPARE(spy.count(), ended);
    }
};

KYR_TEST_MAIN(TestLockTaskbar)
#include "tst_locktaskbar.moc"
