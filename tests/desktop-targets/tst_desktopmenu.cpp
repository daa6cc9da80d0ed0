/*
 * Tests the desktop's Menu over a temporary data root. It lists the shortcut files in User/Menu in
 * a popup; a tap launches the chosen target, or, in remove mode, deletes only that file. Remove
 * mode ends when the Menu cannot open or is closed with Escape. Further tests check the popup's
 * colours against the menu style, where a button's menu is placed, and what KYR_ExecuteDirective
 * launches. MenuFixture supplies the data root, the targets, the context and the menu that all
 * tests share.
 */
#include "common/Shortcut.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/MenuPopup.h"
#include "library/include/KYRLib.h"
#include "platform/FakeLog.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QImage>

using namespace kyr;

namespace {

// The second value is the desktop's top in screen pixels; placement adds it to a button's desktop
// coordinates.
const ScreenGeometry Screen{QSize(240, 320), 26};

// The shortcut file's text is built by Shortcut itself, so the menu reads exactly what it would
// read from a real shortcut.
QString shortcutText(const QString &target)
{
    Shortcut shortcut;
    shortcut.target = target;
    return shortcut.text();
}

// The desktop's Menu over a temporary data root.
struct MenuFixture
{
    test::TempDataRoot root;
    DesktopTargets targets{root.path()};
    DesktopMenuContext context;
    // Members are built in declaration order, so root must come before targets and menu. The
    // lambda reads context each time it is called, so changes made to f.context after
    // construction, as in drawnInTheMenuStyle, reach the next popup.
    DesktopMenu menu{targets.opener(), [this] { return context; }, nullptr};

    MenuFixture()
    {
        context.dataRoot = root.path();
        context.themeRootFolder = root.filePath("Themes");
        context.screen = Screen;
        context.style.applyColourDefaults();
    }

    bool addShortcut(const QString &name, const QString &target)
    {
        return root.writeUtf16("User/Menu/" + name, shortcutText(target));
    }

    QStringList menuFiles() const { return QDir(root.filePath("User/Menu")).entryList(QDir::Files); }
};

// A press and release at the item's centre count as one tap.
void tapItem(MenuPopup *popup, int index)
{
    const QPoint centre = popup->itemRect(index).center();
    QTest::mousePress(popup, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, centre);
}

QStringList itemTexts(const MenuPopup *popup)
{
    QStringList texts;
    for (int i = 0; i < popup->itemCount(); ++i)
        texts << popup->itemText(i);
    return texts;
}

} // namespace

class DesktopMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the fake log keeps each test's recorded calls apart from those of earlier tests.
    void init() { fakelog::clear(); }

    void opensInOrderAndOpensTheChoice()
    {
        MenuFixture f;
        QVERIFY(QDir().mkpath(f.root.filePath("Docs")));
        QVERIFY(f.addShortcut("b.lnk", "/usr/bin/xterm"));
        QVERIFY(f.addShortcut("a.lnk", "/usr/bin/missing"));
        QVERIFY(f.addShortcut("z.lnk", f.root.filePath("Docs")));
        QVERIFY(f.root.writeBytes("User/Menu/web.desktop",
                                  "[Desktop Entry]\nType=Application\nName=Web Browser\n"
                                  "Exec=web\n"));

        f.menu.showFromNewButton();
        MenuPopup *popup = f.menu.popup();
        QVERIFY(popup);
        QCOMPARE(itemTexts(popup), (QStringList{"z", "a", "b", "Web Browser"}));
        // Upwards from the desktop's bottom left corner.
        QCOMPARE(popup->geometry().left(), 0);
        // QRect::bottom() is top + height - 1, so adding one gives the popup's lower edge.
        QCOMPARE(popup->geometry().bottom() + 1, Screen.height());
        // A second request while it is open changes nothing.
        f.menu.showFromNewButton();
        QCOMPARE(f.menu.popup(), popup);

        tapItem(popup, 0);
        // A folder target is opened through KYRLauncher.exe in the data root, with the folder as
        // its argument after the '|'.
        QCOMPARE(test::recordedLaunches(),
                 QStringList{f.root.path() + "KYRLauncher.exe|" + f.root.filePath("Docs")});
        // The popup closes through the event loop, so the check retries until it has.
        QTRY_VERIFY(!f.menu.isOpen());
    }

    void removeChoiceDeletesOnlyThatShortcut()
    {
        MenuFixture f;
        for (const char *name : {"a.lnk", "b.lnk", "c.lnk"})
            QVERIFY(f.addShortcut(name, "/usr/bin/xterm"));

        f.menu.runHoldCommand(HoldMenuRemoveProgram);
        QVERIFY(f.menu.choice().removeMode());
        QTRY_VERIFY(f.menu.isOpen());
        tapItem(f.menu.popup(), 1);

        QCOMPARE(f.menuFiles(), (QStringList{"a.lnk", "c.lnk"}));
        QVERIFY(test::recordedLaunches().isEmpty());
        QVERIFY(!f.menu.choice().removeMode());
        QTRY_VERIFY(!f.menu.isOpen());
    }

    void removeModeEndsWithoutAChoice()
    {
        MenuFixture f;
        // No shortcuts: the Menu does not open, and the remove mode must not wait for a later choice.
        f.menu.startRemoving();
        // With no shortcuts the menu never opens, so remove mode must end on its own; the retry
        // waits for that.
        QTRY_VERIFY(!f.menu.choice().removeMode());
        QVERIFY(!f.menu.isOpen());

        QVERIFY(f.addShortcut("a.lnk", "/usr/bin/xterm"));
        f.menu.startRemoving();
        QTRY_VERIFY(f.menu.isOpen());
        QTest::keyClick(f.menu.popup(), Qt::Key_Escape);
        QTRY_VERIFY(!f.menu.isOpen());
        QVERIFY(!f.menu.choice().removeMode());
        QCOMPARE(f.menuFiles(), QStringList{"a.lnk"});
    }

    void drawnInTheMenuStyle()
    {
        MenuFixture f;
        QVERIFY(f.addShortcut("a.lnk", "/usr/bin/xterm"));
        QVERIFY(f.addShortcut("b.lnk", "/usr/bin/xterm"));
        f.context.style.background = {10, 20, 30};
        f.context.style.selectionFill = {200, 0, 0};
        f.context.style.text = {-1, 0, 0}; // the page's text colour
        f.context.style.selectedText = {255, 255, 255};
        f.context.pageText = QColor(0, 160, 0);

        f.menu.show(QPoint(10, 10), false);
        MenuPopup *popup = f.menu.popup();
        QVERIFY(popup);
        // Hovering over the first item selects it, so the first row is drawn with the selection's
        // frame and fill, while the second keeps the background.
        QTest::mouseMove(popup, popup->itemRect(0).center());
        const QImage shot = popup->grab().toImage();
        const QRect first = popup->itemRect(0);
        const QRect second = popup->itemRect(1);
        const int y = first.center().y();
        // One pixel in from the left edge lands on the frame, and two in from the right lands
        // inside the fill; the frame takes pageText because the style's text colour is {-1, 0, 0}.
        QCOMPARE(QColor(shot.pixel(first.left() + 1, y)), QColor(0, 160, 0));  // the selection's frame
        QCOMPARE(QColor(shot.pixel(first.right() - 2, y)), QColor(200, 0, 0)); // its fill
        QCOMPARE(QColor(shot.pixel(second.right() - 2, second.center().y())), QColor(10, 20, 30));
        QCOMPARE(popup->geometry().topLeft(), QPoint(10, 10));
        popup->hide();
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("upwards");

        // Desktop pixels become screen pixels below the desktop's top (26 here).
        QTest::newRow("left, below") << QRect(20, 40, 30, 20) << 0 << 0 << QPoint(20, 86) << false;
        // Worked example: the button's right edge is 20 + 30 = 50 and its top is 40 + 26 = 66, and
        // the menu opens upwards from there. The row before uses the left edge 20 and the bottom
        // 40 + 20 + 26 = 86.
        QTest::newRow("right, above") << QRect(20, 40, 30, 20) << 1 << 1 << QPoint(50, 66) << true;
    }

    void placement()
    {
        QFETCH(QRect, button);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(QPoint, at);
        QFETCH(bool, upwards);
        QCOMPARE(menuButtonPlacement(button, horizontal, vertical, Screen), (MenuPlacement{at, upwards}));
    }

    void directiveExport_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("launched");

        QTest::newRow("settings page") << "@CLOCK face" << 1 << "/opt/clock-tool";
        QTest::newRow("unmapped page") << "@itask" << 1 << "";
        QTest::newRow("not a directive") << "@launcher" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }

    void directiveExport()
    {
        QFETCH(QString, target);
        QFETCH(int, result);
        QFETCH(QString, launched);

        test::TempDataRoot root;
        // The table has a single line, so only the "settings page" row expects a launch. "@itask"
        // still returns 1 but launches nothing.
        QVERIFY(root.writeUtf16("User/Config/applets.dat", "cplmain.cpl,16,0 /opt/clock-tool\n"));
        // QString::utf16() ends with a null terminator, so the buffer can be passed as a C string
        // of char16_t.
        QCOMPARE(KYR_ExecuteDirective(reinterpret_cast<const char16_t *>(target.utf16())), result);
        QStringList calls;
        for (const FakeCall &call : fakelog::readLogFile()) {
            if (call.kind == u"launch")
                calls << call.values.join(u'|');
        }
        QCOMPARE(calls, launched.isEmpty() ? QStringList() : QStringList{launched});
        // A null directive is rejected with 0.
        QCOMPARE(KYR_ExecuteDirective(nullptr), 0);
    }
};

KYR_TEST_MAIN(DesktopMenuTest)
#include "tst_desktopmenu.moc"
