// The desktop's pen input on the real window, offscreen: taps open, holds show the menu of what is under
// the pen, items move by pen and by keys and stay moved in the page's files, the clipboard works across
// pages, other programs reach the same routines, and every edit is undone byte for byte.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/MenuPopup.h"
#include "desktop/touch/ContextMenu.h"
#include "desktop/touch/TodayBar.h"
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "tests/desktop-touch/TouchFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;
using test::FixtureSlot;
using test::MenuWatch;
using test::TouchDesk;

namespace {

// SlotEdges is filled as top, left, right, bottom, with right = left + size; box(10, 10) spans x
// 10 to 42 and y 10 to 42.
SlotEdges box(int left, int top, int size = 32)
{
    return {top, left, left + size, top + size};
}

// Slots 1-4 of the usual page: a program, a directive, a link to page 3, a locked program.
QList<FixtureSlot> usualPage()
{
    // Slot 5, /opt/tools/viewer at (10, 60), is the slot the tests below copy, cut and move.
    return {
        {1, box(10, 10), SlotKindLargeIcon, QStringLiteral("/bin/sh")},
        {2, box(60, 10), SlotKindLargeIcon, QStringLiteral("@clock")},
        {3, box(110, 10), SlotKindLargeIcon, QStringLiteral("virtual page 3")},
        {4, box(160, 10), SlotKindLargeIcon, QStringLiteral("/opt/tools/locked"), 0, true},
        {5, box(10, 60), SlotKindLargeIcon, QStringLiteral("/opt/tools/viewer")},
    };
}

// In the same top, left, right, bottom order: the button spans x 200 to 236 and y 290 to 316, so
// (220, 300) falls on it.
const SlotEdges MenuButton{290, 200, 236, 316};

// Every file of a page: its layout and its slot files.
QMap<QString, QByteArray> pageFiles(const TouchDesk &desk, int page)
{
    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("layout"), desk.bytes(desk.layoutPath(page)));
    for (const QFileInfo &info :
         QDir(desk.pageFolder(page)).entryInfoList({QStringLiteral("*.xlk")}, QDir::Files))
        files.insert(info.fileName(), desk.bytes(info.filePath()));
    return files;
}

// The commands buildContextMenu gives for a popup kind, with paste passed as its first flag; used
// as the expected list for what a hold showed.
QList<int> commandsOf(ContextPopup popup, bool paste = false)
{
    std::unique_ptr<QMenu> menu(buildContextMenu(popup, {paste, false}));
    QList<int> numbers;
    for (const auto &pair : test::menuCommands(menu.get()))
        numbers << pair.first;
    return numbers;
}

// What the message boxes said.
QString asked()
{
    QStringList texts;
    for (const FakeCall &call : fakelog::recorded()) {
        if (call.kind == u"ask")
            texts << call.values.join(u'|');
    }
    return texts.join(u'\n');
}

// x goes in the low 16 bits and y above them, as DesktopHoldMenuAt is sent below; (76, 26) packs
// to 26 * 65536 + 76 = 1704012.
qint64 packed(QPoint point)
{
    return qint64(point.x()) | (qint64(point.y()) << 16);
}

} // namespace

class DesktopTouchTest : public QObject
{
    Q_OBJECT

private slots:
    // Set before any desktop is built, so every point and edge below refers to a 240x320 screen.
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }
    void init() { fakelog::clear(); }

    void tapOpens()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage(), MenuButton));
        QVERIFY(desk.writePage(3, {}));
        QVERIFY(desk.start());

        // Without its picture the theme has no Today bar: the desktop reaches the bottom of the screen.
        QVERIFY(!desk.window()->findChild<TodayBar *>());
        QCOMPARE(desk.desktop->frame().height(), desk.desktop->screen().desktopHeight());

        // (26, 26) is inside slot 1's box from 10 to 42, which starts /bin/sh.
        desk.tap({26, 26});
        QTRY_VERIFY(test::recordedLaunches().join(u'\n').contains(u"/bin/sh"));
        // Tapping on an edge is beside the item.
        desk.tap({10, 26});
        // (10, 26) lies on slot 1's left edge and launches nothing more.
        QCOMPARE(test::recordedLaunches().size(), 1);
        // (126, 26) is inside slot 3, the link to page 3, which switches the page instead of
        // launching anything.
        desk.tap({126, 26});
        QCOMPARE(desk.desktop->model().page(), 3);
    }

    // A locked slot's hold shows the desktop menu rather than the icon menu, and a directive gets
    // the same menu as a program.
    void holdShowsTheItemsMenu_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("popup");
        QTest::newRow("empty desktop") << QPoint(120, 200) << int(ContextPopup::Desktop);
        QTest::newRow("a program") << QPoint(26, 26) << int(ContextPopup::Icon);
        QTest::newRow("a directive") << QPoint(76, 26) << int(ContextPopup::Icon);
        QTest::newRow("a link to another page") << QPoint(126, 26) << int(ContextPopup::VirtualPage);
        QTest::newRow("a locked slot") << QPoint(176, 26) << int(ContextPopup::Desktop);
        QTest::newRow("the Menu button") << QPoint(220, 300) << int(ContextPopup::Object);
    }

    void holdShowsTheItemsMenu()
    {
        QFETCH(QPoint, point);
        QFETCH(int, popup);
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage(), MenuButton));
        QVERIFY(desk.start());

        // The watch is made before the press so its polling catches the menu while the pen is
        // still down.
        MenuWatch watch(desk.touch);
        QTest::mousePress(desk.window(), Qt::LeftButton, {}, point);
        QTRY_VERIFY(watch.seen);
        QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, point);
        QCOMPARE(watch.commandNumbers(), commandsOf(ContextPopup(popup)));
        // The menu opens at the pen, in global coordinates.
        QCOMPARE(watch.at, desk.window()->mapToGlobal(point));
        // The pen-up that ends a hold opens nothing.
        QCOMPARE(test::recordedLaunches(), QStringList());
        QCOMPARE(desk.desktop->model().page(), 1);
    }

    // Code 40012 finds the item at its own point, whatever the pen touched before.
    void holdThroughTheProtocol()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage(), MenuButton));
        QVERIFY(desk.start());
        // The tap first makes slot 1 the item the pen last touched, which the message must not
        // reuse.
        desk.tap({26, 26});

        MenuWatch watch(desk.touch);
        // The send answers 0 at once and the menu opens later, so it is waited for with QTRY.
        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopHoldMenuAt, packed({120, 200})), qint64(0));
        QTRY_VERIFY(watch.seen);
        QCOMPARE(watch.commandNumbers(), commandsOf(ContextPopup::Desktop));
        // A hold on the empty desktop leaves no current item, shown as 0.
        QCOMPARE(desk.touch->currentItem(), 0);

        MenuWatch onIcon(desk.touch);
        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopHoldMenuAt, packed({76, 26})), qint64(0));
        QTRY_VERIFY(onIcon.seen);
        QCOMPARE(onIcon.commandNumbers(), commandsOf(ContextPopup::Icon));
        QCOMPARE(desk.touch->currentItem(), 2);
    }

    // Paste is offered only while the clipboard holds something. Pasting places a new slot 6 with
    // its top-left at the hold point, copies the target into its file, and leaves Paste disabled
    // for the next hold.
    void pasteOnceAfterCopy()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.start());
        const QPoint free(150, 150);

        // This watch would choose Paste, but a disabled Paste is not chosen, so the menu just
        // closes; seen is checked right after holdAt, because the hold runs the menu before
        // returning.
        MenuWatch before(desk.touch, CommandPaste);
        desk.touch->holdAt(free);
        QVERIFY(before.seen);
        QVERIFY(!before.isEnabled(CommandPaste));

        // Copies slot 5; the clipboard fills afterwards, so the test waits for it.
        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopCopySlot, 5), qint64(0));
        QTRY_VERIFY(!desk.touch->clipboard().isEmpty());
        MenuWatch paste(desk.touch, CommandPaste);
        desk.touch->holdAt(free);
        QVERIFY(paste.isEnabled(CommandPaste));
        QCOMPARE(desk.desktop->model().slotTable().usedCount(), 6);
        const SlotEdges placed = desk.desktop->model().slotTable().edges(6);
        QCOMPARE(QPoint(placed.left, placed.top), free);
        QCOMPARE(readSlotFile(slotFilePath(desk.pageFolder(1), 6))->target,
                 QStringLiteral("/opt/tools/viewer"));

        MenuWatch after(desk.touch);
        desk.touch->holdAt(free);
        QVERIFY(!after.isEnabled(CommandPaste));
    }

    void dragMoves_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("landed");
        // The pen takes the frame 5 pixels inside its top-left corner, one pixel outside the icon.
        QTest::newRow("inside the desktop") << QPoint(105, 155) << QPoint(101, 151);
        // The frame is kept on the screen: past the top-left it sits at (0, 0), so the icon lands
        // at (1, 1).
        QTest::newRow("past the left and top edges") << QPoint(-40, -40) << QPoint(1, 1);
        // Past the bottom-right, the 34-pixel frame ends at the screen edge, so the 32-pixel icon
        // starts at 240 - 33 and 320 - 33.
        QTest::newRow("past the right and bottom edges") << QPoint(400, 500) << QPoint(240 - 33, 320 - 33);
    }

    void dragMoves()
    {
        QFETCH(QPoint, to);
        QFETCH(QPoint, landed);
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.start());

        // DesktopMoveSlot on slot 5 starts a move in a modal state, with a frame one pixel larger
        // than the icon on each side: (9, 59), 34 wide, around slot 5 at (10, 60).
        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopMoveSlot, 5), qint64(0));
        QTRY_COMPARE(desk.touch->mode(), int(DesktopTouch::Moving));
        QVERIFY(desk.desktop->isModalStateOpen());
        const QRect frame = desk.window()->moveWindow()->geometry();
        QCOMPARE(frame, QRect(9, 59, 34, 34));

        const QPoint grip = frame.topLeft() + QPoint(5, 5);
        QTest::mousePress(desk.window(), Qt::LeftButton, {}, grip);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Dragging));
        // Two moves, the first to the midpoint, so the drag goes through an intermediate step
        // before reaching its target.
        QTest::mouseMove(desk.window(), (grip + to) / 2);
        QTest::mouseMove(desk.window(), to);
        QTest::mouseRelease(desk.window(), Qt::LeftButton, {}, to);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Idle));
        QVERIFY(!desk.desktop->isModalStateOpen());

        // Read back from the layout file to check that the new place was saved, not only shown.
        PageLayout expected;
        (void)readPageLayout(desk.layoutPath(1), expected);
        QCOMPARE(expected.slotTable.edges(5), box(landed.x(), landed.y()));
        QCOMPARE(desk.desktop->model().slotTable().edges(5), box(landed.x(), landed.y()));
        // The other slots kept their places.
        QCOMPARE(expected.slotTable.edges(1), box(10, 10));
    }

    // Each arrow key nudges the moving item by one pixel: three Right and two Down take slot 1
    // from (10, 10) to (13, 12). A tap elsewhere then drops it there and saves the layout without
    // opening anything.
    void keysNudgeAndATapDrops()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.start());
        const QByteArray before = desk.bytes(desk.layoutPath(1));

        desk.touch->move(1);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(desk.window(), Qt::Key_Right);
        QTest::keyClick(desk.window(), Qt::Key_Down);
        QTest::keyClick(desk.window(), Qt::Key_Down);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Nudged));
        desk.tap({200, 250});

        PageLayout expected;
        parsePageLayout(QString(), expected);
        QVERIFY(readPageLayout(desk.layoutPath(1), expected));
        QCOMPARE(expected.slotTable.edges(1), box(13, 12));
        QVERIFY(desk.bytes(desk.layoutPath(1)) != before);
        QCOMPARE(test::recordedLaunches(), QStringList());

        // Escape ends a move where it began.
        desk.touch->move(1);
        QTest::keyClick(desk.window(), Qt::Key_Left);
        QTest::keyClick(desk.window(), Qt::Key_Escape);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Idle));
        QCOMPARE(desk.desktop->model().slotTable().edges(1), box(13, 12));
    }

    // Moving an overlay also moves the unlocked slots inside its box: slot 2 follows the one-pixel
    // nudges, while slot 3, locked though inside, and slot 4, outside, stay.
    void overlayCarriesItsSlots()
    {
        TouchDesk desk;
        QVERIFY(
            desk.writePage(1, {
                                  {1, box(50, 50, 100), SlotKindOverlay, QStringLiteral("overlay image 1")},
                                  {2, box(60, 60), SlotKindLargeIcon, QStringLiteral("/opt/a")},
                                  {3, box(100, 100), SlotKindLargeIcon, QStringLiteral("/opt/b"), 0, true},
                                  {4, box(10, 200), SlotKindLargeIcon, QStringLiteral("/opt/c")},
                              }));
        // A 100x100 picture for the overlay is saved in the theme's Images folder before start().
        QImage overlay(100, 100, QImage::Format_RGB32);
        overlay.fill(Qt::darkGreen);
        QVERIFY(QDir().mkpath(desk.themeFolder() + QStringLiteral("/Images")));
        QVERIFY(overlay.save(desk.themeFolder() + QStringLiteral("/Images/OImage1.png")));
        QVERIFY(desk.start());
        desk.touch->move(1);
        QCOMPARE(desk.touch->mode(), int(DesktopTouch::Moving));
        // The frame is one pixel wider on each side than the overlay's 100-pixel box.
        QCOMPARE(desk.window()->moveWindow()->geometry(), QRect(49, 49, 102, 102));
        QTest::keyClick(desk.window(), Qt::Key_Right);
        QTest::keyClick(desk.window(), Qt::Key_Down);
        // Return ends the move where the keys left it and saves the layout.
        QTest::keyClick(desk.window(), Qt::Key_Return);

        PageLayout saved;
        QVERIFY(readPageLayout(desk.layoutPath(1), saved));
        QCOMPARE(saved.slotTable.edges(1), box(51, 51, 100));
        QCOMPARE(saved.slotTable.edges(2), box(61, 61));
        QCOMPARE(saved.slotTable.edges(3), box(100, 100));
        QCOMPARE(saved.slotTable.edges(4), box(10, 200));
    }

    // With Yes, slot 1 is removed and the later slots move down one number, so slot file 1 then
    // holds "@clock"; with No, nothing changes.
    void removeAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << int(Answer::Yes) << true;
        QTest::newRow("no") << int(Answer::No) << false;
    }

    void removeAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.start());
        // The answer is queued before the request so the question finds it waiting.
        queueFakeAnswer(Answer(answer));
        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopRemoveSlot, 1), qint64(0));
        // The request is handled from a queue; waiting for the queue to empty ensures the removal
        // has run.
        QTRY_COMPARE(desk.desktop->queuedRequests(), qsizetype(0));
        QTRY_COMPARE(desk.desktop->model().slotTable().usedCount(), removed ? 4 : 5);
        // The re-numbering pass closes the gap.
        QCOMPARE(readSlotFile(slotFilePath(desk.pageFolder(1), 1))->target,
                 removed ? QStringLiteral("@clock") : QStringLiteral("/bin/sh"));
    }

    // Cutting deletes slot 5's file at once; pasting on page 2 makes it slot 1 there and empties
    // the clipboard. Undo then works per page, through Ctrl+Z on page 2 and through undo() on page
    // 1.
    void cutAndPasteAcrossPages()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.writePage(2, {}));
        QVERIFY(desk.start());
        const auto page1 = pageFiles(desk, 1);
        const auto page2 = pageFiles(desk, 2);

        QCOMPARE(desk.desktop->answerSend(MessageUser, DesktopCutSlot, 5), qint64(0));
        QTRY_VERIFY(!desk.touch->clipboard().isEmpty());
        QVERIFY(!QFile::exists(slotFilePath(desk.pageFolder(1), 5)));
        QVERIFY(desk.desktop->model().switchPage(2, 0));
        MenuWatch paste(desk.touch, CommandPaste);
        desk.touch->holdAt({30, 40});
        QVERIFY(paste.isEnabled(CommandPaste));
        QCOMPARE(readSlotFile(slotFilePath(desk.pageFolder(2), 1))->target,
                 QStringLiteral("/opt/tools/viewer"));
        QVERIFY(desk.touch->clipboard().isEmpty());

        // Each page undoes its own edits, back to the bytes it had.
        QTest::keyClick(desk.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pageFiles(desk, 2), page2);
        QCOMPARE(desk.desktop->model().slotTable().usedCount(), 0);
        QVERIFY(desk.desktop->model().switchPage(1, 0));
        desk.touch->undo();
        QCOMPARE(pageFiles(desk, 1), page1);
        QCOMPARE(desk.desktop->model().slotTable().usedCount(), 5);
    }

    // Item 0 is a hold on the empty desktop at (150, 200), 99 a hold on the Menu button at (220,
    // 300), and any other number a hold 5 pixels inside that slot's top-left corner.
    void undoRestoresEveryEdit_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("item");
        QTest::newRow("align down") << int(CommandAlignDown) << 1;
        QTest::newRow("align right") << int(CommandAlignRight) << 1;
        QTest::newRow("insert the date") << int(CommandInsertDate) << 0;
        QTest::newRow("new large icon") << int(CommandNewLarge) << 0;
        QTest::newRow("remove") << int(CommandRemove) << 2;
        QTest::newRow("cut") << int(CommandCut) << 1;
        QTest::newRow("remove the Menu button") << int(CommandRemove) << 99;
    }

    void undoRestoresEveryEdit()
    {
        QFETCH(int, command);
        QFETCH(int, item);
        TouchDesk desk;
        QList<FixtureSlot> fixture = usualPage();
        // Slot 6 lies in slot 1's column further down, and slot 7 sits in slot 5's row further
        // right.
        fixture << FixtureSlot{6, box(10, 150), SlotKindLargeIcon, QStringLiteral("/opt/tools/below")}
                << FixtureSlot{7, box(100, 60), SlotKindLargeIcon, QStringLiteral("/opt/tools/beside")};
        QVERIFY(desk.writePage(1, fixture, MenuButton));
        QVERIFY(desk.start());
        const auto before = pageFiles(desk, 1);
        // Answers the program choice with /opt/tools/new and success, so the new-icon command
        // needs no dialog.
        desk.touch->chooseProgram = [](QString &path) {
            path = QStringLiteral("/opt/tools/new");
            return true;
        };

        // The hold makes the item current and places the pen.
        const QPoint at = item == 0    ? QPoint(150, 200)
                          : item == 99 ? QPoint(220, 300)
                                       : QPoint(desk.desktop->model().slotTable().edges(item).left + 5,
                                                desk.desktop->model().slotTable().edges(item).top + 5);
        MenuWatch watch(desk.touch);
        desk.touch->holdAt(at);
        QCOMPARE(desk.touch->currentItem(), item);
        // Yes is queued for the commands that ask before acting, such as remove.
        queueFakeAnswer(Answer::Yes);
        desk.touch->runCommand(command);
        QVERIFY(pageFiles(desk, 1) != before);

        // Undo is chosen from the next hold's menu. Afterwards the files must match the bytes from
        // before the command, and the model must match the layout file for every slot up to
        // SlotTable::LastSlot.
        MenuWatch undo(desk.touch, CommandUndo);
        desk.touch->holdAt({150, 200});
        QVERIFY(undo.isEnabled(CommandUndo));
        QCOMPARE(pageFiles(desk, 1), before);
        PageLayout saved;
        QVERIFY(readPageLayout(desk.layoutPath(1), saved));
        for (int slot = 1; slot <= SlotTable::LastSlot; ++slot)
            QCOMPARE(desk.desktop->model().slotTable().edges(slot), saved.slotTable.edges(slot));
    }

    // With TodayBar.png and newbutton.png in the theme, a 26-pixel bar spans the bottom and the
    // desktop frame shrinks by that height. The new button sits at the bar's left, as the yellow
    // pixel at x 20, 10 pixels above the bottom, shows.
    void todayBarNewButton()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QImage bar(240, 26, QImage::Format_RGB32);
        bar.fill(Qt::darkBlue);
        QImage button(40, 26, QImage::Format_RGB32);
        button.fill(Qt::yellow);
        const QString images = desk.themeFolder() + QStringLiteral("/Images/");
        QVERIFY(QDir().mkpath(images));
        QVERIFY(bar.save(images + QStringLiteral("TodayBar.png")) &&
                button.save(images + QStringLiteral("newbutton.png")));
        QVERIFY(desk.root.writeUtf16(QStringLiteral("User/Menu/Editor.lnk"),
                                     QStringLiteral("33#\"/opt/editor\"")));
        QVERIFY(desk.start());

        TodayBar *todayBar = desk.window()->findChild<TodayBar *>();
        QVERIFY(todayBar);
        const int desktopHeight = desk.desktop->screen().desktopHeight();
        QCOMPARE(desk.desktop->frame().height(), desktopHeight - 26);
        QCOMPARE(todayBar->geometry(), QRect(0, desktopHeight - 26, 240, 26));
        QCOMPARE(todayBar->newButtonRect(), QRect(0, 0, 40, 26));
        QCOMPARE(desk.window()->grab().toImage().pixelColor(20, desktopHeight - 10), QColor(Qt::yellow));

        // A tap opens the Menu.
        QTest::mouseClick(todayBar, Qt::LeftButton, {}, {20, 13});
        // The tap opens the Menu; its popup is closed again before the hold is tried.
        QTRY_VERIFY(desk.desktop->menu()->isOpen());
        desk.desktop->menu()->popup()->close();
        QTRY_VERIFY(!desk.desktop->menu()->isOpen());

        // A hold opens the hold menu of the Menu.
        QList<int> commands;
        // The hold menu is found as the application's active popup; the timer reads its commands
        // and closes it, which ends the hold without opening the Menu.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const auto &pair : test::menuCommands(menu))
                    commands << pair.first;
                menu->close();
            }
        });
        poll.start(20);
        QTest::mousePress(todayBar, Qt::LeftButton, {}, {20, 13});
        // Compared as command numbers in the order the menu lists them.
        QTRY_COMPARE(commands, (QList<int>{53001, 53002, 53000}));
        QTest::mouseRelease(todayBar, Qt::LeftButton, {}, {20, 13});
        QVERIFY(!desk.desktop->menu()->isOpen());
    }

    // An edit whose page cannot be read as it is changes nothing and says why.
    void unreadablePageChangesNothing()
    {
        TouchDesk desk;
        QVERIFY(desk.writePage(1, usualPage()));
        QVERIFY(desk.start());
        // Slot 9's file path is made a folder, so the page's files cannot all be read as they are.
        QVERIFY(QDir().mkpath(slotFilePath(desk.pageFolder(1), 9)));
        const auto before = pageFiles(desk, 1);

        MenuWatch watch(desk.touch);
        desk.touch->holdAt({10 + 5, 10 + 5});
        QVERIFY(watch.seen);
        // Both the align and the cut are refused: the files stay as they were, the clipboard stays
        // empty, and the message names 9.xlk.
        desk.touch->runCommand(CommandAlignDown);
        desk.touch->runCommand(CommandCut);
        QCOMPARE(pageFiles(desk, 1), before);
        QVERIFY(desk.touch->clipboard().isEmpty());
        QVERIFY(asked().contains(u"9.xlk"));
    }
};

KYR_TEST_MAIN(DesktopTouchTest)
#include "tst_desktoptouch.moc"
