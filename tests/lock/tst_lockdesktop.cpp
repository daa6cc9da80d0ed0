// The lock on the real desktop window, offscreen: a hold asks for the PIN before its menu opens, the right
// PIN opens it, a wrong one or Cancel does not (and the pen-up opens nothing either), five wrong PINs make
// the pad wait; an unlocked shell or one without a PIN shows the menu at once. Other programs' requests to
// change items ask too.
#include "common/config/TouchConfig.h"
#include "desktop/shell/DesktopMenu.h"
#include "library/widgets/LockGate.h"
#include "library/widgets/model/PinAttempts.h"
#include "platform/Clock.h"
#include "platform/FakeLog.h"
#include "tests/desktop-touch/TouchFixture.h"
#include "tests/lock/PadDriver.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

using namespace kyr;
using test::FixtureSlot;
using test::MenuWatch;
using test::PadDriver;
using test::TouchDesk;

namespace {

// The PIN that lock() stores and the drivers type to unlock. The wrong entries in the data rows
// use other digits, so they never match it.
const QString Pin = QStringLiteral("2468");
// This point lies inside the rectangle page() gives slot 1, so a press here lands on the program
// item and not on the empty desktop.
const QPoint OnProgram(26, 26);

// One page with a single item: slot 1, a large icon for /bin/sh. Each test here holds it, moves it
// or changes it.
QList<FixtureSlot> page()
{
    return {{1, {10, 10, 42, 42}, SlotKindLargeIcon, QStringLiteral("/bin/sh")}};
}

// Writes the touch settings with the locked flag, then sets the PIN from none to Pin when withPin
// is true. Because of the short-circuit, without withPin no PIN is stored, and the result depends
// only on the settings write.
bool lock(const TouchDesk &desk, bool locked, bool withPin)
{
    TouchSettings touch;
    touch.locked = locked ? 1 : 0;
    return touch.write(TouchSettings::filePath(desk.root.path())) &&
           (!withPin || LockGate(desk.root.path()).pins().change({}, Pin));
}

} // namespace

class TestLockDesktop : public QObject
{
    Q_OBJECT

private slots:
    // Sets a fixed emulated screen size, so the desktop and the pad lay out the same way on every
    // run.
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }
    // Each test starts with an empty fake log.
    void init() { fakelog::clear(); }
    // Takes out any test clock so the next test runs on the real clock again. fiveWrongPinsWait
    // installs a local ManualClock that is gone once that test returns.
    void cleanup() { setClockForTesting(nullptr); }

    // Each row gives the PINs typed into the single pad in turn, the number of pads expected, and
    // whether the hold menu must appear. With the flag but no PIN the shell counts as unlocked, so
    // no pad opens.
    void holdAsksForThePin_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("withPin");
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<int>("pads");
        QTest::addColumn<bool>("menu");
        QTest::newRow("locked, right PIN") << true << true << QStringList{Pin} << 1 << true;
        QTest::newRow("locked, wrong PIN then right")
            << true << true << QStringList{"1111", Pin} << 1 << true;
        QTest::newRow("locked, wrong PIN then Cancel") << true << true << QStringList{"1111"} << 1 << false;
        QTest::newRow("locked, Cancel") << true << true << QStringList{} << 1 << false;
        QTest::newRow("not locked") << false << true << QStringList{} << 0 << true;
        QTest::newRow("locked without a PIN") << true << false << QStringList{} << 0 << true;
    }

    void holdAsksForThePin()
    {
        QFETCH(bool, locked);
        QFETCH(bool, withPin);
        QFETCH(QStringList, pins);
        QFETCH(int, pads);
        QFETCH(bool, menu);
        TouchDesk desk;
        QVERIFY(desk.writePage(1, page()));
        QVERIFY(lock(desk, locked, withPin));
        QVERIFY(desk.start());

        PadDriver driver(pins);
        MenuWatch watch(desk.touch);
        // Only the press is sent here, so the hold itself must raise the pad. The release comes
        // after the pad has closed.
        QTest::mousePress(desk.window(), Qt::LeftButton, {}, OnProgram);
        // QTRY keeps the event loop running while it waits. That lets the driver's 20 ms timer
        // find the pad and answer it; the driver cancels once its PIN list runs out.
        QTRY_COMPARE(driver.padsSeen, pads);
        if (menu)
            QTRY_VERIFY(watch.seen);
        // The pad must be gone before the pen-up, or the release could go to the pad instead of
        // the desktop.
        QTRY_VERIFY(!test::shownPad());
        // This short wait gives any delayed menu or program start a chance to happen before the
        // checks that say neither did.
        QTest::qWait(100);
        QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, OnProgram);
        QCOMPARE(watch.seen, menu);
        // Neither a refused hold nor a granted one lets its pen-up start the program.
        QCOMPARE(test::recordedLaunches(), QStringList());
        // titles holds the window title of each pad the driver answered, so this checks that
        // exactly one pad opened and that it was the lock pad.
        if (pads)
            QCOMPARE(driver.titles, QStringList{QStringLiteral("Locked")});
    }

    // The fifth wrong PIN makes the pad wait 30 s, even for the right PIN; then the right PIN opens the menu.
    void fiveWrongPinsWait()
    {
        // A manual clock lets the 30 s wait pass through advance() instead of in real time.
        // cleanup() takes it out again.
        ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        setClockForTesting(&clock);
        TouchDesk desk;
        QVERIFY(desk.writePage(1, page()));
        QVERIFY(lock(desk, true, true));
        QVERIFY(desk.start());

        bool waited = false;
        bool rightPinRefused = false;
        // MaxFailures copies of a wrong PIN, all for one pad. The last of them starts the wait.
        QStringList wrong(PinAttempts::MaxFailures, QStringLiteral("1111"));
        // The then-step runs after the five wrong PINs while the pad is still open. It notes that
        // the pad is waiting, then types the right PIN. pressPad returns false while OK is
        // disabled, which sets rightPinRefused. It then moves the clock on by the full wait, waits
        // for the pad to leave the waiting state, and enters the right PIN. That closes the pad,
        // so the driver returns without pressing Cancel.
        PadDriver driver(QList<PadDriver::Answer>{{wrong, [&](PinPad *pad) {
                                                       waited = pad->isWaiting();
                                                       test::typePin(pad, Pin);
                                                       rightPinRefused =
                                                           !test::pressPad(pad, QStringLiteral("ok"));
                                                       clock.advance(PinAttempts::WaitMilliseconds);
                                                       QTRY_VERIFY(!pad->isWaiting());
                                                       test::typePin(pad, Pin);
                                                       (void)test::pressPad(pad, QStringLiteral("ok"));
                                                   }}});
        MenuWatch watch(desk.touch);
        QTest::mousePress(desk.window(), Qt::LeftButton, {}, OnProgram);
        // The menu can only appear once the then-step has entered the right PIN after the wait.
        QTRY_VERIFY(watch.seen);
        QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, OnProgram);
        QVERIFY(waited);
        QVERIFY(rightPinRefused);
        // All the wrong PINs and the right one went into the same pad, so the wait did not close
        // it and open another.
        QCOMPARE(driver.padsSeen, 1);
    }

    // The New button's hold menu changes the Menu: refused, it does not open.
    void menuHoldAsksForThePin()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, page()));
        QVERIFY(lock(desk, true, true));
        QVERIFY(desk.start());
        QVERIFY(desk.desktop->menu());
        bool menuShown = false;
        // Every 20 ms this closes any visible menu and records that one was shown. That lets
        // runHoldMenu() get past its menu, and the check can then tell a refused hold from a
        // granted one.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&menuShown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible()) {
                    menuShown = true;
                    menu->close();
                }
            }
        });
        closer.start(20);
        {
            // The inner scope destroys this refusing driver before the granting one exists.
            // Otherwise its timer would also see the second pad and cancel it.
            PadDriver refused(QStringList{});
            desk.desktop->menu()->runHoldMenu();
            QCOMPARE(refused.padsSeen, 1);
            QVERIFY(!menuShown);
        }
        PadDriver granted(QStringList{Pin});
        desk.desktop->menu()->runHoldMenu();
        QCOMPARE(granted.padsSeen, 1);
        QVERIFY(menuShown);
    }

    // Requests from other programs (move, remove, properties) ask too; refused, nothing changes.
    void requestsFromOtherProgramsAsk()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, page()));
        QVERIFY(lock(desk, true, true));
        QVERIFY(desk.start());
        // The page layout is saved before the refused requests, so the test can prove they changed
        // none of its bytes.
        const QByteArray layout = desk.bytes(desk.layoutPath(1));

        {
            // Three empty answers, one for each request below. Each pad is cancelled, so move,
            // remove and cut are all refused.
            PadDriver driver(QList<PadDriver::Answer>{{}, {}, {}});
            desk.touch->move(1);
            // A refused move leaves the touch handler idle instead of in moving mode.
            QCOMPARE(desk.touch->mode(), int(DesktopTouch::Idle));
            desk.touch->remove(1);
            desk.touch->cut(1);
            QCOMPARE(driver.padsSeen, 3);
            // After the refused requests the layout is unchanged, the slot file is still there,
            // and the cut put nothing on the clipboard.
            QCOMPARE(desk.bytes(desk.layoutPath(1)), layout);
            QVERIFY(QFile::exists(slotFilePath(desk.pageFolder(1), 1)));
            QVERIFY(desk.touch->clipboard().isEmpty());
        }

        PadDriver granted(QStringList{Pin});
        desk.touch->move(1);
        QCOMPARE(granted.padsSeen, 1);
        // With the right PIN the same move goes through and the handler is in moving mode.
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Moving));
    }
};

KYR_TEST_MAIN(TestLockDesktop)
#include "tst_lockdesktop.moc"
