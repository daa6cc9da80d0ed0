// The rules under the pen input, without a window: what a point hits, where alignment puts slots, and
// the journal that undoes page edits.
#include "desktop/model/LayoutJournal.h"
#include "desktop/model/SlotFile.h"
#include "desktop/touch/Alignment.h"
#include "desktop/touch/ContextMenu.h"
#include "desktop/touch/HitTest.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMenu>

#include <map>

using namespace kyr;

namespace {

// One slot of a test page. Its edges and kind go into the SlotTable through tableOf. Its target,
// layer and lock go into the SlotRecord that the hit test reads back through readSlot.
struct PageSlot
{
    // Layer defaults to 0 and the slot to unlocked, so the page literal in hitTest names them only
    // for slots that differ.
    PageSlot(SlotEdges e, int k, QString t, int l = 0, bool lock = false)
        : edges(e), kind(k), target(std::move(t)), layer(l), locked(lock)
    {}

    SlotEdges edges;
    int kind = SlotKindLargeIcon;
    QString target;
    int layer = 0;
    bool locked = false;
};
using Page = std::map<int, PageSlot>;

// Builds what readSlot hands the hit test. A locked slot gets AttributeLocked and any other gets
// AttributeFile. Edges and kind are not part of the record, because they come from the table.
SlotRecord recordOf(const PageSlot &slot)
{
    SlotRecord record;
    record.target = slot.target;
    record.layer = slot.layer;
    record.attribute = slot.locked ? SlotRecord::AttributeLocked : SlotRecord::AttributeFile;
    return record;
}

// Copies every slot's edges and kind into a SlotTable under the same number. The std::map visits
// the slots in ascending number order.
SlotTable tableOf(const Page &page)
{
    SlotTable table;
    for (const auto &[n, slot] : page)
        table.set(n, slot.edges, slot.kind);
    return table;
}

// A square of side size at (left, top), in the field order top, left, right, bottom that align()
// also uses. For example, box(10, 10) spans 10 to 42 on both axes.
SlotEdges box(int left, int top, int size = 32)
{
    return {top, left, left + size, top + size};
}

// Flattens a menu in display order. It descends into each submenu at its place, skips separators
// and collects every other action's data as an int. The expected lists in popups_data follow that
// order.
QList<int> commandsOf(const QMenu *menu)
{
    QList<int> commands;
    for (const QAction *action : menu->actions()) {
        if (action->menu())
            commands += commandsOf(action->menu());
        else if (!action->isSeparator())
            commands << action->data().toInt();
    }
    return commands;
}

} // namespace

class TouchRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // item 0 means no slot was hit. layerAfter is the shown layer after the call, since the hit
    // test may switch it through showLayer. newItemLayer is the layer the result reports for a new
    // item.
    void hitTest_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layerAfter");
        QTest::addColumn<int>("newItemLayer");

        QTest::newRow("nothing") << 0 << QPoint(200, 200) << 0 << int(ContextDesktop) << 0 << 0;
        QTest::newRow("a program") << 0 << QPoint(20, 20) << 1 << int(ContextIcon) << 0 << 0;
        // Slot 1 spans x 10 to 42, so a point on x = 10 is expected to miss it.
        QTest::newRow("on the edge is outside") << 0 << QPoint(10, 20) << 0 << int(ContextDesktop) << 0 << 0;
        QTest::newRow("a directive") << 0 << QPoint(60, 20) << 2 << int(ContextDirective) << 0 << 0;
        QTest::newRow("a locked slot") << 0 << QPoint(100, 20) << 3 << int(ContextLocked) << 0 << 0;
        QTest::newRow("link to page 3") << 0 << QPoint(140, 20) << 4 << int(ContextVirtualPage) << 0 << 0;
        QTest::newRow("link to page 1") << 0 << QPoint(180, 20) << 5 << int(ContextIcon) << 0 << 0;
        QTest::newRow("link to this page") << 0 << QPoint(20, 60) << 6 << int(ContextIcon) << 0 << 0;
        // Slots 7 and 8 share box(50, 50), and the later number, 8, is the one expected.
        QTest::newRow("later slot on top") << 0 << QPoint(60, 60) << 8 << int(ContextIcon) << 0 << 0;
        // Slot 9 lies on layer 1 while layer 0 is shown, so the point counts as bare desktop.
        QTest::newRow("another layer's slot") << 0 << QPoint(100, 60) << 0 << int(ContextDesktop) << 0 << 0;
        // With layer 3 shown, slot 10 (layer 101) at this point gives no item, but the shown layer
        // is expected to change to 1.
        QTest::newRow("a lower layer's slot switches down")
            << 3 << QPoint(140, 60) << 0 << int(ContextDesktop) << 1 << 0;
        // Overlay 20 spans x 90 to 170 and y 100 to 180. With layer 2 shown it is hit as an
        // overlay, and new items go to its layer, 102.
        QTest::newRow("an overlay image") << 2 << QPoint(100, 150) << 20 << int(ContextOverlay) << 2 << 102;
        // (110, 110) lies inside overlay 20 and inside slot 21 (100 to 120, layer 2). The icon
        // wins.
        QTest::newRow("a slot on an overlay") << 2 << QPoint(110, 110) << 21 << int(ContextIcon) << 2 << 0;
        // The same point as the overlay row, but with layer 4 shown. The overlay is still hit, and
        // the shown layer drops to 2.
        QTest::newRow("an overlay reaching up switches")
            << 4 << QPoint(100, 150) << 20 << int(ContextOverlay) << 2 << 102;
        // Overlay 11 is locked on layer 5 and covers (20, 250). It yields no item, only its layer,
        // 5, for new items.
        QTest::newRow("a locked overlay gives its layer only")
            << 5 << QPoint(20, 250) << 0 << int(ContextDesktop) << 5 << 5;
        // menuButton spans x 200 to 239 and y 290 to 319, so (220, 300) lands on it.
        QTest::newRow("the Menu button") << 0 << QPoint(220, 300) << 99 << int(ContextObject) << 0 << 0;
        // Only the rect (180, 140, 50, 20) answers calendarRow, and (200, 150) lies inside it.
        QTest::newRow("a calendar row") << 0 << QPoint(200, 150) << 83 << int(ContextCalendarItem) << 0 << 0;
    }

    // The page here is on page 2 (source.page). layer is captured by reference in both layer
    // callbacks, so a switch made through showLayer shows up in the layerAfter check.
    void hitTest()
    {
        QFETCH(int, layer);
        QFETCH(QPoint, point);
        const Page page{
            {1, {box(10, 10), SlotKindLargeIcon, QStringLiteral("/bin/tool")}},
            {2, {box(50, 10), SlotKindLargeIcon, QStringLiteral("@clock")}},
            {3, {box(90, 10), SlotKindLargeIcon, QStringLiteral("/bin/tool"), 0, true}},
            {4, {box(130, 10), SlotKindLargeIcon, QStringLiteral("virtual page 3")}},
            {5, {box(170, 10), SlotKindLargeIcon, QStringLiteral("virtual page 1")}},
            {6, {box(10, 50), SlotKindLargeIcon, QStringLiteral("virtual page 2")}},
            {7, {box(50, 50), SlotKindLargeIcon, QStringLiteral("/bin/a")}},
            {8, {box(50, 50), SlotKindLargeIcon, QStringLiteral("/bin/b")}},
            {9, {box(90, 50), SlotKindLargeIcon, QStringLiteral("/bin/c"), 1}},
            {10, {box(130, 50), SlotKindLargeIcon, QStringLiteral("/bin/d"), 101}},
            {11, {box(10, 240), SlotKindOverlay, QStringLiteral("overlay image 1"), 5, true}},
            {20, {box(90, 100, 80), SlotKindOverlay, QStringLiteral("overlay image 2"), 102}},
            {21, {box(100, 100, 20), SlotKindLargeIcon, QStringLiteral("/bin/e"), 2}},
        };
        const SlotTable table = tableOf(page);
        HitSource source;
        source.table = &table;
        source.readSlot = [&page](int n) -> std::optional<SlotRecord> {
            const auto found = page.find(n);
            // A slot number that is not on the page reads as nullopt, as a missing slot file
            // would.
            return found == page.end() ? std::nullopt : std::optional(recordOf(found->second));
        };
        source.layer = [&layer] { return layer; };
        source.showLayer = [&layer](int to) { layer = to; };
        source.page = 2;
        // Every point outside x 180 to 229 and y 140 to 159 is reported as no calendar row.
        source.calendarRow = [](QPoint p) -> std::optional<PanelRowHit> {
            return QRect(180, 140, 50, 20).contains(p) ? std::optional(PanelRowHit{0, 7, false})
                                                       : std::nullopt;
        };
        source.menuButton = SlotEdges{290, 200, 239, 319};

        const HitResult result = kyr::hitTest(point, source);
        QTEST(result.item, "item");
        QTEST(result.kind, "kind");
        QTEST(layer, "layerAfter");
        QTEST(result.newItemLayer, "newItemLayer");
    }

    // The numbers are listed as commandsOf flattens them, submenus included. Icon and directive
    // share one list, and a virtual page adds one command at the end. Desktop and locked expect
    // the same menu.
    void popups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("commands");
        const QList<int> icon{40052, 40058, 40032, 40030, 40038, 40039, 40024, 40025, 40047};
        const QList<int> newInsert{40056, 40057, 40029, 40113, 40114, 40115,
                                   40122, 40116, 40118, 40117, 40119};
        QTest::newRow("icon") << int(ContextIcon) << icon;
        QTest::newRow("directive") << int(ContextDirective) << icon;
        QTest::newRow("virtual page") << int(ContextVirtualPage) << (icon + QList<int>{40036});
        QTest::newRow("desktop") << int(ContextDesktop)
                                 << (newInsert + QList<int>{40027, 40072, 40023, int(CommandUndo)});
        QTest::newRow("locked") << int(ContextLocked)
                                << (newInsert + QList<int>{40027, 40072, 40023, int(CommandUndo)});
        QTest::newRow("overlay") << int(ContextOverlay)
                                 << (newInsert + QList<int>{40052, 40058, 40027, 40047});
        QTest::newRow("calendar item") << int(ContextCalendarItem) << QList<int>{40014, 40015, 40052, 40044};
        QTest::newRow("tasks item") << int(ContextTasksItem) << QList<int>{40016, 40017, 40018, 40052, 40045};
        QTest::newRow("no tasks") << int(ContextNoTasks) << QList<int>{40052, 40045};
        QTest::newRow("no calendar") << int(ContextNoCalendar) << QList<int>{40052, 40044};
        QTest::newRow("Menu button") << int(ContextObject) << QList<int>{40052, 40058, 40047};
    }

    // Goes from the context kind through popupForContext to the menu, with an empty second
    // argument to buildContextMenu, so the kind alone decides the commands.
    void popups()
    {
        QFETCH(int, kind);
        std::unique_ptr<QMenu> menu(buildContextMenu(popupForContext(kind), {}));
        QTEST(commandsOf(menu.get()), "commands");
    }

    // The before and after lists hold slots 1, 2 and 3 in order. captions gives, for each slot,
    // whether it has a caption. In the right and left rows, slot 2 lands next to the anchor and
    // slot 3 beyond it, 42 pixels apart (20, 62, 104), and each top takes the anchor's 100.
    void align_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QList<QRect>>("before"); // slot 1 is the one aligned to
        QTest::addColumn<QList<QRect>>("after");
        QTest::addColumn<QList<bool>>("captions");

        const QList<bool> none{false, false, false};
        QTest::newRow("right: in the row, one after another")
            << int(AlignDirection::Right)
            << QList<QRect>{{20, 100, 32, 32}, {150, 110, 32, 32}, {80, 90, 32, 32}}
            << QList<QRect>{{20, 100, 32, 32}, {62, 100, 32, 32}, {104, 100, 32, 32}} << none;
        // Slot 2 would move to x 222 and end at 254, past the 240-wide screen, so nothing moves.
        QTest::newRow("right: not past the screen")
            << int(AlignDirection::Right)
            << QList<QRect>{{180, 100, 32, 32}, {190, 100, 32, 32}, {200, 100, 32, 32}}
            << QList<QRect>{{180, 100, 32, 32}, {190, 100, 32, 32}, {200, 100, 32, 32}} << none;
        // Tops 200 and 40 do not overlap the anchor's rows 100 to 132, so neither slot joins the
        // row.
        QTest::newRow("right: outside the row stays")
            << int(AlignDirection::Right)
            << QList<QRect>{{20, 100, 32, 32}, {150, 200, 32, 32}, {80, 40, 32, 32}}
            << QList<QRect>{{20, 100, 32, 32}, {150, 200, 32, 32}, {80, 40, 32, 32}} << none;
        QTest::newRow("left") << int(AlignDirection::Left)
                              << QList<QRect>{{150, 100, 32, 32}, {20, 105, 32, 32}, {60, 95, 32, 32}}
                              << QList<QRect>{{150, 100, 32, 32}, {108, 100, 32, 32}, {66, 100, 32, 32}}
                              << none;
        // A caption widens the gap below its icon. From slot 2 (captioned) to slot 3 the step is
        // 76 pixels, while a plain icon steps 36 (10 to 46).
        QTest::newRow("down: gaps follow each icon's caption")
            << int(AlignDirection::Down)
            << QList<QRect>{{20, 10, 32, 32}, {25, 100, 32, 32}, {15, 200, 32, 32}}
            << QList<QRect>{{20, 10, 32, 32}, {20, 46, 32, 32}, {20, 122, 32, 32}}
            << QList<bool>{false, true, false};
        // Slot 2 moves to 286. Slot 3 would move to 322 and run past 320, so it stays at 300.
        QTest::newRow("down: not below the desktop")
            << int(AlignDirection::Down)
            << QList<QRect>{{20, 250, 32, 32}, {20, 290, 32, 32}, {20, 300, 32, 32}}
            << QList<QRect>{{20, 250, 32, 32}, {20, 286, 32, 32}, {20, 300, 32, 32}} << none;
        // The captioned anchor sits at 200, so slot 2 goes 76 above it, to 124. Slot 3 goes 36
        // above slot 2, to 88, and takes the anchor's x of 20.
        QTest::newRow("up: with a caption")
            << int(AlignDirection::Up) << QList<QRect>{{20, 200, 32, 32}, {20, 10, 32, 32}, {30, 50, 32, 32}}
            << QList<QRect>{{20, 200, 32, 32}, {20, 124, 32, 32}, {20, 88, 32, 32}}
            << QList<bool>{true, false, false};
    }

    // Each before rect becomes slot i + 1 in the table, and slot 1 is the anchor. After aligning,
    // the edges are turned back into QRects in the same order for the comparison.
    void align()
    {
        QFETCH(int, direction);
        QFETCH(QList<QRect>, before);
        QFETCH(QList<bool>, captions);
        SlotTable table;
        for (int i = 0; i < before.size(); ++i) {
            const QRect r = before.at(i);
            table.set(i + 1, {r.top(), r.left(), r.left() + r.width(), r.top() + r.height()},
                      SlotKindLargeIcon);
        }
        // A small icon in the row and column takes no part.
        table.set(10, {100, 100, 116, 116}, SlotKindSmallIcon);
        // Every slot is on layer 0 and unlocked. Slot 10 is past the captions list, and the size
        // check stops at() from being called out of range.
        const auto facts = [&](int slot) -> std::optional<AlignSlotFacts> {
            return AlignSlotFacts{0, false, slot <= captions.size() && captions.at(slot - 1)};
        };
        (void)alignSlots(table, 1, AlignDirection(direction), facts, AlignMetrics{240, 320, 16, 32});
        QList<QRect> after;
        for (int i = 0; i < before.size(); ++i) {
            const SlotEdges e = table.edges(i + 1);
            after << QRect(e.left, e.top, e.right - e.left, e.bottom - e.top);
        }
        QTEST(after, "after");
        QCOMPARE(table.edges(10), (SlotEdges{100, 100, 116, 116}));
    }

    // Slot 2 is locked and slot 3 is on layer 1 according to facts, so the test expects alignSlots
    // to return an empty list and leave both slots where they are.
    void alignSkipsLockedAndOtherLayers()
    {
        SlotTable table;
        table.set(1, box(10, 100), SlotKindLargeIcon);
        table.set(2, box(150, 100), SlotKindLargeIcon);
        table.set(3, box(200, 100), SlotKindCustomImage);
        const auto facts = [](int slot) -> std::optional<AlignSlotFacts> {
            return AlignSlotFacts{slot == 3 ? 1 : 0, slot == 2, false};
        };
        QVERIFY(alignSlots(table, 1, AlignDirection::Right, facts, {}).empty());
    }

    // The journal has depth 2. Each record snapshots the page folder's slot files and the layout
    // file as they are at that moment. Each undo restores the newest snapshot.
    void journalUndoesFileForFile()
    {
        test::TempDataRoot root;
        const QString folder = root.filePath(QStringLiteral("Page"));
        const QString layout = folder + QStringLiteral(".pdx");
        QVERIFY(root.writeBytes(QStringLiteral("Page.pdx"), "layout one"));
        QVERIFY(root.writeBytes(QStringLiteral("Page/1.xlk"), "slot one"));
        QVERIFY(root.writeBytes(QStringLiteral("Page/2.xlk"), "slot two"));

        LayoutJournal journal(2);
        QVERIFY(!journal.canUndo(folder));
        QVERIFY(journal.record(folder, layout));
        QVERIFY(root.writeBytes(QStringLiteral("Page.pdx"), "layout two"));
        QVERIFY(QFile::remove(folder + QStringLiteral("/1.xlk")));
        QVERIFY(root.writeBytes(QStringLiteral("Page/3.xlk"), "slot three"));
        QVERIFY(journal.record(folder, layout));
        QVERIFY(root.writeBytes(QStringLiteral("Page/2.xlk"), "slot two changed"));

        // The second record came after "layout two" was written, so only 2.xlk changes back here.
        QVERIFY(journal.undo(folder));
        QCOMPARE(root.readBytes(QStringLiteral("Page/2.xlk")), QByteArray("slot two"));
        QCOMPARE(root.readBytes(QStringLiteral("Page.pdx")), QByteArray("layout two"));
        // The first snapshot brings back the removed 1.xlk and the first layout. It also removes
        // 3.xlk, which did not exist when that snapshot was taken.
        QVERIFY(journal.undo(folder));
        QCOMPARE(root.readBytes(QStringLiteral("Page.pdx")), QByteArray("layout one"));
        QCOMPARE(root.readBytes(QStringLiteral("Page/1.xlk")), QByteArray("slot one"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/3.xlk")));
        QVERIFY(!journal.undo(folder));

        // The depth is kept; another page's steps are not this page's.
        for (int i = 0; i < 3; ++i)
            QVERIFY(journal.record(folder, layout));
        // Three more records leave only 2 steps, the depth given to the constructor.
        QCOMPARE(journal.size(), qsizetype(2));
        QVERIFY(!journal.canUndo(root.filePath(QStringLiteral("Other"))));
    }

    // record fails when a slot-file name is a directory. The error names the entry, and nothing is
    // added to the journal.
    void journalRefusesWhatItCannotRead()
    {
        test::TempDataRoot root;
        const QString folder = root.filePath(QStringLiteral("Page"));
        // A folder where a slot file should be cannot be taken back later.
        QVERIFY(root.writeBytes(QStringLiteral("Page/5.xlk/x"), "x"));
        LayoutJournal journal;
        QString error;
        QVERIFY(!journal.record(folder, folder + QStringLiteral(".pdx"), &error));
        QVERIFY(error.contains(u"5.xlk"));
        QCOMPARE(journal.size(), qsizetype(0));
    }
};

KYR_TEST_MAIN(TouchRulesTest)
#include "tst_touchrules.moc"
