/*
 * Tests the desktop page model: the layout file format, layer visibility and tap rules, link
 * parsing, page history, and DesktopModel page switching and cloning. handWrittenLayout builds a
 * 100-line UTF-16 layout text from the chosen lines, and goldenLayout is the PageLayout that must
 * write exactly GoldenLines, so the writer and reader are checked byte for byte. ThemeFixture
 * wires the model's hooks to record which page was current when cloning was asked, how many
 * taskbar notices came, and which errors were reported. Its writePage1 and writeEmptyPage must be
 * called before model.start, which reads what they put on disk.
 */
#include "desktop/model/DesktopModel.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageHistory.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/PageTargets.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMap>

using namespace kyr;

namespace {

// A layout file written out by hand: the lines listed, every other line "0 0 0 0".
QByteArray handWrittenLayout(const QMap<int, const char *> &lines)
{
    // Lines are numbered from 1 to 100, and any line missing from the map is written as "0 0 0 0".
    QByteArray text;
    for (int line = 1; line <= 100; ++line)
        text += QByteArray(lines.value(line, "0 0 0 0")) + '\n';
    // The text is built in 8-bit form and then converted, so the result is the UTF-16 bytes that
    // layout files hold.
    return test::utf16(text.constData());
}

// Each key is a line number and each value is that line's exact text; together with
// handWrittenLayout this is the file goldenLayout must produce.
const QMap<int, const char *> GoldenLines{
    {1, "10 20 52 62"}, {37, "150 0 200 10"}, {39, "255 0 0 3"},   {40, "-1 0 0 2"},   {41, "0 0 0 7"},
    {42, "1 0 0 0"},    {52, "0 0 40 26"},    {55, "0 0 400 0"},   {56, "12 0 700 0"}, {60, "240 120 1 0"},
    {61, "2400 0 0 0"}, {62, "101 0 0 0"},    {63, "100 5 37 37"}, {90, "1 2 3 4"},    {91, "9 0 0 0"},
    {97, "0 0 0 7"},    {98, "-1 0 0 0"},     {99, "14 6 700 0"},
};

// This is the in-memory layout whose written form must equal handWrittenLayout(GoldenLines) byte
// for byte.
PageLayout goldenLayout()
{
    PageLayout layout;
    layout.slotTable.set(1, {10, 20, 52, 62}, SlotKindLargeIcon);
    layout.slotTable.set(37, {100, 5, 37, 37}, SlotKindOverlay);
    layout.slotTable.set(64, {1, 2, 3, 4}, SlotKindText);
    layout.calendar = {150, 0, 240, 3, {255, 0, 0}, {12, 0, 700}, 101};
    layout.tasks = {200, 10, 120, 2, {-1, 0, 0}, {0, 0, 400}, 0};
    layout.menuButton = {0, 0, 40, 26};
    layout.menuOpensAbove = 1;
    layout.reserved = 7;
    layout.textColor = {-1, 0, 0};
    layout.font = {14, 6, 700};
    return layout;
}

// A theme folder with page 1 holding two slots, a page picture and the layout of another page.
struct ThemeFixture
{
    test::TempDataRoot root;
    QString theme = root.filePath(QStringLiteral("Themes/Blue"));
    // Each askClone call records model.page() at the moment of asking. cloneYesAndNo expects "2",
    // so the model already reports the target page when it asks.
    QStringList asked;
    int notified = 0;
    QStringList errors;
    // The value askClone returns, so a test can accept or decline cloning; it is true unless a
    // test changes it.
    bool answer = true;
    // The model is declared last, so it is destroyed before the members its hook lambdas capture.
    DesktopModel model;

    ThemeFixture()
    {
        QDir().mkpath(theme);
        model.setHooks({.askClone =
                            [this] {
                                asked << QString::number(model.page());
                                return answer;
                            },
                        .pageCleared = {},
                        .pageLoaded = {},
                        .fullRefresh = {},
                        .notifyTaskbar = [this] { ++notified; },
                        .dropFileWatch = {},
                        .reportError = [this](const QString &text) { errors << text; }});
    }

    void writePage1()
    {
        // Page 1's layout lives beside the theme folder as Blue.pdx, while its slot files sit
        // directly in the theme folder. VPage5.pdx is another page's layout placed among them, and
        // cloning page 1 must not copy it.
        QVERIFY(
            root.writeBytes(QStringLiteral("Themes/Blue.pdx"),
                            handWrittenLayout({{1, "10 10 42 42"}, {2, "50 10 82 42"}, {42, "1 1 0 0"}})));
        QVERIFY(
            root.writeUtf16(QStringLiteral("Themes/Blue/1.xlk"), QStringLiteral("One\n-1 0 0 0 0\n@clock")));
        QVERIFY(
            root.writeUtf16(QStringLiteral("Themes/Blue/2.xlk"), QStringLiteral("Two\n-1 0 0 0 0\n@today")));
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/background.png"), "png"));
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/VPage5.pdx"), "other page"));
    }
    void writeEmptyPage(int page)
    {
        // An all-zero layout makes the page exist with no slots, so switching to it does not ask
        // to clone; no VPage folder is created.
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/VPage%1.pdx").arg(page), handWrittenLayout({})));
    }
    QStringList pageFiles(int page) const
    {
        // The listing holds files only, sorted by name, so it can be compared with a fixed list.
        return QDir(pageFolderPath(theme, page)).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

class PagesTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutGoldenBytes()
    {
        const QByteArray golden = handWrittenLayout(GoldenLines);
        // The writer's text is converted from Latin-1 to UTF-16 before comparison, so its output
        // must fit in Latin-1.
        QCOMPARE(test::utf16(pageLayoutText(goldenLayout()).toLatin1().constData()), golden);

        test::TempDataRoot root;
        QVERIFY(root.writeBytes(QStringLiteral("Blue.pdx"), golden));
        PageLayout read;
        QVERIFY(readPageLayout(root.filePath(QStringLiteral("Blue.pdx")), read));
        QCOMPARE(read.slotTable.edges(37), (SlotEdges{100, 5, 37, 37}));
        QCOMPARE(read.slotTable.kind(64), int(SlotKindText));
        QCOMPARE(read.calendar, goldenLayout().calendar);
        QCOMPARE(read.tasks, goldenLayout().tasks);
        // The layout that was read is written out again and must reproduce the golden bytes, which
        // proves the read lost nothing.
        QVERIFY(writePageLayout(root.filePath(QStringLiteral("again.pdx")), read));
        QCOMPARE(root.readBytes(QStringLiteral("again.pdx")), golden);
    }

    void shortLayoutLeavesTheRestCleared()
    {
        PageLayout layout;
        // Missing lines and numbers read as 0: the second line "5 6 7" gives edges {5, 6, 7, 0}.
        parsePageLayout(QStringLiteral("1 2 3 4\n5 6 7"), layout);
        QCOMPARE(layout.slotTable.edges(1), (SlotEdges{1, 2, 3, 4}));
        QCOMPARE(layout.slotTable.edges(2), (SlotEdges{5, 6, 7, 0}));
        QCOMPARE(layout.slotTable.usedCount(), 2);
        parsePageLayout(QString(), layout); // a missing file reads over nothing
        QCOMPARE(layout.slotTable.usedCount(), 2);
        PageLayout rows;
        // The 39th line's last number, 5000, comes back clamped to PanelLayout::MaxRows as
        // calendar.rows.
        parsePageLayout(QString(QStringLiteral("0 0 0 0\n")).repeated(38) + QStringLiteral("0 0 0 5000"),
                        rows);
        QCOMPARE(rows.calendar.rows, PanelLayout::MaxRows);
    }

    void layoutFileNames()
    {
        // Page 1's layout file takes the theme folder's name plus .pdx beside that folder; page n
        // uses VPage<n>.pdx inside it, and its own folder is VPage<n>.
        QCOMPARE(pageLayoutPath(QStringLiteral("/x/Themes/Blue"), 1), QStringLiteral("/x/Themes/Blue.pdx"));
        QCOMPARE(pageLayoutPath(QStringLiteral("/x/Themes/Blue"), 2),
                 QStringLiteral("/x/Themes/Blue/VPage2.pdx"));
        QCOMPARE(pageFolderPath(QStringLiteral("/x/Themes/Blue"), 2),
                 QStringLiteral("/x/Themes/Blue/VPage2"));
    }

    void layerValues_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("layer");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("tap");      // LayerTap::Action
        QTest::addColumn<int>("tapLayer"); // the layer a SwitchLayer tap goes to
        // In these rows, value 0 acts on any layer, and values below 100 act only on their own
        // layer and pass taps through elsewhere. Value 100 + n acts on layer n, passes through
        // below it, and above it switches to layer n (102 on layers 4 and 5 switches to 2). 100 on
        // layer 3 is hidden but still switches to layer 0. Negative and out-of-range values are
        // hidden and pass through.
        QTest::newRow("0 everywhere") << 0 << 7 << true << int(LayerTap::Act) << 7;
        QTest::newRow("5 on 5") << 5 << 5 << true << int(LayerTap::Act) << 5;
        QTest::newRow("5 on 6") << 5 << 6 << false << int(LayerTap::PassThrough) << 0;
        QTest::newRow("100 on 0") << 100 << 0 << true << int(LayerTap::Act) << 0;
        QTest::newRow("100 on 3") << 100 << 3 << false << int(LayerTap::SwitchLayer) << 0;
        QTest::newRow("102 on 1") << 102 << 1 << false << int(LayerTap::PassThrough) << 0;
        QTest::newRow("102 on 2") << 102 << 2 << true << int(LayerTap::Act) << 2;
        QTest::newRow("102 on 4") << 102 << 4 << true << int(LayerTap::SwitchLayer) << 2;
        QTest::newRow("102 on 5") << 102 << 5 << true << int(LayerTap::SwitchLayer) << 2;
        QTest::newRow("out of range") << 250 << 99 << false << int(LayerTap::PassThrough) << 0;
        QTest::newRow("negative") << -1 << 0 << false << int(LayerTap::PassThrough) << 0;
    }
    void layerValues()
    {
        QFETCH(int, value);
        QFETCH(int, layer);
        QTEST(isSlotVisible(value, layer), "visible");
        const LayerTap tap = slotTap(value, layer);
        QTEST(int(tap.action), "tap");
        // Rows that do not switch carry 0 as tapLayer, which is never read.
        if (tap.action == LayerTap::SwitchLayer)
            QTEST(tap.layer, "tapLayer");
    }

    void overlaysAndPanels()
    {
        QCOMPARE(overlayTap(101, 3), (OverlayTap{1, true})); // reaches down to its layer and takes the tap
        // 101 seen from layer 1 gives {-1, true}, and value 4 on layer 5 gives {-1, false}.
        QCOMPARE(overlayTap(101, 1), (OverlayTap{-1, true}));
        QCOMPARE(overlayTap(4, 5), (OverlayTap{-1, false}));
        QVERIFY(isPanelVisible(102, 2));
        QVERIFY(!isPanelVisible(102, 3)); // panels show on their own layer only
        QVERIFY(isPanelBelowSlot(101, 2) && isPanelBelowSlot(101, 102) && !isPanelBelowSlot(101, 1));
    }

    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("page"); // 0: not a valid page link
        QTest::addColumn<int>("layer");
        // The "virtual page" prefix matches in any letter case and takes an optional ",layer".
        // Only two characters of the page number are read ("123" → 12). Page 0, a missing number
        // or layer 100 make the whole link invalid.
        QTest::newRow("page") << "virtual page 2" << 2 << 0;
        QTest::newRow("page and layer") << "Virtual Page 2,3" << 2 << 3;
        QTest::newRow("two digits") << "virtual page 12,45" << 12 << 45;
        QTest::newRow("only two characters count") << "virtual page 123" << 12 << 0;
        QTest::newRow("page 0") << "virtual page 0" << 0 << 0;
        QTest::newRow("no number") << "virtual page" << 0 << 0;
        QTest::newRow("layer out of range") << "virtual page 2,100" << 0 << 0;
        QTest::newRow("not a link") << "/usr/bin/page" << 0 << 0;
    }
    void targets()
    {
        QFETCH(QString, target);
        QFETCH(int, page);
        QFETCH(int, layer);
        const std::optional<PageLink> link = parsePageLink(target);
        // A page column of 0 stands for "no link", which is compared against std::nullopt.
        QCOMPARE(link, page ? std::optional<PageLink>(PageLink{page, layer}) : std::nullopt);
    }

    void layerAndOverlayTargets()
    {
        QCOMPARE(parseLayerLink(u"layer 3"), std::optional<int>(3));
        QCOMPARE(parseLayerLink(u"LAYER 12"), std::optional<int>(12));
        // As with page links, only two digits are read, so "layer 123" gives 12.
        QCOMPARE(parseLayerLink(u"layer 123"), std::optional<int>(12));
        QCOMPARE(parseLayerLink(u"layer -1"), std::nullopt);
        QCOMPARE(parseLayerLink(u"@launcher"), std::nullopt);
        // Following a link to the current layer returns to layer 0 (3 on 3 → 0), and any other
        // layer goes to the link's layer (3 from 1 → 3). layersSwitchAndToggle relies on this.
        QCOMPARE(layerLinkResult(3, 3), 0);
        QCOMPARE(layerLinkResult(3, 1), 3);
        QCOMPARE(parseOverlayTarget(u"Overlay Image 12"), std::optional<int>(12));
        QCOMPARE(parseOverlayTarget(u"overlay"), std::nullopt);
    }

    void historyKeepsTheLast80WhenFull()
    {
        PageHistory history;
        // Filling to Capacity (100 positions) and pushing once more drops the 20 oldest, leaving
        // the last 80 plus the new one: 81.
        for (int i = 1; i <= PageHistory::Capacity; ++i)
            history.push({i % 99 + 1, i % 100});
        QCOMPARE(history.count(), 100);
        history.push({50, 50});
        QCOMPARE(history.count(), 81);
        // at() counts from 1: at(1) is the 21st push, {22, 21}, and at(80) is the 100th, {2, 0}.
        QCOMPARE(history.at(1), (PagePosition{21 % 99 + 1, 21}));
        QCOMPARE(history.at(80), (PagePosition{100 % 99 + 1, 0}));
        QCOMPARE(history.at(81), (PagePosition{50, 50}));
    }

    void goingBackWalksTheHistory()
    {
        ThemeFixture fixture;
        fixture.writePage1();
        fixture.writeEmptyPage(2);
        fixture.writeEmptyPage(3);
        DesktopModel &model = fixture.model;
        model.start(fixture.theme);
        QCOMPARE(model.slotTable().usedCount(), 2);
        QVERIFY(model.followPageLink(u"virtual page 2"));
        QVERIFY(model.followPageLink(u"virtual page 3,4"));
        // Three entries after two links, so the starting position on page 1 is kept in the
        // history.
        QCOMPARE(model.history().count(), 3);
        QCOMPARE(model.layer(), 4);
        QVERIFY(model.goBack());
        QCOMPARE(model.page(), 2);
        QVERIFY(model.goBack());
        QCOMPARE((PagePosition{model.page(), model.layer()}), (PagePosition{1, 0}));
        QCOMPARE(model.slotTable().usedCount(), 2);
        // Once only the starting position is left, going back fails.
        QVERIFY(!model.goBack());
        QCOMPARE(fixture.notified, 4);
        // Pages 2 and 3 already have layouts, so following links to them never asks to clone.
        QVERIFY(fixture.asked.isEmpty());
        // Page 100 and layer 100 are both refused, and the current page stays 1.
        QVERIFY(!model.switchPage(100, 0) && !model.switchPage(2, 100));
        QCOMPARE(model.page(), 1);
    }

    void layersSwitchAndToggle()
    {
        ThemeFixture fixture;
        fixture.model.start(fixture.theme);
        QVERIFY(fixture.model.followLayerLink(u"layer 3"));
        QCOMPARE(fixture.model.layer(), 3);
        // The same link again toggles back to layer 0.
        QVERIFY(fixture.model.followLayerLink(u"layer 3"));
        QCOMPARE(fixture.model.layer(), 0);
        QVERIFY(fixture.model.setLayer(0)); // no change: no notice
        QCOMPARE(fixture.notified, 2);
        QVERIFY(!fixture.model.setLayer(100));
    }

    void cloneYesAndNo_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void cloneYesAndNo()
    {
        QFETCH(bool, answer);
        ThemeFixture fixture;
        fixture.writePage1();
        fixture.answer = answer;
        fixture.model.start(fixture.theme);
        // Page 2 has no layout, so switching asks exactly once. Yes copies page 1's slot files,
        // its picture and its layout (byte for byte) but not VPage5.pdx; no leaves page 2 with no
        // files and no layout. In both cases the model ends on page 2's folder.
        QVERIFY(fixture.model.switchPage(2, 0));
        QCOMPARE(fixture.asked, QStringList{QStringLiteral("2")});
        const QStringList expected = answer ? QStringList{QStringLiteral("1.xlk"), QStringLiteral("2.xlk"),
                                                          QStringLiteral("background.png")}
                                            : QStringList{};
        QCOMPARE(fixture.pageFiles(2), expected);
        QCOMPARE(fixture.model.slotTable().usedCount(), answer ? 2 : 0);
        QCOMPARE(QFile::exists(pageLayoutPath(fixture.theme, 2)), answer);
        if (answer)
            QCOMPARE(fixture.root.readBytes(QStringLiteral("Themes/Blue/VPage2.pdx")),
                     fixture.root.readBytes(QStringLiteral("Themes/Blue.pdx")));
        QCOMPARE(fixture.model.pageFolder(), pageFolderPath(fixture.theme, 2));
    }

    void cloneReplacesAnExistingPageButNeverItself()
    {
        ThemeFixture fixture;
        fixture.writePage1();
        fixture.writeEmptyPage(3);
        QVERIFY(fixture.root.writeBytes(QStringLiteral("Themes/Blue/VPage3/old.xlk"), "old"));
        fixture.model.start(fixture.theme);
        // An explicit Clone replaces page 3's existing content: old.xlk is gone and only page 1's
        // files remain.
        QVERIFY(fixture.model.switchPage(3, 0, SwitchMode::Clone));
        QCOMPARE(fixture.pageFiles(3), (QStringList{QStringLiteral("1.xlk"), QStringLiteral("2.xlk"),
                                                    QStringLiteral("background.png")}));
        // The same page again: nothing is deleted.
        QVERIFY(fixture.model.switchPage(3, 0, SwitchMode::Clone));
        QCOMPARE(fixture.pageFiles(3).size(), 3);
        // Cloning onto the current page keeps its layout and both slots.
        QVERIFY(QFile::exists(pageLayoutPath(fixture.theme, 3)));
        QCOMPARE(fixture.model.slotTable().usedCount(), 2);
    }

    void lostLayoutKeepsItsSlotFiles()
    {
        // The page's slot files are there but its layout is not (never saved, or lost): placing a new slot
        // must not delete the others.
        ThemeFixture fixture;
        fixture.writePage1();
        QVERIFY(QFile::remove(fixture.root.filePath(QStringLiteral("Themes/Blue.pdx"))));
        DesktopModel &model = fixture.model;
        model.start(fixture.theme);
        const int free = model.findFreeSlot().value_or(0);
        model.slotTable().set(free, {0, 0, 10, 10}, SlotKindText);
        QVERIFY(model.writeSlot(free, SlotRecord{}));
        QVERIFY(model.renumberSlots());
        // Only file names are compared: both original slot files must still be listed beside the
        // picture and VPage5.pdx.
        QCOMPARE(fixture.pageFiles(1),
                 (QStringList{QStringLiteral("1.xlk"), QStringLiteral("2.xlk"), QStringLiteral("VPage5.pdx"),
                              QStringLiteral("background.png")}));
    }

    void failedSaveIsReported()
    {
        ThemeFixture fixture;
        fixture.writePage1();
        QVERIFY(QFile::remove(fixture.root.filePath(QStringLiteral("Themes/Blue.pdx"))));
        // A folder put at the layout path makes every save of page 1 fail.
        QVERIFY(QDir().mkpath(fixture.root.filePath(QStringLiteral("Themes/Blue.pdx")))); // cannot be written
        fixture.model.start(fixture.theme);
        // The failed save is reported once, and all four files in the page folder remain.
        QVERIFY(!fixture.model.renumberSlots());
        QCOMPARE(fixture.errors.size(), 1);
        QCOMPARE(fixture.pageFiles(1).size(), 4);
    }
};

// As in the other test file, the class is declared in this .cpp and needs the included moc output.
KYR_TEST_MAIN_CORE(PagesTest)
#include "tst_pages.moc"
