// The "Locked" box of Settings: ticking it without a PIN offers to set one (entered twice on the pad), and
// the box stays unticked unless a PIN was set; unticking it while the saved settings are locked asks for
// the PIN.
#include "common/config/TouchConfig.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "settings/SettingsDialog.h"
#include "tests/lock/PadDriver.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QDir>

using namespace kyr;
using namespace kyr::settings;
using test::PadDriver;
using test::TempDataRoot;

namespace {

// The PIN these tests set up and expect to find stored.
const QString Pin = QStringLiteral("2468");

// Finds the Locked box by its object name. It is null if the dialog has no such box.
QCheckBox *lockedBox(const SettingsDialog &dialog)
{
    return dialog.findChild<QCheckBox *>(QStringLiteral("locked"));
}

} // namespace

class TestLockSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    // agree is the answer to the question asked when ticking. ticked is whether the box, the
    // values and the PIN store all end up locked. A short PIN or a cancelled first pad ends the
    // setup after one pad.
    void tickingOffersAPin_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QStringList>("entries"); // one PIN per pad; "" cancels that pad
        QTest::addColumn<bool>("ticked");
        QTest::newRow("set twice") << true << QStringList{Pin, Pin} << true;
        QTest::newRow("declined") << false << QStringList{} << false;
        QTest::newRow("the two differ") << true << QStringList{Pin, "1357"} << false;
        QTest::newRow("too short") << true << QStringList{"12"} << false;
        QTest::newRow("first pad cancelled") << true << QStringList{""} << false;
        QTest::newRow("second pad cancelled") << true << QStringList{Pin, ""} << false;
    }

    void tickingOffersAPin()
    {
        QFETCH(bool, agree);
        QFETCH(QStringList, entries);
        QFETCH(bool, ticked);
        TempDataRoot root;
        // The dialog starts with default values on an empty root, so no PIN is stored yet.
        SettingsDialog dialog(SettingsValues(), root.path(), nullptr);
        // The queued answer is used by the question asked when the box is ticked without a PIN.
        queueFakeAnswer(agree ? Answer::Yes : Answer::No);
        QList<PadDriver::Answer> answers;
        // An empty entry becomes an answer with no PINs, so the driver presses Cancel on that pad.
        for (const QString &entry : entries)
            answers.append({entry.isEmpty() ? QStringList{} : QStringList{entry}, {}});
        PadDriver driver(answers);
        // The checks follow without QTRY, so the question and the pads must be answered while
        // click() is still running.
        lockedBox(dialog)->click();
        QCOMPARE(driver.padsSeen, int(entries.size()));
        QCOMPARE(lockedBox(dialog)->isChecked(), ticked);
        QCOMPARE(dialog.values().touch.locked, ticked ? 1 : 0);
        // A fresh gate reads the PIN store from the root, so this checks what was saved, not the
        // dialog's state. A PIN is stored only when the box stays ticked.
        LockGate gate(root.path());
        QCOMPARE(gate.pins().isSet(), ticked);
        if (ticked)
            QVERIFY(gate.pins().check(Pin));
    }

    // With a PIN set, ticking asks nothing.
    void tickingWithAPinSet()
    {
        TempDataRoot root;
        QVERIFY(LockGate(root.path()).pins().change({}, Pin));
        SettingsDialog dialog(SettingsValues(), root.path(), nullptr);
        // This driver would cancel any pad, and padsSeen shows that none opened.
        PadDriver driver(QStringList{});
        lockedBox(dialog)->click();
        QVERIFY(lockedBox(dialog)->isChecked());
        QCOMPARE(driver.padsSeen, 0);
    }

    // savedLocked is the flag in the settings file. The dialog's own values always start ticked,
    // and only a saved lock makes unticking ask.
    void untickingAsksForThePin_data()
    {
        QTest::addColumn<bool>("savedLocked");
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<int>("pads");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("right PIN") << true << QStringList{Pin} << 1 << false;
        QTest::newRow("wrong PIN, cancelled") << true << QStringList{"1111"} << 1 << true;
        // Ticked in this session but not saved: unticking it again asks nothing.
        QTest::newRow("not saved as locked") << false << QStringList{} << 0 << false;
    }

    void untickingAsksForThePin()
    {
        QFETCH(bool, savedLocked);
        QFETCH(QStringList, pins);
        QFETCH(int, pads);
        QFETCH(bool, ticked);
        TempDataRoot root;
        // A PIN is stored, the dialog's values are locked, and the settings file is written with
        // savedLocked. Its folder is created first so the write can succeed.
        QVERIFY(LockGate(root.path()).pins().change({}, Pin));
        SettingsValues values;
        values.touch.locked = 1;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("User/Config"))));
        TouchSettings saved;
        saved.locked = savedLocked ? 1 : 0;
        QVERIFY(saved.write(TouchSettings::filePath(root.path())));
        SettingsDialog dialog(values, root.path(), nullptr);
        QVERIFY(lockedBox(dialog)->isChecked());
        PadDriver driver(pins);
        // Unticking: with a saved lock the pad opens, and only the right PIN lets the box clear.
        lockedBox(dialog)->click();
        QCOMPARE(driver.padsSeen, pads);
        QCOMPARE(lockedBox(dialog)->isChecked(), ticked);
    }
};

KYR_TEST_MAIN(TestLockSettings)
#include "tst_locksettings.moc"
