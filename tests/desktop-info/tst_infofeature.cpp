/*
 * Runs the information feature inside a full Desktop and records what it draws. writeInfoPage lays
 * out page 1 with one text slot per information caption. InfoDesktop adds the English language
 * file and a Maildir holding one new message and one read message, then loads, shows and starts
 * the desktop with the chosen battery source. RecordingInfoFeature stores each expanded caption by
 * slot, so clearing drawn and waiting shows which slots were drawn again after a change.
 */
#include "common/protocol/DesktopProtocol.h"
#include "desktop/info/InfoFeature.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/shell/Desktop.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;

namespace {

// The information items of the test page, one a slot, in slot order.
const QStringList PageCaptions{"#battery",      "#battery[%d]", "#inbox",        "#owner",
                               "#memory",       "#tasks",       "#appointments", "#date[dddd]",
                               "#current date", "#date",        "#virtual page"};
// These numbers match positions in PageCaptions: first "#battery", then "#battery[%d]", then
// "#inbox".
constexpr int FirstBatterySlot = 1;
constexpr int SecondBatterySlot = 2;
constexpr int InboxSlot = 3;

bool writeInfoPage(const test::TempDataRoot &root)
{
    const QString theme = root.filePath(QStringLiteral("Themes/Test/Desk"));
    const QString folder = pageFolderPath(theme, 1);
    QDir().mkpath(folder);
    PageLayout layout;
    bool ok = true;
    for (int n = 1; n <= PageCaptions.size(); ++n) {
        SlotRecord slot;
        slot.caption = PageCaptions[n - 1];
        // Slot n spans top 20n to bottom 20n+18 from x 10 to 230, so rows are 18 pixels high, 20
        // apart, and never overlap.
        layout.slotTable.set(n, SlotEdges{20 * n, 10, 230, 18 + 20 * n}, SlotKindText);
        // Because of the short circuit, once a write fails the remaining slot files are not
        // written.
        ok = ok && writeSlotFile(slotFilePath(folder, n), slot);
    }
    return ok && writePageLayout(pageLayoutPath(theme, 1), layout);
}

// The feature, noting which slots it was asked to draw.
class RecordingInfoFeature : public InfoFeature
{
public:
    std::optional<QString> expandCaption(const QString &caption, int slot) override
    {
        // Only captions the base class expands are recorded; a nullopt result leaves drawn
        // untouched.
        std::optional<QString> text = InfoFeature::expandCaption(caption, slot);
        if (text)
            drawn[slot] = *text;
        return text;
    }
    QHash<int, QString> drawn;
};

// A battery that gives no change notices, as the kernel's power-supply files.
class PolledBattery : public FakeBattery
{
public:
    bool needsPolling() const override { return true; }
};

struct InfoDesktop
{
    test::TempDataRoot root;
    RecordingInfoFeature *feature = nullptr;
    std::unique_ptr<Desktop> desktop;

    // Returns false at the first setup step that fails. feature keeps a raw pointer taken before
    // ownership moves to the desktop, so it is valid only while desktop lives.
    bool start(std::unique_ptr<BatterySource> battery)
    {
        const QString english = qEnvironmentVariable("KYR_SOURCE_DIR") + "/data/Language/English.lang";
        if (!test::writeDesktopTheme(root) || !writeInfoPage(root) ||
            !QDir().mkpath(root.filePath(QStringLiteral("Language"))) ||
            !QFile::copy(english, root.filePath(QStringLiteral("Language/English.lang"))) ||
            !root.writeBytes(QStringLiteral("User/Maildir/new/1"), {}) ||
            !root.writeBytes(QStringLiteral("User/Maildir/cur/2:2,S"), {}))
            return false;
        desktop = std::make_unique<Desktop>(screenGeometry());
        auto info = std::make_unique<RecordingInfoFeature>();
        feature = info.get();
        feature->setBatterySource(std::move(battery));
        desktop->addFeature(std::move(info));
        if (!desktop->load(root.path()))
            return false;
        desktop->show();
        desktop->startFeatures(false);
        desktop->startTick();
        return true;
    }
};

} // namespace

class InfoFeatureTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("KYR_SCREEN", "240x320");
        qputenv("KYR_FAKE_BATTERY", "80 0");
        qputenv("KYR_FAKE_OWNER", "Ann Example");
        qputenv("KYR_FAKE_MEMORY", "300.5 1024");
    }

    void firstFrameShowsEveryItem()
    {
        InfoDesktop info;
        QVERIFY(info.start(std::make_unique<FakeBattery>()));
        const QHash<int, QString> &drawn = info.feature->drawn;
        QCOMPARE(drawn.value(FirstBatterySlot), QStringLiteral("80% (high)"));
        QCOMPARE(drawn.value(SecondBatterySlot), QStringLiteral("80"));
        QCOMPARE(drawn.value(InboxSlot), QStringLiteral("1 Unread Message"));
        QCOMPARE(drawn.value(4), QStringLiteral("Ann Example"));
        QCOMPARE(drawn.value(5), QStringLiteral("300.50 MB / 1024.00 MB"));
        QCOMPARE(drawn.value(6), QStringLiteral("0 Tasks")); // no calendar and tasks store here
        QCOMPARE(drawn.value(7), QStringLiteral("0 Appointments"));
        // Date items depend on the day the test runs, so they are compared against the system
        // locale and the current date.
        QCOMPARE(drawn.value(8), QLocale::system().toString(QDate::currentDate(), u"dddd"));
        QVERIFY(drawn.value(9).contains(QString::number(QDate::currentDate().year())));
        QVERIFY(drawn.value(10).startsWith(QLocale::system().toString(QDate::currentDate(), u"dddd")));
        QCOMPARE(drawn.value(11), QStringLiteral("1"));
    }

    // Both battery items are drawn again, and so is the charging state at an unchanged level.
    void everyBatteryItemFollowsTheBattery()
    {
        auto owned = std::make_unique<FakeBattery>();
        FakeBattery *battery = owned.get();
        InfoDesktop info;
        QVERIFY(info.start(std::move(owned)));
        // After drawn is cleared, only slots drawn again from now on appear in it.
        info.feature->drawn.clear();
        battery->set({BatteryState::Charging, 80});
        QTRY_COMPARE(info.feature->drawn.value(FirstBatterySlot), QStringLiteral("80% (charging)"));
        QTRY_VERIFY(info.feature->drawn.contains(SecondBatterySlot));
        // The inbox slot stays absent, which shows the battery change did not redraw unrelated
        // items.
        QVERIFY(!info.feature->drawn.contains(InboxSlot));
    }

    void inboxFollowsTheMaildir()
    {
        InfoDesktop info;
        QVERIFY(info.start(std::make_unique<FakeBattery>()));
        QCOMPARE(info.desktop->answerSend(MessageUser, DesktopGetInboxCount, 0), qint64(1));
        info.feature->drawn.clear();
        QVERIFY(info.root.writeBytes(QStringLiteral("User/Maildir/new/3"), {}));
        // Adding new/3 makes two unread messages; the redraw must arrive within 1000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(info.feature->drawn.value(InboxSlot), QStringLiteral("2 Unread Messages"),
                                  1000);
        QCOMPARE(info.desktop->answerSend(MessageUser, DesktopGetInboxCount, 0), qint64(2));
    }

    // With notices for every change the desktop does not wake up on its own; a battery that must be
    // looked at keeps the tick running while a battery item shows.
    void tickRunsOnlyForAPolledBattery()
    {
        InfoDesktop quiet;
        QVERIFY(quiet.start(std::make_unique<FakeBattery>()));
        // With a battery that sends notices, the tick is active but does not wake, even after a
        // full refresh is requested.
        quiet.desktop->tick().run();
        QVERIFY(quiet.desktop->tick().isActive());
        QVERIFY(!quiet.desktop->tick().isWaking());
        quiet.desktop->requestFullRefresh();
        quiet.desktop->tick().run();
        QVERIFY(!quiet.desktop->tick().isWaking());

        auto owned = std::make_unique<PolledBattery>();
        PolledBattery *battery = owned.get();
        InfoDesktop polled;
        QVERIFY(polled.start(std::move(owned)));
        polled.desktop->tick().run();
        QVERIFY(polled.desktop->tick().isWaking());
        polled.feature->drawn.clear();
        // This battery says nothing by itself: the tick finds the change.
        QSignalBlocker silent(battery);
        battery->set({BatteryState::Discharging, 40});
        polled.desktop->tick().run();
        QTRY_COMPARE(polled.feature->drawn.value(FirstBatterySlot), QStringLiteral("40% (low)"));
    }
};

KYR_TEST_MAIN(InfoFeatureTest)
#include "tst_infofeature.moc"
