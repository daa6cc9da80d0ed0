/*
 * Tests the slot-list editor helpers and plug-in settings functions against a real DesktopModel
 * working in a temporary data root. Table-driven cases check pure conversions: layer values to
 * number/behaviour pairs and back, slot records to list text, and page fields to page numbers. The
 * Page fixture starts the model on a theme and writes three slots and a layout to disk. Tests then
 * drive buildEntries, setLayerValue, disableEntry and swapSlots, and compare raw file bytes and
 * layouts read back from disk. Failures are forced by putting a folder where the layout file
 * belongs or by installing a mover that refuses the exchange, and the tests then require exactly
 * one reported error and untouched files.
 */
#include "desktop/editors/model/PluginSettings.h"
#include "desktop/editors/model/SlotList.h"
#include "desktop/model/DesktopModel.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>

using namespace kyr;
using namespace kyr::slotlist;

// Registering these types lets QTest::addColumn and QFETCH carry std::optional values through the
// data tables below.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<SlotRecord>)

namespace {

// Moves nothing and says so, as a file system that refuses the exchange would.
class RefusingMover : public SlotFileMover
{
public:
    // failedSwapChangesNothing installs this mover so that a swap fails at the file step rather
    // than at the layout save.
    bool exchange(const QString &, const QString &) override { return false; }
};

// Page 1 of a theme with slots 1 to 3 in use, each with its own file.
struct Page
{
    // root must stay declared before theme, because theme's initializer calls root.filePath and
    // members are constructed in declaration order.
    test::TempDataRoot root;
    QString theme = root.filePath(QStringLiteral("Themes/Blue"));
    DesktopModel model;
    // Receives every text passed to the model's reportError hook, so failure tests can require
    // exactly one report.
    QStringList errors;

    Page()
    {
        // The theme folder is created before start(theme) is called on it.
        QDir().mkpath(theme);
        DesktopModelHooks hooks;
        hooks.reportError = [this](const QString &text) { errors << text; };
        model.setHooks(hooks);
        model.start(theme);
        // pageFolder() is read only after start(theme), and the folder is created before any slot
        // file is written into it.
        QDir().mkpath(model.pageFolder());
        // The three targets give each slot a different kind of entry text: a directive, a page
        // link, and an empty target whose entry falls back to the quoted caption
        // (entriesFollowRenumbering expects "\"Caption 3\"").
        const QStringList targets = {QStringLiteral("@clock"), QStringLiteral("Virtual Page 2"),
                                     QStringLiteral("")};
        for (int n = 1; n <= 3; ++n) {
            // Each rectangle is derived from n, so no two slots share a rectangle: n = 1 gives
            // {10, 10, 42, 42} and n = 3 gives {30, 30, 62, 62}.
            model.slotTable().set(n, {10 * n, 10 * n, 10 * n + 32, 10 * n + 32}, SlotKindLargeIcon);
            SlotRecord record;
            record.caption = QStringLiteral("Caption %1").arg(n);
            record.target = targets[n - 1];
            // Slot n is given layer value n, so the slots' files differ in this field as well as
            // in caption and target.
            record.layer = n;
            // qFatal stops the whole test run, because no test below means anything without these
            // files.
            if (!model.writeSlot(n, record))
                qFatal("fixture slot not written");
        }
        // A non-zero row count gives disableEntries something to clear; it expects 0 after the
        // calendar panel is disabled.
        model.layout().calendar.rows = 4;
        if (!model.saveLayout())
            qFatal("fixture layout not written");
    }

    QByteArray bytes(const QString &path) const
    {
        QFile file(path);
        // An unreadable or deleted file yields "<missing>" rather than empty bytes, so a lost file
        // never compares equal to its earlier content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QByteArray slot(int n) const { return bytes(slotFilePath(model.pageFolder(), n)); }
    QByteArray layout() const { return bytes(model.layoutPath()); }
    // Hidden files are listed too, so any leftover from a swap or write would show up in the
    // listing.
    QStringList pageFiles() const { return QDir(model.pageFolder()).entryList(QDir::Files | QDir::Hidden); }
};

QList<int> codes(const QList<Entry> &entries)
{
    QList<int> result;
    for (const Entry &entry : entries)
        result << entry.code;
    return result;
}

} // namespace

class ListsModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The layer fields of an entry and back: every value a slot or panel may hold round-trips.
    void layerChoices_data()
    {
        // In these rows, slot values from 100 up split into behaviour 1 and number value − 100
        // (105 → {5, 1}, 199 → {99, 1}), and values below 100 give behaviour 0 with the value as
        // number. The exception is slot value 0, which maps to {0, 1}, while panel value 0 maps to
        // {0, 0}.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("behaviour");
        QTest::newRow("slot 0: every layer") << 1 << 0 << 0 << 1;
        QTest::newRow("slot 100: layer 0 only") << 1 << 100 << 0 << 0;
        QTest::newRow("slot 7") << 5 << 7 << 7 << 0;
        QTest::newRow("slot 105") << 64 << 105 << 5 << 1;
        QTest::newRow("slot 199") << 2 << 199 << 99 << 1;
        QTest::newRow("panel 0") << CalendarPanel << 0 << 0 << 0;
        QTest::newRow("panel 100") << TasksPanel << 100 << 0 << 1;
        QTest::newRow("panel 103") << TasksPanel << 103 << 3 << 1;
    }
    void layerChoices()
    {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(int, number);
        QFETCH(int, behaviour);
        // Each row is checked in both directions, so the two functions must be exact inverses on
        // every listed value.
        QCOMPARE(layerChoiceOf(code, value), (LayerChoice{number, behaviour}));
        QCOMPARE(layerValueOf(code, {number, behaviour}), std::optional<int>(value));
    }

    void layerChoicesRefused_data()
    {
        // Numbers outside 0 to 99 and behaviour 2 are refused, and MenuButton and DefaultFont are
        // refused for any pair.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("behaviour");
        QTest::newRow("number -1") << 1 << -1 << 0;
        QTest::newRow("number 100") << 1 << 100 << 1;
        QTest::newRow("behaviour 2") << CalendarPanel << 3 << 2;
        QTest::newRow("Menu button") << MenuButton << 1 << 0;
        QTest::newRow("default font") << DefaultFont << 1 << 0;
    }
    void layerChoicesRefused()
    {
        QFETCH(int, code);
        QFETCH(int, number);
        QFETCH(int, behaviour);
        QCOMPARE(layerValueOf(code, {number, behaviour}), std::nullopt);
    }

    void entryTexts_data()
    {
        // An empty optional stands for a slot file that could not be read; it yields the
        // placeholder text.
        QTest::addColumn<std::optional<SlotRecord>>("record");
        QTest::addColumn<QString>("expected");
        const auto slot = [](const char *target, const char *caption) {
            SlotRecord record;
            record.target = QString::fromUtf8(target);
            record.caption = QString::fromUtf8(caption);
            return std::optional<SlotRecord>(record);
        };
        // The running test binary is a file that is sure to exist; its entry text is only the last
        // '/' section of the path.
        const QString existing = QCoreApplication::applicationFilePath();
        QTest::newRow("unreadable file") << std::optional<SlotRecord>() << "-";
        // Directives, page links (in any letter case), layer links and overlay targets are shown
        // verbatim. An empty target shows the caption in double quotes, and a target naming a
        // missing file gives the placeholder.
        QTest::newRow("directive") << slot("@clock", "Clock") << "@clock";
        QTest::newRow("page link, any case") << slot("VIRTUAL PAGE 3", "") << "VIRTUAL PAGE 3";
        QTest::newRow("layer link") << slot("Layer 4", "x") << "Layer 4";
        QTest::newRow("overlay") << slot("Overlay Image 2", "") << "Overlay Image 2";
        QTest::newRow("existing file")
            << slot(existing.toUtf8().constData(), "Tests") << existing.section(u'/', -1);
        QTest::newRow("text slot") << slot("", "Notes") << "\"Notes\"";
        QTest::newRow("missing file") << slot("/no/such/program", "Gone") << "-";
        QTest::newRow("nothing at all") << slot("", "") << "-";
    }
    void entryTexts()
    {
        QFETCH(std::optional<SlotRecord>, record);
        QFETCH(QString, expected);
        // The second argument is the placeholder returned whenever a record has nothing to show.
        QCOMPARE(slotText(record, QStringLiteral("-")), expected);
    }

    // The list follows the page: after a slot is freed and the page re-numbered, the numbers close up and
    // each entry names the slot that now holds its content.
    void entriesFollowRenumbering()
    {
        Page page;
        QList<Entry> entries = buildEntries(page.model, {});
        // Used slots come first in ascending order, followed by the four fixed codes in a fixed
        // order.
        QCOMPARE(codes(entries), (QList<int>{1, 2, 3, CalendarPanel, TasksPanel, MenuButton, DefaultFont}));
        QCOMPARE(entries[1].text, QStringLiteral("Virtual Page 2"));
        QCOMPARE(entries[2].text, QStringLiteral("\"Caption 3\""));
        // Three slots in use leave 61 free.
        QCOMPARE(freeSlots(page.model), 61);

        // Slot 3's bytes are saved before renumbering so its file can be found again, byte for
        // byte, under number 2.
        const QByteArray third = page.slot(3);
        // free() clears only the table entry; renumberSlots then closes the gap, so former slot 3
        // becomes slot 2 in both the table and the file name.
        page.model.slotTable().free(2);
        QVERIFY(page.model.renumberSlots());
        entries = buildEntries(page.model, {});
        QCOMPARE(codes(entries), (QList<int>{1, 2, CalendarPanel, TasksPanel, MenuButton, DefaultFont}));
        QCOMPARE(entries[1].text, QStringLiteral("\"Caption 3\""));
        QCOMPARE(page.slot(2), third);
    }

    // "Set" rewrites only the layer value: caption, colour, lock, target, font and alignment stay.
    void setLayerKeepsTheRest()
    {
        Page page;
        const QString path = slotFilePath(page.model.pageFolder(), 2);
        // writeBytes takes a path relative to the root, so the root prefix is cut off. The last
        // number on the second line (7) is the layer value, as the expected bytes below show.
        QVERIFY(page.root.writeBytes(path.mid(page.root.path().size()),
                                     test::utf16("Sign\n255 0 128 101 7\n@today,.,12 0 700 1 0")));
        // Only 7 becomes 105; every other byte, including the UTF-16 encoding, must come back
        // identical.
        QCOMPARE(setLayerValue(page.model, 2, 105), Outcome::Done);
        QCOMPARE(page.slot(2), test::utf16("Sign\n255 0 128 101 105\n@today,.,12 0 700 1 0"));

        // With the slot file gone, setting a layer reports Unchanged and must not recreate the
        // file.
        QFile::remove(path);
        QCOMPARE(setLayerValue(page.model, 2, 3), Outcome::Unchanged);
        QVERIFY(!QFile::exists(path));
    }

    void setPanelLayer()
    {
        Page page;
        // The panel's layer is stored in the layout file, so it is checked by reading that file
        // back rather than asking the model.
        QCOMPARE(setLayerValue(page.model, TasksPanel, 104), Outcome::Done);
        PageLayout read;
        QVERIFY(readPageLayout(page.model.layoutPath(), read));
        QCOMPARE(read.tasks.layer, 104);
        QCOMPARE(setLayerValue(page.model, MenuButton, 1), Outcome::Unchanged);
    }

    void disableEntries()
    {
        Page page;
        QCOMPARE(disableEntry(page.model, 2), Outcome::Done);
        QVERIFY(!QFile::exists(slotFilePath(page.model.pageFolder(), 2)));
        QCOMPARE(disableEntry(page.model, CalendarPanel), Outcome::Done);
        // A non-null menu button is set in memory first, so disabling it has a change to save.
        page.model.layout().menuButton = {1, 2, 3, 4};
        QCOMPARE(disableEntry(page.model, MenuButton), Outcome::Done);
        // The default font cannot be disabled and reports Unchanged.
        QCOMPARE(disableEntry(page.model, DefaultFont), Outcome::Unchanged);
        PageLayout read;
        QVERIFY(readPageLayout(page.model.layoutPath(), read));
        // Slot 3 keeps its number, so disabling an entry does not renumber the remaining slots.
        QVERIFY(!read.slotTable.isUsed(2));
        QVERIFY(read.slotTable.isUsed(3));
        QCOMPARE(read.calendar.rows, 0);
        QVERIFY(read.menuButton.isNull());
    }

    // When the layout cannot be saved the slot stays, table and file alike.
    void disableFailsWhole()
    {
        Page page;
        const QByteArray before = page.slot(2);
        QVERIFY(QFile::remove(page.model.layoutPath()));
        QVERIFY(QDir().mkdir(page.model.layoutPath())); // a folder in the way: the save fails
        // The slot file must survive even though the table change could not be saved.
        QCOMPARE(disableEntry(page.model, 2), Outcome::WriteFailed);
        // The in-memory table is left as it was too, not only the files on disk.
        QVERIFY(page.model.slotTable().isUsed(2));
        QCOMPARE(page.slot(2), before);
        QCOMPARE(page.errors.size(), 1);
    }

    void swapExchangesFilesAndRectangles()
    {
        Page page;
        const QByteArray second = page.slot(2);
        const QByteArray third = page.slot(3);
        const SlotEdges edges2 = page.model.slotTable().edges(2);
        const SlotEdges edges3 = page.model.slotTable().edges(3);
        // A swap exchanges the two slots' file contents and their rectangles, and saves the
        // layout.
        QVERIFY(page.model.swapSlots(2, 3));
        QCOMPARE(page.slot(2), third);
        QCOMPARE(page.slot(3), second);
        PageLayout read;
        QVERIFY(readPageLayout(page.model.layoutPath(), read));
        QCOMPARE(read.slotTable.edges(2), edges3);
        QCOMPARE(read.slotTable.edges(3), edges2);
        // Exactly three files remain, so the exchange leaves no temporary file behind.
        QCOMPARE(page.pageFiles(),
                 (QStringList{QStringLiteral("1.xlk"), QStringLiteral("2.xlk"), QStringLiteral("3.xlk")}));
    }

    // A swap whose files cannot be exchanged, or whose layout cannot be saved, changes nothing.
    void failedSwapChangesNothing_data()
    {
        QTest::addColumn<bool>("refuseExchange");
        QTest::newRow("exchange refused") << true;
        QTest::newRow("layout not saved") << false;
    }
    void failedSwapChangesNothing()
    {
        QFETCH(bool, refuseExchange);
        Page page;
        const QByteArray second = page.slot(2);
        const QByteArray third = page.slot(3);
        const QByteArray layout = page.layout();
        const SlotEdges edges2 = page.model.slotTable().edges(2);
        if (refuseExchange) {
            // The model takes ownership of the mover.
            page.model.setFileMover(std::make_unique<RefusingMover>());
        } else {
            // With the default mover the files do get exchanged before the layout save fails, yet
            // both slot files must still compare equal to their earlier bytes afterwards.
            QVERIFY(QFile::remove(page.model.layoutPath()));
            QVERIFY(QDir().mkdir(page.model.layoutPath()));
        }
        QVERIFY(!page.model.swapSlots(2, 3));
        QCOMPARE(page.slot(2), second);
        QCOMPARE(page.slot(3), third);
        QCOMPARE(page.model.slotTable().edges(2), edges2);
        // The layout bytes are compared only when the exchange is refused, because in the other
        // case the layout path is now a folder and reads as "<missing>".
        if (refuseExchange)
            QCOMPARE(page.layout(), layout);
        QCOMPARE(page.errors.size(), 1);
        // Swapping a slot with itself, or with slot 0, is refused. These calls come after the
        // error count is checked, so whether they report errors is not tested.
        QVERIFY(!page.model.swapSlots(2, 2));
        QVERIFY(!page.model.swapSlots(0, 2));
    }

    void pageField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<int>>("page");
        // "All" in any letter case gives 999, and 1 to 99 are accepted with surrounding blanks
        // trimmed. 0, 100, negative numbers, words, an empty field and trailing letters give no
        // page.
        QTest::newRow("All") << "All" << std::optional<int>(999);
        QTest::newRow("all") << "aLL" << std::optional<int>(999);
        QTest::newRow("1") << "1" << std::optional<int>(1);
        QTest::newRow("99 with blanks") << " 99 " << std::optional<int>(99);
        QTest::newRow("0") << "0" << std::optional<int>();
        QTest::newRow("100") << "100" << std::optional<int>();
        QTest::newRow("-1") << "-1" << std::optional<int>();
        QTest::newRow("word") << "first" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
        QTest::newRow("3x") << "3x" << std::optional<int>();
    }
    void pageField()
    {
        QFETCH(QString, field);
        QFETCH(std::optional<int>, page);
        QCOMPARE(pluginsettings::parsePage(field), page);
    }

    void pageChoices()
    {
        Page page;
        // Folders named VPage<n> count only for n from 1 to 99, matched in any letter case. Page 1
        // is always listed even without a folder, and the result is in ascending order.
        for (const char *name : {"VPage3", "vpage12", "VPage0", "VPage100", "VPageX", "Images"})
            QVERIFY(QDir(page.theme).mkdir(QString::fromLatin1(name)));
        QCOMPARE(pluginsettings::pageChoices(page.theme), (QList<int>{1, 3, 12}));
    }

    // A plug-in's name becomes one file name inside the theme's Plugins folder, or nothing.
    void pluginNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // Surrounding double quotes are stripped. A name that is empty, or contains "..", a slash,
        // a backslash or a line break, gives no path at all.
        QTest::newRow("plain") << "Clock"
                               << "Clock.plg";
        QTest::newRow("quoted") << "\"Clock\""
                                << "Clock.plg";
        QTest::newRow("parent") << ".."
                                << "";
        QTest::newRow("path") << "../../User/Config/x"
                              << "";
        QTest::newRow("backslash") << "a\\b"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("line break") << "a\nb"
                                    << "";
    }
    void pluginNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        Page page;
        const QString path = pluginsettings::settingsPath(page.theme, name);
        // A refused name yields an empty QString; an accepted one yields theme + "/Plugins/" +
        // name + ".plg".
        QCOMPARE(path, fileName.isEmpty() ? QString() : page.theme + QStringLiteral("/Plugins/") + fileName);
    }

    void pluginsFolderMustBeTheThemes()
    {
        Page page;
        const QString elsewhere = page.root.filePath(QStringLiteral("User"));
        QVERIFY(QDir().mkpath(elsewhere));
        // A link whose target lies outside the theme makes settingsPath refuse the name, and write
        // must then fail without creating anything in the linked folder.
        QVERIFY(QFile::link(elsewhere, page.theme + QStringLiteral("/plugins")));
        QCOMPARE(pluginsettings::settingsPath(page.theme, QStringLiteral("Clock")), QString());
        PluginFile file;
        file.name = QStringLiteral("Clock");
        QVERIFY(!pluginsettings::write(page.theme, file));
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void pluginFileWrittenAndRemoved()
    {
        Page page;
        PluginFile file;
        // The quoted name is written unquoted, both in the file name (Clock.plg) and on the file's
        // first line.
        file.name = QStringLiteral("\"Clock\"");
        file.page = PluginFile::AllPages;
        file.top = 40;
        QVERIFY(pluginsettings::write(page.theme, file));
        const QString path = page.theme + QStringLiteral("/Plugins/Clock.plg");
        QCOMPARE(page.bytes(path), test::utf16("Clock\n-1 0 0 999 40\nNone"));
        QCOMPARE(pluginsettings::read(page.theme, QStringLiteral("Clock"))->top, 40);
        // Page 0 is not a valid page, so writing fails.
        file.page = 0;
        QVERIFY(!pluginsettings::write(page.theme, file));
        QVERIFY(pluginsettings::remove(page.theme, QStringLiteral("Clock")));
        QVERIFY(!QFile::exists(path));
        // Removing a file that is already gone still reports success.
        QVERIFY(pluginsettings::remove(page.theme, QStringLiteral("Clock")));
    }
};

// The test class is declared in this .cpp, so the moc output included after the macro supplies its
// meta-object code.
KYR_TEST_MAIN_CORE(ListsModelTest)
#include "tst_lists_model.moc"
