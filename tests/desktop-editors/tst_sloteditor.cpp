/*
 * Tests the slot editor's rule functions and drives the slot editor, Menu button and menu style
 * dialogs the way a user would, then reads back the files they leave on disk. PageFixture writes a
 * theme page with two slots into a temporary data root. runEditor and whenOpen start a 10 ms poll
 * timer before the blocking editor call, so the test can act on the modal dialog once it appears
 * and then press OK or Cancel. setText and click find controls by object name through child, which
 * ends the run when a name is missing. Pure rules such as proposedCaption and editorResult are
 * checked directly from table data.
 */
#include "desktop/editors/MenuButtonDialog.h"
#include "desktop/editors/MenuStyleDialog.h"
#include "desktop/editors/SlotEditorDialog.h"
#include "desktop/editors/SlotEditorEntry.h"
#include "desktop/editors/model/SlotEditorRules.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kyr;
using namespace kyr::sloteditor;

// These declarations let the types, including the std::function action, be QTest data columns read
// back with QFETCH.
Q_DECLARE_METATYPE(EditorState)
Q_DECLARE_METATYPE(SlotEdges)
Q_DECLARE_METATYPE(std::function<void(QWidget *)>)

namespace {

// A theme whose page 1 holds a large-icon slot 1 and a text slot 2 on layer 3 (drawing order), with files.
struct PageFixture
{
    // Members initialise in declaration order, so root must come first: theme's default
    // initialiser already calls root.filePath.
    test::TempDataRoot root;
    QString theme = root.filePath(QStringLiteral("Themes/Blue"));
    DesktopModel model;

    // Any failed write ends the whole run with qFatal, because every later comparison of slot
    // files or layout would run against files that were never written.
    PageFixture()
    {
        QDir().mkpath(theme);
        model.start(theme);
        QDir().mkpath(model.pageFolder());
        // SlotEdges are top, left, right, bottom, so slot 2 spans x 20 to 100 and y 10 to 40, and
        // slot 1 is 32 wide and 52 high at x 60, y 50.
        model.slotTable().set(2, {10, 20, 100, 40}, SlotKindText);
        model.slotTable().set(1, {50, 60, 92, 102}, SlotKindLargeIcon);
        SlotRecord text;
        text.caption = QStringLiteral("Notes");
        text.target = QStringLiteral("@clock");
        text.layer = 3;
        // These three numbers appear unchanged in each expected slot file below as "12 0 700" on
        // the third line.
        text.font = {12, 0, 700};
        SlotRecord icon;
        icon.target = QStringLiteral("/opt/apps/mail.exe");
        if (!model.writeSlot(2, text) || !model.writeSlot(1, icon) || !model.saveLayout())
            qFatal("fixture not written");
    }

    // A file that cannot be opened gives the marker "<missing>", which differs from an empty file,
    // so a deleted slot file can be checked for.
    QByteArray slotBytes(int n) const
    {
        QFile file(slotFilePath(model.pageFolder(), n));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QByteArray layoutBytes() const
    {
        QFile file(model.layoutPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// A missing control is fatal and stops the run at once, so callers can dereference the result
// without checking it.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Runs the editor on slot n; action works on the open dialog, then OK (or Cancel) is clicked.
// Acts on the first modal dialog that opens, then clicks its OK (or Cancel).
void whenOpen(QTimer &poll, const std::function<void(QWidget *)> &action, bool ok)
{
    // The timer must be started before the blocking dialog call, because the dialog's own event
    // loop is what delivers the timeouts; poll is captured by reference, so it must outlive that
    // call.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, action, ok] {
        // Any modal QDialog qualifies. The first one found stops the timer, so the action runs
        // only once.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        action(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, ok ? "ok" : "cancel"), Qt::LeftButton);
    });
    poll.start();
}

// Works like whenOpen but acts only on a SlotEditorDialog. It returns editSlotProperties' result,
// which the tests expect to be true after OK and false after Cancel.
bool runEditor(PageFixture &fixture, int n, const std::function<void(QWidget *)> &action, bool ok = true)
{
    // The editor may run event loops of its own before it shows (language texts over the bus): act once it
    // is the modal window.
    QTimer poll;
    poll.setInterval(10);
    // Capturing everything by reference is enough here, because runEditor's frame lives until
    // editSlotProperties returns and the dialog has closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Modal windows of other types fail the cast and leave the timer polling, so the action
        // waits for the editor itself.
        auto *dialog = qobject_cast<SlotEditorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        action(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, ok ? "ok" : "cancel"), Qt::LeftButton);
    });
    poll.start();
    return editSlotProperties(nullptr, fixture.model, n);
}

// Clearing and then typing key by key sends real key events, so the field reacts as it would to a
// user, not as it would to a programmatic setText.
void setText(QWidget *dialog, const char *name, const QString &text)
{
    QLineEdit *field = child<QLineEdit>(dialog, name);
    field->clear();
    QTest::keyClicks(field, text);
}

// A box on a tab that is not current is hidden and would not take the click, so the tab that holds
// it is selected first. The click lands 4 pixels from the left edge at mid-height instead of at
// QTest's default centre.
void click(QWidget *dialog, const char *name)
{
    QCheckBox *box = child<QCheckBox>(dialog, name);
    auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabs"));
    // When the dialog has no widget named "tabs", the loop condition is false at once and the box
    // is clicked where it is.
    for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
        if (tabs->widget(tab)->isAncestorOf(box))
            tabs->setCurrentIndex(tab);
    }
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

} // namespace

class SlotEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // The text callback in proposedCaptions turns a language number n into "text n", so each
    // expected value names the text number proposedCaption chose. "@Page Properties" shows that
    // case is ignored, "@powerg" still maps to the power text 253, and a program path yields its
    // file name without the extension.
    void proposedCaptions_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("caption");
        QTest::newRow("root") << "\\"
                              << "My Device";
        QTest::newRow("today") << "@today"
                               << "text 262";
        QTest::newRow("any case") << "@Page Properties"
                                  << "text 37";
        QTest::newRow("word prefix") << "@power"
                                     << "text 253";
        QTest::newRow("powerg is a power word") << "@powerg"
                                                << "text 253";
        QTest::newRow("my device") << "@my device"
                                   << "My Device";
        QTest::newRow("a program's name") << "/opt/apps/calendar.exe"
                                          << "calendar";
    }
    void proposedCaptions()
    {
        QFETCH(QString, target);
        QFETCH(QString, caption);
        const auto text = [](int n) { return QStringLiteral("text %1").arg(n); };
        QCOMPARE(proposedCaption(target, text).value_or(QStringLiteral("<none>")), caption);
    }

    // Virtual page and overlay names map to fixed names in the theme's Images folder, for example
    // "Virtual Page 3" to VPage3.bmp and "overlay image 12" to OImage12.bmp. A program target
    // resolves to its base name in the page folder once that file exists there.
    void customImagesArePageFirstThenTheme()
    {
        test::TempDataRoot root;
        const QString page = root.filePath(QStringLiteral("T/Page3"));
        const QString theme = root.filePath(QStringLiteral("T"));
        // exists starts out true, so the first check proves that customImagePath clears it for a
        // file that is not there.
        bool exists = true;
        QCOMPARE(
            customImagePath(QStringLiteral("Virtual Page 3"), page, theme, QStringLiteral(".bmp"), &exists),
            theme + QStringLiteral("/Images/VPage3.bmp"));
        QVERIFY(!exists);
        QVERIFY(root.writeBytes(QStringLiteral("T/Images/OImage12.bmp"), "x"));
        QCOMPARE(
            customImagePath(QStringLiteral("overlay image 12"), page, theme, QStringLiteral(".bmp"), &exists),
            theme + QStringLiteral("/Images/OImage12.bmp"));
        QVERIFY(exists);
        QVERIFY(root.writeBytes(QStringLiteral("T/Page3/mail.bmp"), "x"));
        QCOMPARE(
            customImagePath(QStringLiteral("/opt/mail.exe"), page, theme, QStringLiteral(".bmp"), &exists),
            page + QStringLiteral("/mail.bmp"));
        QVERIFY(exists);
    }

    void overlayImagesTakeTheNextFreeNumber()
    {
        test::TempDataRoot root;
        const QString theme = root.filePath(QStringLiteral("T"));
        QVERIFY(root.writeBytes(QStringLiteral("a.png"), "new"));
        QVERIFY(root.writeBytes(QStringLiteral("T/Images/OImage1.bmp"), "old"));
        // OImage1.bmp is already taken, so the copy is stored as number 2 and the old file keeps
        // its bytes.
        QCOMPARE(storeOverlayImage(root.filePath(QStringLiteral("a.png")), theme, QStringLiteral(".bmp")), 2);
        QCOMPARE(root.readBytes(QStringLiteral("T/Images/OImage1.bmp")), QByteArray("old"));
        QCOMPARE(root.readBytes(QStringLiteral("T/Images/OImage2.bmp")), QByteArray("new"));
        // A source file that does not exist stores nothing and gives nullopt.
        QCOMPARE(
            storeOverlayImage(root.filePath(QStringLiteral("missing.png")), theme, QStringLiteral(".bmp")),
            std::nullopt);
        const QStringList targets = targetChoices(theme, root.filePath(QStringLiteral("T/Page1")), ".bmp");
        QVERIFY(targets.contains(QStringLiteral("Overlay Image 2")));
        // The stored image now appears among the target choices, and with this theme the list
        // holds 33 entries.
        QCOMPARE(targets.size(), 33);
    }

    // Kind and rectangle OK gives, whatever the coordinate fields held in size mode.
    void resultKinds_data()
    {
        QTest::addColumn<EditorState>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<SlotEdges>("edges");
        QTest::addColumn<int>("attribute");
        // With left 20, top 10 and icons {32, 16}, a large icon or custom image gives right
        // 20+32=52 and bottom 10+32=42, and a small icon gives 36 and 26. Text and empty slots
        // take third and fourth as right 7 and bottom 9. An overlay keeps right 80 and bottom 90
        // from the current rectangle {5, 5, 80, 90}. The locked state gives attribute 100 and the
        // root text target gives attribute 3.
        EditorState base;
        base.left = 20;
        base.top = 10;
        base.third = 7;
        base.fourth = 9;
        base.target = QStringLiteral("@clock");
        base.caption = QStringLiteral("Clock");
        EditorState large = base;
        large.largeIcon = true;
        large.hasCaption = true;
        QTest::newRow("large icon") << large << int(SlotKindLargeIcon) << SlotEdges{10, 20, 52, 42} << 0;
        EditorState small = base;
        small.smallIcon = true;
        small.locked = true;
        QTest::newRow("small icon, locked")
            << small << int(SlotKindSmallIcon) << SlotEdges{10, 20, 36, 26} << 100;
        EditorState custom = base;
        custom.customImage = true;
        QTest::newRow("custom image") << custom << int(SlotKindCustomImage) << SlotEdges{10, 20, 52, 42} << 0;
        EditorState textSlot = base;
        textSlot.hasCaption = true;
        textSlot.target = QStringLiteral("\\");
        QTest::newRow("text, root") << textSlot << int(SlotKindText) << SlotEdges{10, 20, 7, 9} << 3;
        EditorState overlay = base;
        overlay.target = QStringLiteral("Overlay Image 4");
        overlay.largeIcon = true;
        QTest::newRow("overlay keeps its size")
            << overlay << int(SlotKindOverlay) << SlotEdges{10, 20, 80, 90} << 0;
        EditorState none = base;
        QTest::newRow("nothing to show") << none << int(SlotKindNone) << SlotEdges{10, 20, 7, 9} << 0;
    }
    void resultKinds()
    {
        QFETCH(EditorState, state);
        QFETCH(int, kind);
        QFETCH(SlotEdges, edges);
        QFETCH(int, attribute);
        // The second argument is the slot's current rectangle and the third the large and small
        // icon sizes.
        const EditorResult result = editorResult(state, {5, 5, 80, 90}, {32, 16});
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.edges, edges);
        QCOMPARE(result.record.attribute, attribute);
        QVERIFY(!result.removeSlot);
        // The caption survives only when hasCaption is set, whatever the caption field held.
        QCOMPARE(result.record.caption.isEmpty(), !state.hasCaption);
    }

    // The editor driven like a user: the slot file and the layout it leaves, byte for byte.
    void editsWriteTheSlot_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<std::function<void(QWidget *)>>("action");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<SlotEdges>("edges");
        QTest::addColumn<int>("kind");
        // In the expected file, the second line holds red, green, blue, attribute and layer;
        // ticking alignCenter changes the next-to-last number of the third line from 0 to 1.
        QTest::newRow("caption and colour") << 2 << std::function<void(QWidget *)>([](QWidget *d) {
            child<QComboBox>(d, "caption")->setCurrentText(QStringLiteral("Clock"));
            setText(d, "red", "255");
            setText(d, "green", "0");
            setText(d, "blue", "128");
            click(d, "alignCenter");
        }) << test::utf16("Clock\n255 0 128 0 3\n@clock,.,12 0 700 1 0")
                                            << SlotEdges{10, 20, 100, 40} << int(SlotKindText);
        // Locking writes attribute 100 into the second line, and the large icon sets right and
        // bottom to left or top plus the screen-dependent icon size.
        QTest::newRow("large icon sizes the slot") << 2 << std::function<void(QWidget *)>([](QWidget *d) {
            click(d, "largeIcon");
            click(d, "lock");
        }) << test::utf16("Notes\n-1 0 0 100 3\n@clock,.,12 0 700 0 0")
                                                   << SlotEdges{10, 20, 20 + largeIcon(), 10 + largeIcon()}
                                                   << int(SlotKindLargeIcon);
        // Slot 1 had no caption; ticking hasCaption proposes "mail" from the program's file name.
        QTest::newRow("caption proposal") << 1 << std::function<void(QWidget *)>([](QWidget *d) {
            click(d, "hasCaption");
            setText(d, "red", "-1");
        }) << test::utf16("mail\n-1 0 0 0 0\n/opt/apps/mail.exe,.,0 0 0 0 0")
                                          << SlotEdges{50, 60, 60 + largeIcon(), 50 + largeIcon()}
                                          << int(SlotKindLargeIcon);
        // Unticking the caption leaves the text slot nothing to show, so its kind becomes None
        // while right 140 and bottom 70 are still stored and the caption line is empty.
        QTest::newRow("text slot edges") << 2 << std::function<void(QWidget *)>([](QWidget *d) {
            setText(d, "third", "140");
            setText(d, "fourth", "70");
            click(d, "hasCaption");
        }) << test::utf16("\n-1 0 0 0 3\n@clock,.,12 0 700 0 0")
                                         << SlotEdges{10, 20, 140, 70} << int(SlotKindNone);
    }
    void editsWriteTheSlot()
    {
        QFETCH(int, slot);
        QFETCH(std::function<void(QWidget *)>, action);
        QFETCH(QByteArray, file);
        QFETCH(SlotEdges, edges);
        QFETCH(int, kind);
        PageFixture fixture;
        // The slot file is compared byte for byte, and then a fresh model reads the layout back
        // from disk, so the check does not depend on fixture.model's memory.
        QVERIFY(runEditor(fixture, slot, action));
        QCOMPARE(fixture.slotBytes(slot), file);
        // The layout on disk holds the new rectangle and kind.
        DesktopModel reread;
        reread.start(fixture.theme);
        QCOMPARE(reread.slotTable().edges(slot), edges);
        QCOMPARE(reread.slotTable().kind(slot), kind);
    }

    void cancelWritesNothing()
    {
        PageFixture fixture;
        const QByteArray slotBefore = fixture.slotBytes(2);
        const QByteArray layoutBefore = fixture.layoutBytes();
        // Cancel after several changes must leave both files byte-identical and the in-memory slot
        // table unchanged too.
        QVERIFY(!runEditor(
            fixture, 2,
            [](QWidget *d) {
                click(d, "largeIcon");
                click(d, "disable");
                child<QComboBox>(d, "caption")->setCurrentText(QStringLiteral("Changed"));
            },
            false));
        QCOMPARE(fixture.slotBytes(2), slotBefore);
        QCOMPARE(fixture.layoutBytes(), layoutBefore);
        QCOMPARE(fixture.model.slotTable().edges(2), (SlotEdges{10, 20, 100, 40}));
    }

    // Slot 2's file disappears and slot 1's file now holds the text record, so the move carries
    // the file contents as well as the layout rectangle.
    void disablingRemovesTheSlot()
    {
        PageFixture fixture;
        QVERIFY(runEditor(fixture, 1, [](QWidget *d) { click(d, "disable"); }));
        // The text slot moved down into the freed number by the re-numbering pass.
        QVERIFY(!fixture.model.slotTable().isUsed(2));
        QCOMPARE(fixture.model.slotTable().edges(1), (SlotEdges{10, 20, 100, 40}));
        QCOMPARE(fixture.slotBytes(2), QByteArray("<missing>"));
        QCOMPARE(fixture.slotBytes(1), test::utf16("Notes\n-1 0 0 0 3\n@clock,.,12 0 700 0 0"));
    }

    // An unused slot number opens with disable ticked and the slot controls greyed out, yet OK
    // stays enabled and the result already asks for removal without any user action.
    void aFreeSlotOpensSwitchedOff()
    {
        SlotEditorInput input;
        input.slotNumber = 5;
        SlotEditorDialog dialog(input);
        QVERIFY(child<QCheckBox>(&dialog, "disable")->isChecked());
        QVERIFY(!child<QComboBox>(&dialog, "target")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dialog, "largeIcon")->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "ok")->isEnabled());
        QVERIFY(dialog.result().removeSlot);
    }

    // The Menu button's place: what OK leaves in the page layout, and what Cancel leaves.
    void menuButton_data()
    {
        QTest::addColumn<SlotEdges>("before");
        QTest::addColumn<std::function<void(QWidget *)>>("action");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<SlotEdges>("after");
        QTest::addColumn<int>("opensAbove");
        QTest::addColumn<int>("alignedRight");
        // Edges are top, left, right, bottom, so typing top 294 and bottom 320 with left 0 and
        // right 40 gives {294, 0, 40, 320}.
        const SlotEdges button{0, 0, 40, 26};
        QTest::newRow("move, open above and right")
            << button << std::function<void(QWidget *)>([](QWidget *d) {
                   setText(d, "top", "294");
                   setText(d, "bottom", "320");
                   click(d, "opensAbove");
                   click(d, "alignRight");
               })
            << true << SlotEdges{294, 0, 40, 320} << 1 << 1;
        QTest::newRow("a ticked box stays ticked")
            << button << std::function<void(QWidget *)>([](QWidget *d) { click(d, "opensBelow"); }) << true
            << button << 0 << 0;
        QTest::newRow("switch off") << button
                                    << std::function<void(QWidget *)>([](QWidget *d) { click(d, "disable"); })
                                    << true << SlotEdges{} << 0 << 0;
        // A button whose stored right and bottom are 0 opens switched off, with its coordinate
        // fields disabled, and OK writes it back as an empty SlotEdges.
        QTest::newRow("switched off stays off")
            << SlotEdges{5, 5, 0, 0} << std::function<void(QWidget *)>([](QWidget *d) {
                   QVERIFY(!child<QLineEdit>(d, "left")->isEnabled());
               })
            << true << SlotEdges{} << 0 << 0;
        QTest::newRow("cancel") << button << std::function<void(QWidget *)>([](QWidget *d) {
            click(d, "disable");
            click(d, "opensAbove");
        }) << false << button << 0
                                << 0;
    }
    void menuButton()
    {
        QFETCH(SlotEdges, before);
        QFETCH(std::function<void(QWidget *)>, action);
        QFETCH(bool, ok);
        QFETCH(SlotEdges, after);
        QFETCH(int, opensAbove);
        QFETCH(int, alignedRight);
        PageFixture fixture;
        // The starting place is saved to disk before the dialog opens, so editMenuButton starts
        // from a known layout file.
        fixture.model.layout().menuButton = before;
        QVERIFY(fixture.model.saveLayout());
        const QByteArray layoutBefore = fixture.layoutBytes();
        QTimer poll;
        whenOpen(poll, action, ok);
        QCOMPARE(editMenuButton(nullptr, fixture.model), ok);
        // Only Cancel is checked byte for byte; after OK the fresh reread checks the stored
        // values.
        if (!ok)
            QCOMPARE(fixture.layoutBytes(), layoutBefore);
        DesktopModel reread;
        reread.start(fixture.theme);
        QCOMPARE(reread.layout().menuButton, after);
        QCOMPARE(reread.layout().menuOpensAbove, opensAbove);
        QCOMPARE(reread.layout().menuAlignedRight, alignedRight);
    }

    void menuStyle_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    // Values typed into an element's fields survive switching elements; OK writes all twelve at once.
    void menuStyle()
    {
        QFETCH(bool, ok);
        PageFixture fixture;
        MenuStyle style;
        style.font = {14, 0, 700};
        style.text = {1, 2, 3};
        style.background = {250, 250, 250};
        QVERIFY(style.write(menuStyleFilePath(fixture.theme)));
        // The raw file is kept so that the Cancel row can prove no byte changed.
        const QByteArray before = fixture.root.readBytes(QStringLiteral("Themes/Blue/defaults.dat"));
        QTimer poll;
        whenOpen(
            poll,
            [](QWidget *d) {
                auto *element = child<QComboBox>(d, "element");
                setText(d, "Green0", "77");
                // setCurrentIndex does not emit activated, which Qt sends only for user choices,
                // so the test emits it by hand as a user pick would.
                element->setCurrentIndex(3);
                emit element->activated(3);
                QVERIFY(child<QLineEdit>(d, "Red3")->isVisible() &&
                        !child<QLineEdit>(d, "Red0")->isVisible());
                for (const char *name : {"Red3", "Green3", "Blue3"})
                    setText(d, name, "-1");
                element->setCurrentIndex(0);
                emit element->activated(0);
                QCOMPARE(child<QLineEdit>(d, "Green0")->text(), QStringLiteral("77"));
                child<QComboBox>(d, "weight")->setCurrentIndex(0);
            },
            ok);
        QCOMPARE(editMenuStyle(nullptr, fixture.theme), ok);
        if (!ok) {
            QCOMPARE(fixture.root.readBytes(QStringLiteral("Themes/Blue/defaults.dat")), before);
            return;
        }
        // From the fields touched, element 0 is the text colour and element 3 the background;
        // index 0 of the weight box is stored as weight 0.
        MenuStyle expected = style;
        expected.font.weight = 0;
        expected.text.green = 77;
        expected.background = {-1, -1, -1};
        QCOMPARE(MenuStyle::read(menuStyleFilePath(fixture.theme)), expected);
    }

    // Every control of every tab lies inside the dialog on the small screens.
    void fitsSmallScreens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("240x320") << QSize(240, 320);
        QTest::newRow("480x640") << QSize(480, 640);
    }
    void fitsSmallScreens()
    {
        QFETCH(QSize, size);
        // The variable is set only while the dialog is built and shown, then cleared, so it does
        // not leak into later tests.
        qputenv("KYR_SCREEN", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1());
        SlotEditorInput input;
        input.edges = {10, 20, 100, 40};
        SlotEditorDialog dialog(input);
        dialog.show();
        qunsetenv("KYR_SCREEN");
        QCOMPARE(dialog.size(), size);
        auto *tabs = child<QTabWidget>(&dialog, "tabs");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Pending layout events are handled before measuring, so each newly shown tab has its
            // final geometry.
            QCoreApplication::processEvents();
            if (const QByteArray folder = qgetenv("KYR_SCREENSHOTS"); !folder.isEmpty())
                dialog.grab().save(QStringLiteral("%1/slot-%2x%3-tab%4.png")
                                       .arg(QString::fromLocal8Bit(folder))
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(tab + 1));
            // Controls are finger-high and no wider than the screen (a low screen scrolls the tab).
            const auto controls = tabs->currentWidget()->findChildren<QWidget *>();
            // Only visible, named line edits, buttons and combo boxes are checked: each must be at
            // least TouchTarget high, and its right edge, mapped into dialog coordinates, must not
            // pass the screen width.
            for (const QWidget *control : controls) {
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    !(qobject_cast<const QLineEdit *>(control) ||
                      qobject_cast<const QAbstractButton *>(control) ||
                      qobject_cast<const QComboBox *>(control)))
                    continue;
                const QString where = QStringLiteral("%1 on tab %2").arg(control->objectName()).arg(tab + 1);
                QVERIFY2(control->height() >= dialoglook::TouchTarget, qPrintable(where));
                QVERIFY2(control->mapTo(&dialog, QPoint(control->width(), 0)).x() <= size.width(),
                         qPrintable(where));
            }
        }
    }

private:
    static int largeIcon();
};

// The expected rectangles use the same screen-dependent large icon size as the editor, so the data
// stays right whatever screen the test runs on.
int SlotEditorTest::largeIcon()
{
    return largeIconSize(screenGeometry().size.width());
}

KYR_TEST_MAIN(SlotEditorTest)
#include "tst_sloteditor.moc"
