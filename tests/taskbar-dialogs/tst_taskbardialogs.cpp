/*
 * Tests the taskbar dialogs built by makeTaskbarDialog, stored by saveTaskbarDialog or run modally
 * by runTaskbarDialog, and also orderedRect. Each test builds a Fixture, which holds a temporary
 * theme with a start picture and a layout file. The test then drives the dialog's controls, found
 * by their object names, and saves. Finally it compares the layout and action files byte for byte
 * with UTF-16 text built from an expected TaskbarLayout. The preview tests swap the context's
 * preview callbacks for recorders, so each show and hide request can be checked in order.
 */
#include "common/protocol/TaskbarProtocol.h"
#include "library/widgets/DialogLook.h"
#include "taskbar/dialogs/ElementDialog.h"
#include "taskbar/dialogs/StyleDialog.h"
#include "taskbar/dialogs/TaskbarDialogs.h"
#include "taskbar/dialogs/TextFieldDialog.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

using namespace kyr;

namespace {

// Typed bottom edges beyond this are clamped to it, e.g. a bottom of 40 is stored as 26.
constexpr int BarHeight = 26;
// Given to DialogFiles, so width-specific action files carry "240" in their names, as in
// "volume240.action". A right edge beyond the screen is clamped to 239.
constexpr int ScreenWidth = 240;

// A theme "Themes/T/taskbar.png" whose only picture is the start button's (30 x 20).
struct Fixture
{
    test::TempDataRoot root;
    TaskbarDialogContext context;

    Fixture()
    {
        const QString dataRoot = root.path() + u'/';
        // The folders are made only after the theme is parsed, from the paths it reports, so the
        // picture and layout file land where the dialogs look for them.
        context.theme = *TaskbarTheme::fromLine(QStringLiteral("%sThemes/T/taskbar.png"), dataRoot);
        QDir().mkpath(context.theme.themeFolder);
        QDir().mkpath(dataRoot + QStringLiteral("User/Taskbar"));
        // The 30 x 20 size is what the picture element test reads back: width 30, and a rectangle
        // of {4, 2, 34, 22} for left 4 and top 2.
        QImage(30, 20, QImage::Format_RGB32).save(context.theme.picture(u"start"));
        context.files = DialogFiles{dataRoot, ScreenWidth, context.theme.themeFolder};
        context.barHeight = BarHeight;
        TaskbarLayout layout;
        // Only Volume and the clock get values here, so the other elements open with no rectangle
        // and therefore disabled. The clock's weight 550 is outside the dialog's weight list.
        layout.rect(TaskbarElement::Volume) = {100, 1, 120, 20};
        layout.clock = {200, 2, 40, {10, 0, 550}, {1, 2, 3}};
        Q_ASSERT(layout.write(context.theme.layoutFile()));
    }
    QString actionFile(const QString &name) const { return context.files.dataRoot + "User/Taskbar/" + name; }
    // Every file under the data root with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(path, file.readAll());
        }
        return files;
    }
};

QByteArray bytes(const QString &path)
{
    QFile file(path);
    // "<missing>" is the same marker that the data tables use for a file that must not exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray utf16(const QString &text)
{
    // Takes QString's code units as they lie in memory, two bytes each, with no byte-order mark.
    // For example, "old" gives 6 bytes.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

template <typename T>
T *child(QObject &dialog, const char *name)
{
    // The tests depend on the dialogs giving their controls these object names; a name that is not
    // found fails the assertion.
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

void setText(QObject &dialog, const char *name, int value)
{
    child<QLineEdit>(dialog, name)->setText(QString::number(value));
}

} // namespace

class TestTaskbarDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each row picks the dialog, the action files it owns, and one of three choices: an action to
    // run, a point to tap, or disabling the element. It also gives the bytes expected in the
    // general and width files afterwards.
    void elementDialogStores_data()
    {
        QTest::addColumn<quint32>("command");
        QTest::addColumn<QString>("generalFile"); // relative to the data root
        QTest::addColumn<QString>("widthFile");
        QTest::addColumn<QString>("kind"); // "execute", "point" or "disable"
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("general"); // expected bytes, "<missing>" for none
        QTest::addColumn<QByteArray>("width");

        const QString volume = "User/Taskbar/volume.action";
        const QString volumeW = "User/Taskbar/volume240.action";
        const QByteArray old = utf16("old");
        const QByteArray missing("<missing>");
        // Running a target writes it to the general file and removes the width file.
        QTest::newRow("execute writes the general file, drops the width file")
            << quint32(TaskbarCommandVolumeDialog) << volume << volumeW << "execute"
            << "@clock" << utf16("@clock") << missing;
        // Any target that starts with "@default" removes both files, and so does an empty one.
        QTest::newRow("@default removes both")
            << quint32(TaskbarCommandVolumeDialog) << volume << volumeW << "execute"
            << "@default sounds" << missing << missing;
        QTest::newRow("empty counts as @default")
            << quint32(TaskbarCommandVolumeDialog) << volume << volumeW << "execute"
            << "" << missing << missing;
        // A point writes "x,,,y" from pointX -5 and pointY 7, and only to the width file; the
        // general file keeps "old".
        QTest::newRow("point writes only the width file")
            << quint32(TaskbarCommandVolumeDialog) << volume << volumeW << "point"
            << "" << old << utf16("-5,,,7");
        // Disabling clears the rectangle but leaves both action files as they were.
        QTest::newRow("disabled leaves the action files")
            << quint32(TaskbarCommandVolumeDialog) << volume << volumeW << "disable"
            << "@clock" << old << old;
        QTest::newRow("close element")
            << quint32(TaskbarCommandCloseDialog) << "User/Taskbar/closetask.action"
            << "User/Taskbar/closetask240.action"
            << "execute"
            << "/bin/true" << utf16("/bin/true") << missing;
        // A custom button keeps its single action file in the theme folder. Custom3 maps to
        // "2.action" and Custom1 to "0.action", and there is no width file, so that column is
        // empty.
        QTest::newRow("custom button execute")
            << quint32(TaskbarCommandCustom3Dialog) << "Themes/T/taskbar/2.action"
            << ""
            << "execute"
            << "Virtual Page 2,1" << utf16("Virtual Page 2,1") << missing;
        // A custom button has no width file, so even a point goes to the general file.
        QTest::newRow("custom button point")
            << quint32(TaskbarCommandCustom1Dialog) << "Themes/T/taskbar/0.action"
            << ""
            << "point"
            << "" << utf16("-5,,,7") << missing;
    }

    void elementDialogStores()
    {
        QFETCH(quint32, command);
        QFETCH(QString, generalFile);
        QFETCH(QString, widthFile);
        QFETCH(QString, kind);
        QFETCH(QString, target);
        Fixture f;
        // Seeding "old" makes it visible whether each file was replaced, removed or kept.
        QVERIFY(f.root.writeUtf16(generalFile, "old"));
        if (!widthFile.isEmpty())
            QVERIFY(f.root.writeUtf16(widthFile, "old"));
        // The expected layout starts from the stored one, so only the edited element's rectangle
        // may differ.
        const TaskbarLayout before = TaskbarLayout::read(f.context.theme.layoutFile());

        auto dialog = makeTaskbarDialog(command, std::nullopt, f.context);
        QVERIFY(dialog);
        // An element without a rectangle opens disabled.
        if (child<QCheckBox>(*dialog, "disable")->isChecked())
            child<QCheckBox>(*dialog, "disable")->click();
        // Left 50 with right 10 are swapped, and bottom 40 is clamped to 26, giving {10, 3, 50,
        // 26}.
        setText(*dialog, "left", 50);
        setText(*dialog, "top", 3);
        setText(*dialog, "right", 10);
        setText(*dialog, "bottom", 40);
        if (kind == "disable") {
            child<QCheckBox>(*dialog, "disable")->click();
        } else if (kind == "point") {
            child<QCheckBox>(*dialog, "point")->click();
            setText(*dialog, "pointX", -5);
            setText(*dialog, "pointY", 7);
        } else {
            child<QCheckBox>(*dialog, "execute")->click();
            child<QComboBox>(*dialog, "target")->setEditText(target);
        }
        QVERIFY(saveTaskbarDialog(*dialog, f.context));

        QTEST(bytes(f.root.filePath(generalFile)), "general");
        if (!widthFile.isEmpty())
            QTEST(bytes(f.root.filePath(widthFile)), "width");
        // The typed edges are put in order: right before left swapped, bottom down to the bar's height.
        TaskbarLayout expected = before;
        // Maps each command in the data table to the element whose rectangle it edits; Custom1 is
        // the fallback.
        const auto element = command == TaskbarCommandVolumeDialog    ? TaskbarElement::Volume
                             : command == TaskbarCommandCloseDialog   ? TaskbarElement::Close
                             : command == TaskbarCommandCustom3Dialog ? TaskbarElement::Custom3
                                                                      : TaskbarElement::Custom1;
        // A disabled element stores an empty rectangle in place of the typed edges.
        expected.rect(element) = kind == "disable" ? TaskbarRect{} : TaskbarRect{10, 3, 50, BarHeight};
        QCOMPARE(bytes(f.context.theme.layoutFile()), utf16(expected.text()));
    }

    // An element with a picture takes its width and height from the picture, so "right" is
    // read-only and shows 30. Its rectangle is the typed corner plus the picture's size.
    void elementWithPictureTakesItsSize()
    {
        Fixture f;
        auto dialog = makeTaskbarDialog(TaskbarCommandProperties, TaskbarElement::Start, f.context);
        QVERIFY(dialog);
        QVERIFY(child<QLineEdit>(*dialog, "right")->isReadOnly());
        QCOMPARE(child<QLineEdit>(*dialog, "right")->text(), "30");
        // The fixture gives Start no rectangle, so this click turns the element on.
        child<QCheckBox>(*dialog, "disable")->click();
        setText(*dialog, "left", 4);
        setText(*dialog, "top", 2);
        QVERIFY(saveTaskbarDialog(*dialog, f.context));
        QCOMPARE(TaskbarLayout::read(f.context.theme.layoutFile()).rect(TaskbarElement::Start),
                 (TaskbarRect{4, 2, 34, 22}));
        // No "@default" for a built-in element: its action files are removed, none is written.
        QVERIFY(!QFile::exists(f.actionFile("start.action")));
    }

    // Covers reading back with no action file, with a general file holding a target, and with a
    // width file holding a point. The point's x is read back into pointX.
    void actionIsReadBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("x");
        QTest::newRow("none: @default, default point") << ""
                                                       << "" << false << "@default" << 166;
        QTest::newRow("general target") << "volume.action"
                                        << "@clock" << false << "@clock" << 166;
        QTest::newRow("width point") << "volume240.action"
                                     << "9,,,4" << true << "" << 9;
    }

    void actionIsReadBack()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        Fixture f;
        if (!file.isEmpty())
            QVERIFY(f.root.writeUtf16("User/Taskbar/" + file, line));
        auto dialog = makeTaskbarDialog(TaskbarCommandVolumeDialog, std::nullopt, f.context);
        QTEST(child<QCheckBox>(*dialog, "point")->isChecked(), "point");
        QTEST(child<QLineEdit>(*dialog, "pointX")->text().toInt(), "x");
        // The target is checked only in the run-an-action rows. The combo box must be disabled
        // exactly while "point" is checked.
        if (!child<QCheckBox>(*dialog, "point")->isChecked())
            QTEST(child<QComboBox>(*dialog, "target")->currentText(), "target");
        QCOMPARE(child<QComboBox>(*dialog, "target")->isEnabled(),
                 !child<QCheckBox>(*dialog, "point")->isChecked());
    }

    void textFieldDialogStores_data()
    {
        QTest::addColumn<quint32>("command");
        QTest::newRow("clock") << quint32(TaskbarCommandClockDialog);
        QTest::newRow("caption") << quint32(TaskbarCommandCaptionDialog);
    }

    // Edits the clock or caption text field and checks the layout and action files. The clock
    // keeps its out-of-list weight 550, while the caption picks list entry 2, which is stored as
    // WeightBold.
    void textFieldDialogStores()
    {
        QFETCH(quint32, command);
        const bool clock = command == TaskbarCommandClockDialog;
        Fixture f;
        TaskbarLayout expected = TaskbarLayout::read(f.context.theme.layoutFile());
        auto dialog = makeTaskbarDialog(command, std::nullopt, f.context);
        QVERIFY(dialog);
        setText(*dialog, "left", 150);
        setText(*dialog, "top", 1);
        setText(*dialog, "width", 60);
        setText(*dialog, "fontHeight", 14);
        setText(*dialog, "colourRed", 255);
        if (clock) {
            // The stored weight 550 is none of the list's: nothing is selected and the weight is kept.
            QCOMPARE(child<QComboBox>(*dialog, "weight")->currentIndex(), -1);
            // The alignment boxes are exclusive: checking centre unchecks right, and the stored
            // alignment becomes AlignCentre.
            child<QCheckBox>(*dialog, "alignRight")->click();
            child<QCheckBox>(*dialog, "alignCentre")->click();
            QVERIFY(!child<QCheckBox>(*dialog, "alignRight")->isChecked());
            child<QCheckBox>(*dialog, "showDate")->click();
        } else {
            child<QComboBox>(*dialog, "weight")->setCurrentIndex(2);
        }
        // The point "3,,,4" goes to the width file "clock240.action" or "caption240.action", and
        // the general file must not exist.
        child<QCheckBox>(*dialog, "point")->click();
        setText(*dialog, "pointX", 3);
        setText(*dialog, "pointY", 4);
        QVERIFY(saveTaskbarDialog(*dialog, f.context));

        TaskbarTextField &field = clock ? expected.clock : expected.caption;
        field.left = 150;
        field.top = 1;
        field.width = 60;
        // Only height and weight are typed; the font width is kept from the stored layout.
        field.font = {14, field.font.width, clock ? 550 : FontTriple::WeightBold};
        field.colour = {255, field.colour.green, field.colour.blue};
        if (clock) {
            expected.clockAlignment = TaskbarLayout::AlignCentre;
            expected.clockShowsDate = 1;
        }
        QCOMPARE(bytes(f.context.theme.layoutFile()), utf16(expected.text()));
        const QString name = clock ? "clock" : "caption";
        QCOMPARE(bytes(f.actionFile(name + "240.action")), utf16("3,,,4"));
        QVERIFY(!QFile::exists(f.actionFile(name + ".action")));
    }

    // Edits the menu style, where the entry combo box chooses which colour fields are shown. Entry
    // 3 shows the background fields and hides the text fields. Weight entry 3 is stored as
    // WeightHeavy, and only the edited values may differ from the stored layout.
    void styleDialogStores()
    {
        Fixture f;
        TaskbarLayout expected = TaskbarLayout::read(f.context.theme.layoutFile());
        auto dialog = makeTaskbarDialog(TaskbarCommandStyleDialog, std::nullopt, f.context);
        QVERIFY(dialog);
        // Showing the dialog is needed because isVisible is true only for widgets whose window is
        // shown.
        dialog->show();
        QVERIFY(child<QWidget>(*dialog, "textRed")->isVisible());
        QVERIFY(!child<QWidget>(*dialog, "backgroundRed")->isVisible());
        child<QComboBox>(*dialog, "entry")->setCurrentIndex(3);
        QVERIFY(child<QWidget>(*dialog, "backgroundRed")->isVisible());
        QVERIFY(!child<QWidget>(*dialog, "textRed")->isVisible());
        setText(*dialog, "backgroundRed", 10);
        setText(*dialog, "selectedTextBlue", 20);
        setText(*dialog, "fontHeight", 16);
        child<QComboBox>(*dialog, "weight")->setCurrentIndex(3);
        QVERIFY(saveTaskbarDialog(*dialog, f.context));
        expected.menuBackground.red = 10;
        expected.menuSelectedText.blue = 20;
        expected.menuFont = {16, expected.menuFont.width, FontTriple::WeightHeavy};
        QCOMPARE(bytes(f.context.theme.layoutFile()), utf16(expected.text()));
    }

    // Shown modally, OK stores and Cancel leaves every file as it was.
    void modalOkAndCancel_data()
    {
        QTest::addColumn<quint32>("command");
        QTest::newRow("element") << quint32(TaskbarCommandVolumeDialog);
        QTest::newRow("text field") << quint32(TaskbarCommandClockDialog);
        QTest::newRow("style") << quint32(TaskbarCommandStyleDialog);
        QTest::newRow("menu properties") << quint32(MenuPropertiesCommand);
    }

    void modalOkAndCancel()
    {
        QFETCH(quint32, command);
        Fixture f;
        // These seeded files are part of the snapshot, so Cancel must leave them untouched as well
        // as the layout.
        QVERIFY(f.root.writeUtf16("User/Taskbar/volume240.action", "1,,,1"));
        QVERIFY(f.root.writeUtf16("User/Taskbar/clock240.action", "1,,,1"));
        const auto before = f.snapshot();
        // Presses a button of the modal dialog once it is up.
        auto click = [](const char *button, int height) {
            auto *timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, timer, [timer, button, height] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal || !modal->isVisible())
                    return;
                timer->deleteLater();
                timer->stop();
                if (auto *edit = modal->findChild<QLineEdit *>("top"))
                    edit->setText(QString::number(height));
                else
                    child<QLineEdit>(*modal, "fontHeight")->setText(QString::number(height));
                QTest::mouseClick(child<QPushButton>(*modal, button), Qt::LeftButton);
            });
            timer->start(20);
        };
        // The click must be armed before the call, because the call returns only once the dialog
        // has closed.
        click("cancel", 9);
        QVERIFY(!runTaskbarDialog(command, std::nullopt, f.context));
        QCOMPARE(f.snapshot(), before);
        click("ok", 9);
        QVERIFY(runTaskbarDialog(command, std::nullopt, f.context));
        // OK with the typed height 9 must store something, so at least one file changes.
        QVERIFY(f.snapshot() != before);
    }

    // The element and text field dialogs show what they edit in the bar's preview window: over the stored
    // rectangle when they open, toggled by their button over the typed one, and hidden when they end.
    void previewGoesToTheBar_data()
    {
        QTest::addColumn<quint32>("command");
        QTest::addColumn<QRect>("opened");
        QTest::addColumn<QRect>("typed"); // with left 50
        QTest::newRow("element") << quint32(TaskbarCommandVolumeDialog)
                                 << QRect(QPoint(100, 1), QPoint(120, 20))
                                 << QRect(QPoint(50, 1), QPoint(120, 20));
        QTest::newRow("element with a picture")
            << quint32(TaskbarCommandStartDialog) << QRect(QPoint(4, 2), QSize(31, 21))
            << QRect(QPoint(50, 2), QSize(31, 21));
        QTest::newRow("clock") << quint32(TaskbarCommandClockDialog)
                               << QRect(QPoint(200, 2), QPoint(240, BarHeight - 1))
                               << QRect(QPoint(50, 2), QPoint(90, BarHeight - 1));
        QTest::newRow("caption, its own field")
            << quint32(TaskbarCommandCaptionDialog) << QRect(QPoint(30, 3), QPoint(90, BarHeight - 1))
            << QRect(QPoint(50, 3), QPoint(110, BarHeight - 1));
    }

    // Checks the preview requests that the dialogs send to the bar. The context's layout gets a
    // Start rectangle and a caption, so every row has something to show. The recorded rectangles
    // are inclusive QRects: Start {4, 2, 34, 22} becomes QRect(4, 2) with size 31 x 21. The clock
    // at left 200 with width 40 spans 200..240 and reaches BarHeight - 1. Typing left 50 keeps an
    // element's right edge but a text field's width, so the clock moves to 50..90.
    void previewGoesToTheBar()
    {
        QFETCH(quint32, command);
        QFETCH(QRect, opened);
        QFETCH(QRect, typed);
        Fixture f;
        TaskbarLayout layout = TaskbarLayout::read(f.context.theme.layoutFile());
        layout.rect(TaskbarElement::Start) = {4, 2, 34, 22};
        layout.caption = {30, 3, 60, {}, {}};
        f.context.layout = layout;
        QList<QRect> shown; // what the bar was asked to show, an empty rectangle for "hide"
        f.context.preview.show = [&shown](const QRect &rect) { shown << rect; };
        // The "shown" state is derived from the last request, so the preview button toggles: the
        // first click hides and the second shows.
        f.context.preview.shown = [&shown] { return !shown.isEmpty() && !shown.last().isEmpty(); };

        auto dialog = makeTaskbarDialog(command, std::nullopt, f.context);
        QCOMPARE(shown, QList<QRect>{opened});
        auto *button = child<QPushButton>(*dialog, "previewButton");
        button->click();
        QCOMPARE(shown.last(), QRect());
        setText(*dialog, "left", 50);
        button->click();
        QCOMPARE(shown.last(), typed);
        dialog->reject();
        QCOMPARE(shown.last(), QRect());
        // A dialog dropped without ending hides it too.
        shown.clear();
        // Destroying the dialog without ending it must still send a final empty rectangle after
        // the opening one.
        makeTaskbarDialog(command, std::nullopt, f.context).reset();
        QCOMPARE(shown, (QList<QRect>{opened, QRect()}));
    }

    // A disabled element has nothing to show; the style dialog has no preview.
    void previewOnlyForWhatIsThere()
    {
        Fixture f;
        int calls = 0;
        // Only non-empty rectangles are counted, so hide requests are allowed and only a show
        // would fail.
        f.context.preview.show = [&calls](const QRect &rect) { calls += rect.isEmpty() ? 0 : 1; };
        // Taskman has no rectangle in the fixture layout, so its dialog opens disabled. It is kept
        // alive next to the style dialog for the count check.
        auto element = makeTaskbarDialog(TaskbarCommandTaskmanDialog, std::nullopt, f.context);
        auto style = makeTaskbarDialog(TaskbarCommandStyleDialog, std::nullopt, f.context);
        QVERIFY(!style->findChild<QPushButton *>(QStringLiteral("previewButton")));
        QCOMPARE(calls, 0);
    }

    // Every dialog fits the screen's width without scrolling sideways, and its controls are a finger's size.
    // With KYR_SCREENSHOT_DIR set, each tab is saved there as a picture.
    void fitsTheScreen_data()
    {
        QTest::addColumn<quint32>("command");
        QTest::newRow("element") << quint32(TaskbarCommandVolumeDialog);
        QTest::newRow("picture element") << quint32(TaskbarCommandStartDialog);
        QTest::newRow("clock") << quint32(TaskbarCommandClockDialog);
        QTest::newRow("style") << quint32(TaskbarCommandStyleDialog);
    }

    // The dialog must be exactly as wide as the available screen. Each tab's minimum width must
    // fit inside it. Every visible, named line edit, combo box or button must be at least
    // TouchTarget times the current scale tall.
    void fitsTheScreen()
    {
        QFETCH(quint32, command);
        Fixture f;
        auto dialog = makeTaskbarDialog(command, std::nullopt, f.context);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const int scale = dialoglook::currentScale();
        QCOMPARE(dialog->width(), dialog->screen()->availableGeometry().width());
        auto *tabs = child<QTabWidget>(*dialog, "tabs");
        const QString dir = qEnvironmentVariable("KYR_SCREENSHOT_DIR");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Processing events lets the tab switch update visibility and geometry before the
            // controls are measured.
            QCoreApplication::processEvents();
            QVERIFY2(tabs->currentWidget()->minimumSizeHint().width() <= dialog->width(),
                     qPrintable(tabs->tabText(i)));
            for (QWidget *control : tabs->currentWidget()->findChildren<QWidget *>()) {
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    !(qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ||
                      qobject_cast<QAbstractButton *>(control)))
                    continue;
                QVERIFY2(control->height() >= dialoglook::TouchTarget * scale,
                         qPrintable(control->metaObject()->className() + (u' ' + control->objectName())));
            }
            // The picture is saved as "<dir>/<data tag>-<width>x<height>-<tab index>.png".
            if (!dir.isEmpty())
                dialog->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                        .arg(dir, QString::fromLatin1(QTest::currentDataTag()))
                                        .arg(dialog->width())
                                        .arg(dialog->height())
                                        .arg(i));
        }
    }

    void propertiesWithoutHeldElementOpensNothing()
    {
        Fixture f;
        // With no held element, Properties yields no dialog, and Exit yields none either.
        QVERIFY(!makeTaskbarDialog(TaskbarCommandProperties, std::nullopt, f.context));
        QVERIFY(!makeTaskbarDialog(TaskbarCommandExit, std::nullopt, f.context));
    }

    void orderedRectClampsAndSwaps()
    {
        // The first case swaps both pairs to {10, 2, 50, 30}, then clamps bottom 30 to 26. The
        // second clamps right 500 to ScreenWidth - 1, which is 239.
        QCOMPARE(orderedRect({50, 30, 10, 2}, BarHeight, ScreenWidth), (TaskbarRect{10, 2, 50, BarHeight}));
        QCOMPARE(orderedRect({0, 0, 500, 5}, BarHeight, ScreenWidth),
                 (TaskbarRect{0, 0, ScreenWidth - 1, 5}));
    }
};

// The macro forces the fake device, and the offscreen platform unless KYR_TEST_DISPLAY is set.
KYR_TEST_MAIN(TestTaskbarDialogs)
#include "tst_taskbardialogs.moc"
