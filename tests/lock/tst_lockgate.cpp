// The lock's parts: the count of wrong PINs and its wait, kept in a file that outlives the program; the gate
// that reads the setting and the PIN; the PIN pad under a finger, at the two screen sizes.
#include "common/config/TouchConfig.h"
#include "library/widgets/LockGate.h"
#include "library/widgets/PinPad.h"
#include "library/widgets/model/PinAttempts.h"
#include "platform/Clock.h"
#include "tests/lock/PadDriver.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace kyr;
using test::TempDataRoot;

namespace {

// The PIN that setUp() stores. The tests enter other digits as their wrong PINs.
const QString Pin = QStringLiteral("2468");
// The time m_clock starts at, and is set back to after every test. This means no test depends on
// how far an earlier one moved the clock.
const QDateTime Start(QDate(2026, 3, 1), QTime(9, 0));

// Creates User/Config in a bare data root so the settings file can be written. It then writes the
// locked flag and, when withPin is true, sets Pin from no previous PIN. It returns false if any
// step fails.
bool setUp(const TempDataRoot &root, bool locked, bool withPin)
{
    TouchSettings touch;
    touch.locked = locked ? 1 : 0;
    if (!QDir().mkpath(root.filePath(QStringLiteral("User/Config"))) ||
        !touch.write(TouchSettings::filePath(root.path())))
        return false;
    return !withPin || LockGate(root.path()).pins().change({}, Pin);
}

} // namespace

class TestLockGate : public QObject
{
    Q_OBJECT

private slots:
    // Installs the shared manual clock, so gates, pads and attempt counts see time move only when
    // a test calls advance().
    void init() { setClockForTesting(&m_clock); }
    // Puts back the real clock, resets m_clock to Start, and removes the screen size that
    // padFitsAFinger sets, so no test affects the next one.
    void cleanup()
    {
        setClockForTesting(nullptr);
        m_clock.set(Start);
        qunsetenv("KYR_SCREEN");
    }

    // Each row gives the raw bytes of the attempts file and the count and wait that
    // PinAttempts::read must make of them. A count of 7 is out of range and reads as 0 while its
    // wait is kept. Negative or non-numeric values read as 0. The same digits stored as 8-bit text
    // instead of UTF-16 are not read at all.
    void attemptsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("waitUntil");
        using test::utf16;
        QTest::newRow("missing") << QByteArray() << 0 << qint64(0);
        QTest::newRow("count and wait") << utf16("3 1772355600000\n") << 3 << qint64(1772355600000);
        QTest::newRow("count only") << utf16("2") << 2 << qint64(0);
        QTest::newRow("count out of range") << utf16("7 5\n") << 0 << qint64(5);
        QTest::newRow("negative") << utf16("-1 -9\n") << 0 << qint64(0);
        QTest::newRow("not numbers") << utf16("x y\n") << 0 << qint64(0);
        QTest::newRow("8-bit text") << QByteArray("4 100\n") << 0 << qint64(0);
    }

    // A damaged file never gives more tries than a fresh one would, nor a wait that never ends.
    void attemptsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failures);
        QFETCH(qint64, waitUntil);
        TempDataRoot root;
        const QString path = root.filePath(QStringLiteral("User/Config/pin.tries"));
        // The missing row writes no file, so read() has to cope with the path not existing.
        if (!bytes.isEmpty())
            QVERIFY(root.writeBytes(QStringLiteral("User/Config/pin.tries"), bytes));
        const PinAttempts read = PinAttempts::read(path);
        QCOMPARE(read.failures, failures);
        QCOMPARE(read.waitUntil, waitUntil);
        // One millisecond before the stored end, the wait left must still be no longer than a full
        // wait. This bounds every row, including one whose stored end lies far ahead.
        QVERIFY(read.waitLeft(waitUntil - 1) <= PinAttempts::WaitMilliseconds);
    }

    // The attempts file goes in the same folder as the PIN hash, as pin.tries.
    void attemptsWrittenPrivately()
    {
        TempDataRoot root;
        const QString path =
            PinAttempts::filePathBeside(root.filePath(QStringLiteral("User/Config/pin.hash")));
        QCOMPARE(path, root.filePath(QStringLiteral("User/Config/pin.tries")));
        PinAttempts attempts;
        attempts.failures = 2;
        attempts.waitUntil = 1234567890123;
        QVERIFY(attempts.write(path));
        // The group and other bits. Masking them together with owner read and write, and requiring
        // only owner read and write, means the file is private to its owner.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(path) & (others | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The file holds UTF-16 text: the failure count, a space, the end of the wait in
        // milliseconds, and a newline.
        QCOMPARE(root.readBytes(QStringLiteral("User/Config/pin.tries")), test::utf16("2 1234567890123\n"));
        QCOMPARE(PinAttempts::read(path), attempts);
    }

    // All failures are recorded at the same moment `at`. Each of the first MaxFailures-1 failures
    // lowers the tries left by one and starts no wait.
    void fifthFailureWaits()
    {
        PinAttempts attempts;
        const qint64 at = 1'000'000;
        for (int i = 1; i < PinAttempts::MaxFailures; ++i) {
            attempts.recordFailure(at);
            QCOMPARE(attempts.triesLeft(), PinAttempts::MaxFailures - i);
            QCOMPARE(attempts.waitLeft(at), 0);
        }
        // The last allowed failure starts a full wait from `at`. 29 000 ms later only 1 000 ms are
        // left, and at `at` plus the full wait nothing is left.
        attempts.recordFailure(at);
        QCOMPARE(attempts.waitLeft(at), PinAttempts::WaitMilliseconds);
        QCOMPARE(attempts.waitLeft(at + 29'000), 1'000);
        QCOMPARE(attempts.waitLeft(at + PinAttempts::WaitMilliseconds), 0);
        // After the wait there are five tries again; a clock set back does not lengthen the wait.
        QCOMPARE(attempts.triesLeft(), PinAttempts::MaxFailures);
        // With the clock set back an hour (3 600 000 ms before `at`), the wait left is capped at
        // one full wait. It does not grow to 3 630 000 ms.
        QCOMPARE(attempts.waitLeft(at - 3'600'000), PinAttempts::WaitMilliseconds);
    }

    // The gate counts as locked only when both the settings flag and a stored PIN are present.
    void lockedNeedsFlagAndPin_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("locked");
        QTest::newRow("flag and PIN") << true << true << true;
        QTest::newRow("flag without PIN") << true << false << false;
        QTest::newRow("PIN without flag") << false << true << false;
        QTest::newRow("neither") << false << false << false;
    }

    // An action on a shell that is not locked goes on at once, without a pad.
    void lockedNeedsFlagAndPin()
    {
        QFETCH(bool, flag);
        QFETCH(bool, pin);
        QFETCH(bool, locked);
        TempDataRoot root;
        QVERIFY(setUp(root, flag, pin));
        LockGate gate(root.path());
        QCOMPARE(gate.isLocked(), locked);
        // A locked gate would open a pad in unlockFor(), so only the unlocked rows check that it
        // goes on without asking.
        if (locked)
            return;
        // This driver has no PINs and would cancel any pad. So a pad opening would show up both in
        // unlockFor's result and in padsSeen.
        test::PadDriver driver(QStringList{});
        QVERIFY(gate.unlockFor(nullptr, QStringLiteral("test")));
        QCOMPARE(driver.padsSeen, 0);
    }

    // Four wrong PINs on one gate, the fifth on a new one (a restarted program): the pad waits, and the
    // right PIN is not even tried until the 30 seconds are over.
    void failuresOutliveTheGate()
    {
        TempDataRoot root;
        QVERIFY(setUp(root, true, true));
        {
            // The inner scope destroys the first gate. The second gate can only know about the
            // earlier failures through the attempts file.
            LockGate first(root.path());
            for (int i = 0; i < PinAttempts::MaxFailures - 1; ++i)
                QCOMPARE(first.tryPin(QStringLiteral("1111")), PinPad::Verdict::Wrong);
            QCOMPARE(first.triesLeft(), 1);
        }
        LockGate second(root.path());
        QCOMPARE(second.triesLeft(), 1);
        QCOMPARE(second.tryPin(QStringLiteral("1111")), PinPad::Verdict::Wrong);
        QCOMPARE(second.waitLeft(), PinAttempts::WaitMilliseconds);
        // A third, fresh gate reads the wait from the file and refuses even the right PIN with
        // Waiting, without checking it.
        QCOMPARE(LockGate(root.path()).tryPin(Pin), PinPad::Verdict::Waiting);
        // One millisecond short of the full wait the answer is still Waiting. The last millisecond
        // brings Right.
        m_clock.advance(PinAttempts::WaitMilliseconds - 1);
        QCOMPARE(second.tryPin(Pin), PinPad::Verdict::Waiting);
        m_clock.advance(1);
        QCOMPARE(second.tryPin(Pin), PinPad::Verdict::Right);
        // The right PIN writes the attempts file back to an empty count with no wait.
        QCOMPARE(PinAttempts::read(second.attemptsPath()), PinAttempts{});
    }

    // A count that cannot be written (here a folder stands in its place) is kept by the program instead.
    void failuresKeptWhenTheyCannotBeWritten()
    {
        TempDataRoot root;
        QVERIFY(setUp(root, true, true));
        // A folder at the attempts path makes every write of the count fail. Each try below uses a
        // fresh gate, yet the fifth wrong PIN still leads to a wait, so the count survives across
        // gates without the file.
        QVERIFY(QDir().mkpath(LockGate(root.path()).attemptsPath()));
        for (int i = 0; i < PinAttempts::MaxFailures; ++i)
            QCOMPARE(LockGate(root.path()).tryPin(QStringLiteral("1111")), PinPad::Verdict::Wrong);
        QCOMPARE(LockGate(root.path()).tryPin(Pin), PinPad::Verdict::Waiting);
        m_clock.advance(PinAttempts::WaitMilliseconds);
        QCOMPARE(LockGate(root.path()).tryPin(Pin), PinPad::Verdict::Right);
    }

    // The right PIN clears the count: wrong ones before it do not add up towards the wait.
    void rightPinClearsTheCount()
    {
        TempDataRoot root;
        QVERIFY(setUp(root, true, true));
        LockGate gate(root.path());
        // Two rounds, each of MaxFailures-1 wrong PINs followed by the right one. That makes eight
        // wrong PINs in all, yet no wait starts, because each right PIN resets the count.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < PinAttempts::MaxFailures - 1; ++i)
                QCOMPARE(gate.tryPin(QStringLiteral("0000")), PinPad::Verdict::Wrong);
            QCOMPARE(gate.tryPin(Pin), PinPad::Verdict::Right);
        }
        QCOMPARE(gate.waitLeft(), 0);
    }

    // The pad on the gate: digits show as dots only, a wrong PIN is cleared with a message, the right one
    // lets the action go on.
    void padAsksTheGate()
    {
        TempDataRoot root;
        QVERIFY(setUp(root, true, true));
        LockGate gate(root.path());
        // One pad with two PINs: "13" is refused and the pad stays open, then Pin is accepted and
        // closes it, so the driver stops without pressing Cancel.
        test::PadDriver driver(QList<test::PadDriver::Answer>{{{QStringLiteral("13"), Pin}, {}}});
        QVERIFY(gate.unlockFor(nullptr, QStringLiteral("change the desktop")));
        QCOMPARE(driver.padsSeen, 1);
        // The accepted PIN left the file with a full set of tries, and a fresh gate reads that
        // back.
        QCOMPARE(LockGate(root.path()).triesLeft(), PinAttempts::MaxFailures);
    }

    void padShowsDotsAndMessages()
    {
        TempDataRoot root;
        QVERIFY(setUp(root, true, true));
        LockGate gate(root.path());
        // This pad is built directly, with a checker whose three functions pass the PIN, the wait
        // and the tries left through to the gate.
        PinPad pad(QStringLiteral("Locked"), QStringLiteral("Enter the PIN."));
        pad.setChecker({[&gate](const QString &pin) { return gate.tryPin(pin); },
                        [&gate] { return gate.waitLeft(); }, [&gate] { return gate.triesLeft(); }});
        pad.show();
        auto *dots = pad.findChild<QLabel *>(QStringLiteral("dots"));
        QVERIFY(dots);
        test::typePin(&pad, QStringLiteral("1357"));
        QCOMPARE(pad.pin(), QStringLiteral("1357"));
        // One dot for each typed digit, and none of the digits themselves in the label.
        QCOMPARE(dots->text().size(), 4);
        QVERIFY(!dots->text().contains(u'1'));
        QVERIFY(test::pressPad(&pad, QStringLiteral("backspace")));
        QCOMPARE(pad.pin(), QStringLiteral("135"));
        // Twenty digits are typed, but the PIN stops growing at MaxDigits.
        test::typePin(&pad, QStringLiteral("99999999999999999999"));
        QCOMPARE(pad.pin().size(), PinPad::MaxDigits);

        // The first OK here sends the long PIN from above, because at MaxDigits the extra "11" is
        // ignored. Later rounds send "11". Each wrong try clears the entry, keeps the pad open,
        // and shows the number of tries left.
        for (int i = 1; i < PinAttempts::MaxFailures; ++i) {
            test::typePin(&pad, QStringLiteral("11"));
            QVERIFY(test::pressPad(&pad, QStringLiteral("ok")));
            QVERIFY(pad.isVisible());
            QCOMPARE(pad.pin(), QString());
            QVERIFY2(pad.message().contains(QString::number(PinAttempts::MaxFailures - i)),
                     qPrintable(pad.message()));
        }
        // This wrong PIN is the MaxFailures-th one, so it starts the wait.
        test::typePin(&pad, QStringLiteral("11"));
        QVERIFY(test::pressPad(&pad, QStringLiteral("ok")));
        // Waiting: no digit can be entered, only Cancel works, the seconds are counted down.
        QVERIFY(pad.isWaiting());
        QVERIFY(pad.message().contains(QStringLiteral("30 s")));
        // While waiting, the digit buttons are disabled, so pressPad refuses them and the entry
        // stays empty.
        QVERIFY(!test::pressPad(&pad, QStringLiteral("digit2")));
        QCOMPARE(pad.pin(), QString());
        // After 20 500 ms, 9 500 ms are left and the message is expected to read "10 s". QTRY lets
        // the pad's own timer refresh the text.
        m_clock.advance(20'500);
        QTRY_VERIFY(pad.message().contains(QStringLiteral("10 s")));
        // This brings the total to 30 500 ms, past the end of the wait, so the pad takes digits
        // again.
        m_clock.advance(10'000);
        QTRY_VERIFY(!pad.isWaiting());
        test::typePin(&pad, Pin);
        QVERIFY(test::pressPad(&pad, QStringLiteral("ok")));
        QCOMPARE(pad.result(), int(QDialog::Accepted));
    }

    // scale multiplies the minimum button size: 24 px on the small screen and 48 px on the large
    // one.
    void padFitsAFinger_data()
    {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<int>("scale");
        QTest::newRow("240x320") << QByteArray("240x320") << 1;
        QTest::newRow("480x640") << QByteArray("480x640") << 2;
    }

    // Every button lies inside the pad, none overlaps another, and each is at least a finger's size.
    void padFitsAFinger()
    {
        QFETCH(QByteArray, screen);
        QFETCH(int, scale);
        // The screen size must be set before the pad is built. cleanup() removes it.
        qputenv("KYR_SCREEN", screen);
        PinPad pad(QStringLiteral("Locked"), QStringLiteral("Enter the PIN to change the desktop."));
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        const QRect inside = pad.rect();
        // The pad may be no wider than the screen width, which is read from the text before the
        // "x".
        QVERIFY(inside.width() <= screen.split('x').value(0).toInt());
        QList<QRect> taken;
        for (QPushButton *button : pad.findChildren<QPushButton *>()) {
            // The button's rectangle in pad coordinates, so it can be compared with pad.rect() and
            // with the other buttons.
            const QRect place(button->mapTo(&pad, QPoint(0, 0)), button->size());
            QVERIFY2(inside.contains(place), qPrintable(button->objectName()));
            QVERIFY2(button->height() >= 24 * scale && button->width() >= 24 * scale,
                     qPrintable(button->objectName()));
            for (const QRect &other : taken)
                QVERIFY(!other.intersects(place));
            taken << place;
        }
        // Exactly 13 buttons were checked, so none was left out of the size and overlap checks.
        QCOMPARE(taken.size(), 13);
        // Only when KYR_LOCK_GRAB_DIR is set, it saves a picture of the pad with three digits
        // entered, named after the screen size.
        if (const QByteArray folder = qgetenv("KYR_LOCK_GRAB_DIR"); !folder.isEmpty()) {
            test::typePin(&pad, QStringLiteral("123"));
            (void)pad.grab().save(QString::fromLocal8Bit(folder) +
                                  QStringLiteral("/pinpad-%1.png").arg(QString::fromLatin1(screen)));
        }
    }

private:
    // One manual clock shared by every test through init(). The tests move it with advance().
    ManualClock m_clock{Start};
};

KYR_TEST_MAIN(TestLockGate)
#include "tst_lockgate.moc"
