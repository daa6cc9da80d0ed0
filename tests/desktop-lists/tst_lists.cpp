/*
 * Drives the slot list dialog, the slot editor, the plug-in list and the plug-in properties
 * dialogs, and the plug-in host against a real page written to a temporary data root. Page writes
 * a theme with three slot files and a layout, and the tests compare those files byte for byte or
 * through a hex snapshot of the whole page. Modal dialogs block inside their own event loop, so
 * whenOpen polls with a QTimer that must be started before the blocking call; it acts on the
 * dialog and then closes it. Questions go through the fake ask service: queueFakeAnswer supplies
 * the answer in advance, and asked() reads the recorded question texts back from fakelog.
 */
#include "desktop/editors/PluginListDialog.h"
#include "desktop/editors/SlotEditorDialog.h"
#include "desktop/editors/SlotListDialog.h"
#include "desktop/editors/SlotListEntry.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/plugins/PluginHost.h"
#include "library/widgets/DialogLook.h"
#include "platform/AskService.h"
#include "platform/FakeLog.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kyr;

namespace {

// Refuses every exchange, as a file system would that cannot rename in the page folder.
class RefusingMover : public SlotFileMover
{
public:
    // Each exchange fails, so any draw-order swap through this mover must leave every file as it
    // was and report one error.
    bool exchange(const QString &, const QString &) override { return false; }
};

// The three slot files in slot order, where the last number of the second line is the slot's layer
// (1, 2 and 3); setLayer rewrites only that number.
const char *const SlotTexts[] = {
    "Clock\n-1 0 0 0 1\n@clock,.,0 0 0 0 0",
    "Page two\n-1 0 0 0 2\nVirtual Page 2,.,0 0 0 0 0",
    "Caption 3\n255 0 0 100 3\n,.,12 0 700 1 0",
};

// Page 1 of a theme with three slots on layers 1 to 3, their files written out byte for byte.
struct Page
{
    // root must be declared before theme, because theme is initialised from root in member order.
    test::TempDataRoot root;
    QString theme = root.filePath(QStringLiteral("Themes/Blue"));
    DesktopModel model;
    QStringList errors;

    // The error hook collects reported errors into errors before start(), so failures while
    // loading are caught too.
    Page()
    {
        QDir().mkpath(theme);
        DesktopModelHooks hooks;
        hooks.reportError = [this](const QString &text) { errors << text; };
        model.setHooks(hooks);
        model.start(theme);
        QDir().mkpath(model.pageFolder());
        for (int n = 1; n <= 3; ++n) {
            // Each slot n gets edges from 10n to 10n+32, so slot 1 spans 10..42 and slot 2 spans
            // 20..52; drawOrder checks that these edges travel with a moved slot.
            model.slotTable().set(n, {10 * n, 10 * n, 10 * n + 32, 10 * n + 32}, SlotKindLargeIcon);
            QFile file(slotFilePath(model.pageFolder(), n));
            if (!file.open(QIODevice::WriteOnly) || file.write(test::utf16(SlotTexts[n - 1])) < 0)
                qFatal("fixture slot not written");
        }
        // Asks recorded while the fixture is built are cleared, so asked() counts only those made
        // by the test itself.
        if (!model.saveLayout())
            qFatal("fixture layout not written");
        fakelog::clear();
    }

    // An unreadable or absent file reads as "<missing>", which lets tests expect a deleted file as
    // an ordinary byte value.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QByteArray slot(int n) const { return bytes(slotFilePath(model.pageFolder(), n)); }
    QByteArray layout() const { return bytes(model.layoutPath()); }
    // Hidden files are listed as well, so a leftover temporary file from a swap would show up in
    // the list and in snapshot().
    QStringList pageFiles() const { return QDir(model.pageFolder()).entryList(QDir::Files | QDir::Hidden); }
    // Every file of the page with its bytes, to show that nothing changed.
    QString snapshot() const
    {
        // The layout comes first, then each page file as name=hex, so any change in content, a new
        // file or a removed file changes the string.
        QString result = QString::fromLatin1(layout().toHex());
        for (const QString &name : pageFiles())
            result +=
                u' ' + name + u'=' + QString::fromLatin1(bytes(model.pageFolder() + u'/' + name).toHex());
        return result;
    }
};

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    // A missing control aborts the run through qFatal, because every later step would act on a
    // null pointer.
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void click(QWidget *dialog, const char *name)
{
    QAbstractButton *button = child<QAbstractButton>(dialog, name);
    // A disabled button only draws a warning: the click then does nothing, and the test's own
    // checks report what did not happen.
    if (!button->isEnabled())
        qWarning("clicking a disabled %s", name);
    // The click lands 4 pixels in from the left at half height, inside even narrow buttons.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

// Acts on the first modal dialog of type T that opens, then clicks its OK (or Cancel).
template <typename T>
void whenOpen(QTimer &poll, const std::function<void(QWidget *)> &action, const char *close = "ok")
{
    // The lambda captures poll by reference, so the timer must outlive the blocking call that runs
    // the dialog; callers keep it on their stack for that reason.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, action, close] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopping first makes the action run once, for the first matching dialog only, even
        // though the action itself spins nested event loops.
        poll.stop();
        action(dialog);
        // An action that already closed the dialog, for example by clicking OK, is not followed by
        // a second click.
        if (dialog->isVisible())
            click(dialog, close);
    });
    poll.start();
}

QStringList texts(QWidget *dialog, const char *list)
{
    QStringList result;
    const QListWidget *widget = child<QListWidget>(dialog, list);
    for (int row = 0; row < widget->count(); ++row)
        result << widget->item(row)->text();
    return result;
}

void select(QWidget *dialog, int row)
{
    child<QListWidget>(dialog, "entries")->setCurrentRow(row);
}

QStringList asked()
{
    QStringList result;
    for (const FakeCall &call : fakelog::recorded()) {
        // The second recorded value of an "ask" call is the question text, as disable() compares
        // it word for word.
        if (call.kind == u"ask")
            result << call.values.value(1);
    }
    return result;
}

// An item that is 20 pixels high and has an options dialog.
class OptionsItem : public TodayItemPlugin
{
public:
    // The record height of 20 set here is what hostFollowsProperties sees as the placed widget's
    // height.
    QWidget *create(TodayItemRecord &record, TodayItemHost &, QWidget *parent) override
    {
        record.height = 20;
        return new QWidget(parent);
    }
    QDialog *createOptionsDialog(TodayItemRecord &, QWidget *parent) override { return new QDialog(parent); }
};

// Opens the properties of name, lets action work on them, and clicks OK.
bool runProperties(const PluginListContext &context, const QString &name,
                   const std::function<void(QWidget *)> &action)
{
    // The timer starts before editPluginProperties blocks, so it fires inside the dialog's own
    // event loop.
    QTimer poll;
    whenOpen<PluginPropertiesDialog>(poll, action);
    return editPluginProperties(nullptr, context, name);
}

// The four fixed entries always follow the slot entries, so a page with three slots lists seven
// rows.
const QStringList FixedEntries = {QStringLiteral("Calendar"), QStringLiteral("Tasks"), QStringLiteral("Menu"),
                                  QStringLiteral("Default Font")};

} // namespace

class ListsTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesAndTitle()
    {
        Page page;
        // A slot with an item shows the item text, such as "@clock" or "Virtual Page 2", while
        // slot 3, whose item part is empty, shows its caption in quotes.
        SlotListDialog dialog(page.model, {});
        QCOMPARE(texts(&dialog, "entries"),
                 QStringList({QStringLiteral("@clock"), QStringLiteral("Virtual Page 2"),
                              QStringLiteral("\"Caption 3\"")}) +
                     FixedEntries);
        // The title strip names the page and its free count.
        const QString title = dialog.findChild<TitleStrip *>()->title();
        QVERIFY2(title.contains(u"Page 1") && title.contains(u"61 free"), qPrintable(title));
    }

    // Which controls an entry offers, and the layer value it shows.
    void selection_data()
    {
        QTest::addColumn<int>("row");
        // A letter marks an enabled control and "-" a disabled one, so "EDPS-d" for the first slot
        // means it cannot move up while the last slot's "EDPSu-" cannot move down.
        QTest::addColumn<QString>("enabled"); // edit disable preview set up down
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("behaviour");
        QTest::newRow("first slot") << 0 << "EDPS-d"
                                    << "1" << 0;
        QTest::newRow("middle slot") << 1 << "EDPSud"
                                     << "2" << 0;
        QTest::newRow("last slot") << 2 << "EDPSu-"
                                   << "3" << 0;
        // The calendar row offers no edit but shows layer 0, and the default font row offers no
        // control at all; an empty number skips the combo box checks.
        QTest::newRow("calendar, no panel dialog") << 3 << "-DPS--"
                                                   << "0" << 0;
        QTest::newRow("Menu button") << 5 << "EDP---"
                                     << "" << 0;
        QTest::newRow("default font") << 6 << "------"
                                      << "" << 0;
    }
    void selection()
    {
        QFETCH(int, row);
        QFETCH(QString, enabled);
        QFETCH(QString, number);
        QFETCH(int, behaviour);
        Page page;
        SlotListHooks hooks;
        // A preview hook that always succeeds is supplied, so the state of the preview button
        // depends on the row alone.
        hooks.preview = [](int) { return true; };
        SlotListDialog dialog(page.model, hooks);
        select(&dialog, row);
        QString state;
        const char *const names[] = {"edit", "disable", "preview", "set", "up", "down"};
        for (int i = 0; i < 6; ++i)
            state += child<QWidget>(&dialog, names[i])->isEnabled() ? QChar(u"EDPSud"[i]) : u'-';
        QCOMPARE(state, enabled);
        if (!number.isEmpty()) {
            QCOMPARE(child<QComboBox>(&dialog, "number")->currentText(), number);
            QCOMPARE(child<QComboBox>(&dialog, "behaviour")->currentIndex(), behaviour);
        }
    }

    void setLayer_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("expected"); // empty: refused, the file stays
        // Builds the expected bytes of slot 2 with only its layer number replaced.
        const auto slot = [](const char *layer) {
            return test::utf16(
                (QByteArray("Page two\n-1 0 0 0 ") + layer + "\nVirtual Page 2,.,0 0 0 0 0").data());
        };
        // The behaviour choice changes what is stored: layer 5 with higher layers gives 105, layer
        // 0 for this layer only gives 100, and layer 0 with higher layers gives 0.
        QTest::newRow("5, higher layers too") << "5" << 1 << slot("105");
        QTest::newRow("0, this layer only") << "0" << 0 << slot("100");
        QTest::newRow("0, higher layers too") << "0" << 1 << slot("0");
        QTest::newRow("99") << "99" << 0 << slot("99");
        // An empty number is refused with one question, and slot 2's file keeps its bytes.
        QTest::newRow("empty") << "" << 0 << QByteArray();
    }
    void setLayer()
    {
        QFETCH(QString, number);
        QFETCH(int, behaviour);
        QFETCH(QByteArray, expected);
        Page page;
        const QByteArray before = page.slot(2);
        QList<int> newItemLayers;
        SlotListHooks hooks;
        hooks.newItemLayer = [&](int value) { newItemLayers << value; };
        SlotListDialog dialog(page.model, hooks);
        select(&dialog, 1);
        auto *field = child<QComboBox>(&dialog, "number");
        // The line edit is cleared and then typed into, so the typed text replaces the current
        // layer instead of being appended to it.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), number);
        child<QComboBox>(&dialog, "behaviour")->setCurrentIndex(behaviour);
        click(&dialog, "set");
        if (expected.isEmpty()) {
            QCOMPARE(page.slot(2), before);
            QCOMPARE(asked().size(), 1);
            QVERIFY(!dialog.hasWritten());
            return;
        }
        QCOMPARE(page.slot(2), expected);
        QCOMPARE(newItemLayers.size(), 1);
        QVERIFY(dialog.hasWritten());
        // After a successful set the same entry stays selected.
        QCOMPARE(child<QListWidget>(&dialog, "entries")->currentRow(), 1);
    }

    void disable_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void disable()
    {
        QFETCH(bool, yes);
        Page page;
        const QString before = page.snapshot();
        SlotListDialog dialog(page.model, {});
        select(&dialog, 1);
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        queueFakeAnswer(yes ? Answer::Yes : Answer::No);
        click(&dialog, "disable");
        QCOMPARE(asked(), QStringList{QStringLiteral("Do you want to remove this item from the desktop?")});
        if (!yes) {
            // Answering no leaves every file untouched and all seven entries listed.
            QCOMPARE(page.snapshot(), before);
            QCOMPARE(texts(&dialog, "entries").size(), 7);
            return;
        }
        // Disabling from the list deletes 2.xlk but leaves 3.xlk under its own number, unlike the
        // slot editor in listFollowsTheEditor, and the layout marks slot 2 as unused.
        QCOMPARE(page.pageFiles(), (QStringList{QStringLiteral("1.xlk"), QStringLiteral("3.xlk")}));
        PageLayout read;
        QVERIFY(readPageLayout(page.model.layoutPath(), read));
        QVERIFY(!read.slotTable.isUsed(2));
        QCOMPARE(texts(&dialog, "entries"),
                 QStringList({QStringLiteral("@clock"), QStringLiteral("\"Caption 3\"")}) + FixedEntries);
    }

    // The slot editor frees slot 2 and re-numbers the page, so slot 3 becomes slot 2. The list must name
    // the slots as they now are: disabling the second entry then removes what it shows, and nothing else.
    void listFollowsTheEditor()
    {
        Page page;
        const QByteArray first = page.slot(1);
        SlotListDialog dialog(page.model, {});
        dialog.show();
        select(&dialog, 1);
        QTimer poll;
        // The disable box may sit on a tab that is not shown, so the action switches to the tab
        // holding it first; a click on a hidden box would do nothing.
        whenOpen<SlotEditorDialog>(poll, [](QWidget *editor) {
            auto *tabs = child<QTabWidget>(editor, "tabs");
            QCheckBox *box = child<QCheckBox>(editor, "disable");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->widget(tab)->isAncestorOf(box))
                    tabs->setCurrentIndex(tab);
            }
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        });
        click(&dialog, "edit");
        QVERIFY(dialog.hasWritten());
        // After the editor frees slot 2 and renumbers the page, file 2 holds slot 3's former
        // bytes, and the list must drop "Virtual Page 2" at once.
        QCOMPARE(page.slot(2), test::utf16(SlotTexts[2]));
        QCOMPARE(texts(&dialog, "entries"),
                 QStringList({QStringLiteral("@clock"), QStringLiteral("\"Caption 3\"")}) + FixedEntries);

        select(&dialog, 1);
        queueFakeAnswer(Answer::Yes);
        click(&dialog, "disable");
        // The second disable removes the entry that was caption 3, now stored as slot 2, and
        // leaves slot 1's bytes as they were.
        QCOMPARE(page.pageFiles(), QStringList{QStringLiteral("1.xlk")});
        QCOMPARE(page.slot(1), first);
        QCOMPARE(texts(&dialog, "entries"), QStringList{QStringLiteral("@clock")} + FixedEntries);
    }

    void drawOrder()
    {
        Page page;
        const QByteArray first = page.slot(1);
        const QByteArray second = page.slot(2);
        const SlotEdges edges1 = page.model.slotTable().edges(1);
        SlotListDialog dialog(page.model, {});
        select(&dialog, 0);
        // Moving slot 1 down exchanges the contents of files 1 and 2, and the saved layout carries
        // slot 1's old edges to slot 2.
        click(&dialog, "down");
        QCOMPARE(page.slot(1), second);
        QCOMPARE(page.slot(2), first);
        PageLayout read;
        QVERIFY(readPageLayout(page.model.layoutPath(), read));
        QCOMPARE(read.slotTable.edges(2), edges1);
        // The moved slot stays selected, under its new number.
        QCOMPARE(child<QListWidget>(&dialog, "entries")->currentRow(), 1);
        QCOMPARE(texts(&dialog, "entries").mid(0, 2),
                 (QStringList{QStringLiteral("Virtual Page 2"), QStringLiteral("@clock")}));
        // Moving it back up restores both files, and the page still holds exactly three files.
        click(&dialog, "up");
        QCOMPARE(page.slot(1), first);
        QCOMPARE(page.slot(2), second);
        QCOMPARE(page.pageFiles().size(), 3); // no temporary file left behind
    }

    void failedSwapChangesNothing()
    {
        Page page;
        // With the refusing mover, the swap fails after the selection was made, so the snapshot,
        // the selection and hasWritten() must all stay as they were while one error is reported.
        page.model.setFileMover(std::make_unique<RefusingMover>());
        const QString before = page.snapshot();
        SlotListDialog dialog(page.model, {});
        select(&dialog, 1);
        click(&dialog, "down");
        QCOMPARE(page.snapshot(), before);
        QCOMPARE(page.errors.size(), 1);
        QCOMPARE(child<QListWidget>(&dialog, "entries")->currentRow(), 1);
        QVERIFY(!dialog.hasWritten());
    }

    void cancelWritesNothing()
    {
        Page page;
        const QString before = page.snapshot();
        QTimer poll;
        whenOpen<SlotListDialog>(
            poll, [](QWidget *) {}, "cancel");
        // Cancel makes showSlotList return false, even though opening the dialog wrote nothing.
        QVERIFY(!showSlotList(nullptr, page.model));
        QCOMPARE(page.snapshot(), before);
    }

    // OK puts the slots in drawing order: slot 1, moved to layer 9, is drawn last.
    void okRenumbers()
    {
        Page page;
        QTimer poll;
        whenOpen<SlotListDialog>(poll, [](QWidget *dialog) {
            select(dialog, 0);
            auto *field = child<QComboBox>(dialog, "number");
            // With the layers now 9, 2 and 3, OK sorts them to 2, 3 and 9: file 1 gets the old
            // slot 2, file 3 gets the clock with layer 9 kept as typed, and the layer is not
            // renumbered.
            field->setEditText(QStringLiteral("9"));
            click(dialog, "set");
        });
        QVERIFY(showSlotList(nullptr, page.model));
        QCOMPARE(page.slot(3), test::utf16("Clock\n-1 0 0 0 9\n@clock,.,0 0 0 0 0"));
        QCOMPARE(page.slot(1), test::utf16(SlotTexts[1]));
    }

    void preview()
    {
        Page page;
        QList<int> shown;
        int ended = 0;
        SlotListHooks hooks;
        hooks.preview = [&](int code) {
            shown << code;
            return code != 106; // the calendar was never drawn
        };
        hooks.endPreview = [&] { ++ended; };
        SlotListDialog dialog(page.model, hooks);
        select(&dialog, 1);
        // Pressing preview on row 1 shows code 2; selecting another row while preview is checked
        // previews that row too, here code 99.
        click(&dialog, "preview");
        select(&dialog, 5);
        QCOMPARE(shown, (QList<int>{2, 99}));
        QVERIFY(child<QPushButton>(&dialog, "preview")->isChecked());
        // A failed preview, code 106 here, unchecks the button and calls endPreview once; after
        // that, selecting row 0 previews nothing, so three calls stay recorded.
        select(&dialog, 3);
        QCOMPARE(shown.last(), 106);
        QVERIFY(!child<QPushButton>(&dialog, "preview")->isChecked());
        QCOMPARE(ended, 1);
        select(&dialog, 0);
        QCOMPARE(shown.size(), 3);
    }

    void pluginList()
    {
        Page page;
        QStringList optionsShown;
        PluginListContext context;
        context.themeFolder = page.theme;
        context.plugins = {QStringLiteral("Weather"), QStringLiteral("Clock")};
        context.hasOptions = [](const QString &name) { return name == u"Clock"; };
        context.showOptions = [&](const QString &name, QWidget *) { optionsShown << name; };
        PluginListDialog dialog(context);
        // The plug-ins are listed sorted by name, whatever order the context gives them in, and
        // the first row starts selected.
        QCOMPARE(texts(&dialog, "plugins"),
                 (QStringList{QStringLiteral("Clock"), QStringLiteral("Weather")}));
        // Options is enabled only for a plug-in whose hasOptions returns true, so it turns off
        // when Weather is selected.
        QVERIFY(child<QPushButton>(&dialog, "options")->isEnabled());
        click(&dialog, "options");
        QCOMPARE(optionsShown, QStringList{QStringLiteral("Clock")});
        child<QListWidget>(&dialog, "plugins")->setCurrentRow(1);
        QVERIFY(!child<QPushButton>(&dialog, "options")->isEnabled());
    }

    // The properties of the plug-in "Weather", acted on and closed; the file it leaves, byte for byte.
    void pluginProperties_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("pageField");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");
        // The properties file holds the name, a line of numbers whose fourth value is the page and
        // fifth the top, and a last line; the rows show that "all" is written as page 999.
        const QByteArray shown = test::utf16("Weather\n10 20 30 999 60\nNone");
        // Ticking "shown" on a plug-in without a file creates one with the chosen page and top and
        // zeros elsewhere.
        QTest::newRow("new, page 3") << QByteArray() << true << "3"
                                     << "40" << true << test::utf16("Weather\n0 0 0 3 40\nNone");
        QTest::newRow("new, all pages") << QByteArray() << true << "all"
                                        << "0" << true << test::utf16("Weather\n0 0 0 999 0\nNone");
        QTest::newRow("existing kept") << shown << false << ""
                                       << "" << true << shown;
        QTest::newRow("existing, top changed")
            << shown << false << ""
            << "75" << true << test::utf16("Weather\n10 20 30 999 75\nNone");
        // Ticking "shown" on an existing file switches the plug-in off and deletes the file.
        QTest::newRow("existing unticked") << shown << true << ""
                                           << "" << true << QByteArray("<missing>");
        // Page 0 and a word that is not a page are refused: the dialog asks once, stays open and
        // is then cancelled, so the file stays as it was or stays absent.
        QTest::newRow("page 0 refused") << QByteArray() << true << "0"
                                        << "" << true << QByteArray("<missing>");
        QTest::newRow("page word refused") << shown << false << "first"
                                           << "" << true << shown;
        // The tick is made but OK is never clicked, so whenOpen cancels and the file keeps its
        // bytes.
        QTest::newRow("cancel") << shown << true << ""
                                << "" << false << shown;
    }
    void pluginProperties()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, tick);
        QFETCH(QString, pageField);
        QFETCH(QString, top);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        Page page;
        const QString path = page.theme + QStringLiteral("/Plugins/Weather.plg");
        if (!existing.isEmpty())
            QVERIFY(page.root.writeBytes(QStringLiteral("Themes/Blue/Plugins/Weather.plg"), existing));
        QStringList applied;
        PluginListContext context;
        context.themeFolder = page.theme;
        context.currentPage = 2;
        context.applied = [&](const QString &name) {
            applied << name;
            return true;
        };
        bool stayedOpen = false;
        QTimer poll;
        whenOpen<PluginPropertiesDialog>(
            poll,
            [&](QWidget *dialog) {
                if (tick)
                    click(dialog, "shown");
                if (!pageField.isEmpty())
                    child<QComboBox>(dialog, "page")->setEditText(pageField);
                if (!top.isEmpty())
                    child<QLineEdit>(dialog, "top")->setText(top);
                // Without OK the action returns, and whenOpen then clicks "cancel", the close name
                // given below.
                if (!ok)
                    return;
                click(dialog, "ok");
                // A refused page keeps the dialog open; it is cancelled then.
                stayedOpen = dialog->isVisible();
            },
            "cancel");
        const bool written = editPluginProperties(nullptr, context, QStringLiteral("Weather"));
        QCOMPARE(Page::bytes(path), expected);
        // Only the rows whose page is 0 or "first" count as refused, as in the data.
        const bool refused = pageField == u"0" || pageField == u"first";
        QCOMPARE(stayedOpen, refused);
        QCOMPARE(asked().size(), refused ? 1 : 0);
        // editPluginProperties reports a write only when OK was accepted, and applied is called
        // exactly once for each write.
        QCOMPARE(written, ok && !refused);
        QCOMPARE(applied.size(), written ? 1 : 0);
    }

    // The desktop's item follows its properties: made and placed when shown, hidden on another page, taken
    // away when switched off.
    void hostFollowsProperties()
    {
        Page page;
        QWidget desktop;
        // The desktop is 240 wide, so a placed item spans x 0 to 240.
        desktop.resize(240, 320);
        desktop.show();
        PluginHostContext hostContext;
        hostContext.parent = [&desktop]() -> QWidget * { return &desktop; };
        // The host always reports page 1, which decides whether an item set to another page is
        // visible.
        hostContext.page = [] { return 1; };
        PluginHost host(hostContext);
        OptionsItem weather;
        host.addPlugin(QStringLiteral("Weather"), &weather);
        host.load(page.theme);
        const QString name = QStringLiteral("Weather");
        const PluginListContext context = pluginListContext(host, page.theme, 1);
        QCOMPARE(context.plugins, QStringList{name});
        // The plug-in has options but is not shown yet, so it is not loaded and hasOptions reports
        // false.
        QVERIFY(!context.hasOptions(name)); // not shown, so not loaded

        QVERIFY(runProperties(context, name, [](QWidget *dialog) {
            click(dialog, "shown");
            child<QLineEdit>(dialog, "top")->setText(QStringLiteral("30"));
        }));
        // Shown with top 30, the item is placed at y 30 across the full desktop width, 20 high
        // from OptionsItem's record.
        QVERIFY(host.widget(name) && host.widget(name)->isVisible());
        QCOMPARE(host.widget(name)->geometry(), QRect(0, 30, 240, 20));
        QVERIFY(context.hasOptions(name));

        // Moving the item to page 2 keeps its widget but hides it, because the host is on page 1.
        QVERIFY(runProperties(context, name, [](QWidget *dialog) {
            child<QComboBox>(dialog, "page")->setEditText(QStringLiteral("2"));
        }));
        QVERIFY(host.widget(name) && !host.widget(name)->isVisible());

        // Unticking "shown" removes the widget, the record and the properties file together.
        QVERIFY(runProperties(context, name, [](QWidget *dialog) { click(dialog, "shown"); }));
        QVERIFY(!host.widget(name));
        QVERIFY(!host.record(name));
        QVERIFY(!QFile::exists(page.theme + QStringLiteral("/Plugins/Weather.plg")));
    }

    // A new plug-in's page starts as the current page; the list offers 1, each page folder and "All".
    void pluginPageChoices()
    {
        Page page;
        // A "VPage4" folder in the theme adds page 4 to the choices.
        QVERIFY(QDir(page.theme).mkdir(QStringLiteral("VPage4")));
        PluginPropertiesDialog dialog(QStringLiteral("Weather"), page.theme, 2);
        auto *field = child<QComboBox>(&dialog, "page");
        // The field shows current page 2 although 2 is not among the items, which are 1, 4 and
        // All.
        QCOMPARE(field->currentText(), QStringLiteral("2"));
        QStringList items;
        for (int i = 0; i < field->count(); ++i)
            items << field->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("All")}));
        // With no properties file written for Weather, the page field starts disabled.
        QVERIFY(!field->isEnabled());
    }

    // Every control lies inside the dialog, finger-high, on the small screens.
    void fitsSmallScreens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("kind");
        // Each screen size gets three rows, one for each dialog kind 0 to 2.
        for (const QSize size : {QSize(240, 320), QSize(480, 640)}) {
            const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name + QStringLiteral(" slots"))) << size << 0;
            QTest::newRow(qPrintable(name + QStringLiteral(" plug-ins"))) << size << 1;
            QTest::newRow(qPrintable(name + QStringLiteral(" properties"))) << size << 2;
        }
    }
    void fitsSmallScreens()
    {
        QFETCH(QSize, size);
        QFETCH(int, kind);
        Page page;
        // KYR_SCREEN is set only around show(), so the dialog takes the given size, and it is
        // cleared before any check can fail and leave it set for later rows.
        qputenv("KYR_SCREEN", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1());
        PluginListContext context;
        context.themeFolder = page.theme;
        context.plugins = {QStringLiteral("Clock"), QStringLiteral("Weather")};
        std::unique_ptr<QDialog> dialog;
        if (kind == 0)
            dialog = std::make_unique<SlotListDialog>(page.model, SlotListHooks{});
        else if (kind == 1)
            dialog = std::make_unique<PluginListDialog>(context);
        else
            dialog = std::make_unique<PluginPropertiesDialog>(QStringLiteral("Clock"), page.theme, 1);
        dialog->show();
        qunsetenv("KYR_SCREEN");
        QCOMPARE(dialog->size(), size);
        auto *tabs = dialog->findChild<QTabWidget *>();
        // Every tab is checked in turn, or one pass is made when the dialog has no tab widget.
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            // Events are processed so that layout for the newly shown tab is done before sizes are
            // measured.
            QCoreApplication::processEvents();
            // Screenshots are saved only when KYR_SCREENSHOTS names a folder, one image per tab.
            if (const QByteArray folder = qgetenv("KYR_SCREENSHOTS"); !folder.isEmpty())
                dialog->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                        .arg(QString::fromLocal8Bit(folder), dialog->objectName())
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(tab + 1));
            const auto controls = dialog->findChildren<QWidget *>();
            for (const QWidget *control : controls) {
                // The button bar is the shared dialog look's, sized by it.
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    qobject_cast<const ButtonBar *>(control->parentWidget()) ||
                    !(qobject_cast<const QLineEdit *>(control) ||
                      qobject_cast<const QAbstractButton *>(control) ||
                      qobject_cast<const QComboBox *>(control)))
                    continue;
                const QString where = QStringLiteral("%1 on tab %2").arg(control->objectName()).arg(tab + 1);
                // Each named, visible line edit, button or combo box must be at least TouchTarget
                // high, and its bottom-right corner must lie inside the screen size.
                QVERIFY2(control->height() >= dialoglook::TouchTarget, qPrintable(where));
                const QPoint right =
                    control->mapTo(dialog.get(), QPoint(control->width(), control->height()));
                QVERIFY2(right.x() <= size.width() && right.y() <= size.height(), qPrintable(where));
            }
        }
    }
};

KYR_TEST_MAIN(ListsTest)
#include "tst_lists.moc"
