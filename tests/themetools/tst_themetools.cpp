// kyr check-theme on a small fixture theme broken one way at a time, on packages and on the shipped default
// themes; kyr theme-sheet's pixels on the fixture.
#include "common/config/TaskbarConfig.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/themes/PackageBytes.h"
#include "themes/PackageCreator.h"
#include "themes/ThemeDefinition.h"
#include "tools/kyr/ThemeCommands.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

using namespace kyr;

namespace {

// The three colours differ, so sheetShowsEveryPageAndLayer can tell the desk background, the page
// link picture and the overlay picture apart by a single pixel's exact value.
const QColor DeskColour(20, 40, 60);
const QColor LinkColour(220, 30, 30);
const QColor OverlayColour(30, 30, 220);
// Slot n of page 1 lives in Desk/n.xlk, which is why every expected message about SlotText names
// Desk/2.xlk.
constexpr int SlotLink = 1;    // a custom image that links to page 2 and shows VPage2.png
constexpr int SlotText = 2;    // a caption that links to page 2
constexpr int SlotOverlay = 3; // overlay image 1, on layer 1 only

// Outcome of one in-process tool call: the exit code, standard output split into its non-empty
// lines, and standard error kept whole.
struct Run
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Calls the command functions directly with string-backed streams instead of starting a process;
// sheet picks theme-sheet over check-theme. Both streams are flushed before the strings are read,
// since QTextStream buffers its writes. Splitting with SkipEmptyParts turns a silent run into an
// empty list, which is what the passing tests compare against.
Run run(bool sheet, const QStringList &arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    Run result;
    result.exitCode = sheet ? runThemeSheet(arguments, outStream, errStream)
                            : runCheckTheme(arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    result.lines = out.split(u'\n', Qt::SkipEmptyParts);
    result.errors = err;
    return result;
}

Run check(const QStringList &arguments)
{
    return run(false, arguments);
}

// One-colour RGB32 pictures, so any pixel inside a drawn picture identifies which picture it is.
QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A theme of two pages and a taskbar, written through the programs' own writers:
//   olm.def            "taskbar.png" / "Desk.png"
//   Desk.png, Desk.pdx page 1: slot 1 custom image "virtual page 2" at (10,10), slot 2 caption "Hello" at
//                      (60,10) linking to page 2, slot 3 overlay image 1 at (0,100), layer 1 only
//   Desk/Images        VPage2.png (red 40x40), OImage1.png (blue 240x60)
//   Desk/VPage2.pdx    page 2: slot 1 caption "Back" linking to page 1
//   taskbar.png, taskbar.ptx, taskbar/start.png, taskbar/start_alt.png: the start element alone
class Fixture
{
public:
    // m_root is built from m_dir in the initializer list, which works only because m_dir is
    // declared before m_root. The folders are made first because QImage::save does not create
    // missing folders.
    Fixture() : m_root(m_dir.filePath(QStringLiteral("Fixture")))
    {
        QDir().mkpath(m_root + QStringLiteral("/Desk/Images"));
        QDir().mkpath(m_root + QStringLiteral("/Desk/VPage2"));
        QDir().mkpath(m_root + QStringLiteral("/taskbar"));
        QVERIFY(writeThemeDefinition(m_root, {QStringLiteral("taskbar.png"), QStringLiteral("Desk.png")}));
        picture(QStringLiteral("Desk.png"), solid(240, 320, DeskColour));
        picture(QStringLiteral("Desk/Images/VPage2.png"), solid(40, 40, LinkColour));
        picture(QStringLiteral("Desk/Images/OImage1.png"), solid(240, 60, OverlayColour));

        // Each rectangle's four numbers fit a top, left, right, bottom reading: slot 1 spans x and
        // y 10 to 50, the 40x40 of VPage2.png; slot 2 spans x 60 to 120 and y 10 to 30; slot 3
        // spans y 100 to 160 across the full 240 width, the 240x60 of OImage1.png.
        m_page1.slotTable.set(SlotLink, {10, 10, 50, 50}, SlotKindCustomImage);
        m_page1.slotTable.set(SlotText, {10, 60, 120, 30}, SlotKindText);
        m_page1.slotTable.set(SlotOverlay, {100, 0, 240, 160}, SlotKindOverlay);
        // Desk.pdx is written here, and rewritten by writePage1 whenever a breaker edits m_page1's
        // slot table.
        writePage1();
        // The link slot has no caption; the picture it shows is looked up from its target page, as
        // the first broken row's message lists Desk/Images/VPage2.png and Desk/VPage2.png.
        slot(SlotLink, text(QString(), QStringLiteral("virtual page 2")));
        slot(SlotText, text(QStringLiteral("Hello"), QStringLiteral("virtual page 2")));
        SlotRecord overlay = text(QString(), QStringLiteral("overlay image 1"));
        // Layer 1 only: the sheet shows the overlay colour at this spot on page 1's layer 1 cell
        // and the desk colour at the same point on layer 0.
        overlay.layer = 1;
        slot(SlotOverlay, overlay);

        // Page 2 has its own layout, Desk/VPage2.pdx, and keeps its slot files in the Desk/VPage2
        // folder; its one caption links back, so every link in the theme reaches a page that
        // exists.
        PageLayout page2;
        page2.slotTable.set(1, {10, 10, 100, 30}, SlotKindText);
        QVERIFY(writePageLayout(path(QStringLiteral("Desk/VPage2.pdx")), page2));
        QVERIFY(writeSlotFile(path(QStringLiteral("Desk/VPage2/1.xlk")),
                              text(QStringLiteral("Back"), QStringLiteral("virtual page 1"))));

        // Only the Start element is placed, so the checker needs start.png and start_alt.png and
        // no other element pictures; removing start_alt.png is reported as a missing picture of a
        // placed element.
        picture(QStringLiteral("taskbar.png"), solid(240, 26, Qt::black));
        picture(QStringLiteral("taskbar/start.png"), solid(26, 26, Qt::white));
        picture(QStringLiteral("taskbar/start_alt.png"), solid(26, 26, Qt::gray));
        TaskbarLayout bar;
        bar.rect(TaskbarElement::Start) = {0, 0, 26, 26};
        QVERIFY(bar.write(path(QStringLiteral("taskbar.ptx"))));
    }

    const QString &root() const { return m_root; }
    QString path(const QString &relative) const { return m_root + u'/' + relative; }
    PageLayout &page1() { return m_page1; }
    void writePage1() { QVERIFY(writePageLayout(path(QStringLiteral("Desk.pdx")), m_page1)); }

    // Builds a slot record with white text, inside the 0 to 255 colour range, and every other
    // field at its default, so the intact fixture raises no problem.
    static SlotRecord text(const QString &caption, const QString &target)
    {
        SlotRecord record;
        record.caption = caption;
        record.target = target;
        record.color = ColorTriple{255, 255, 255};
        return record;
    }
    // Writes slot n of page 1; breakers call it after changing one field of record(n).
    void slot(int n, const SlotRecord &record)
    {
        QVERIFY(writeSlotFile(slotFilePath(path("Desk"), n), record));
    }
    SlotRecord record(int n) const { return *readSlotFile(slotFilePath(path("Desk"), n)); }
    void picture(const QString &relative, const QImage &image) { QVERIFY(image.save(path(relative), "PNG")); }
    void remove(const QString &relative) { QVERIFY(QFile::remove(path(relative))); }
    // Keeps the first lines of a text file (UTF-16LE, LF line ends).
    void cut(const QString &relative, int lines)
    {
        // The file is read as raw bytes and reinterpreted as 16-bit units, dropping an odd last
        // byte. Worked numbers from the rows below: keeping 90 lines of Desk/VPage2.pdx leaves 360
        // of 400 numbers, four per line, and keeping 6 lines of taskbar.ptx leaves 48 of 96, eight
        // per line.
        const QByteArray bytes = test::readFile(path(relative));
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        const QString kept = text.split(u'\n').mid(0, lines).join(u'\n');
        // Written back as two bytes per 16-bit unit of the kept text.
        QVERIFY(test::writeFile(path(relative),
                                QByteArray(reinterpret_cast<const char *>(kept.utf16()), kept.size() * 2)));
    }

private:
    // Owns the folder that holds the fixture; QTemporaryDir removes it when the fixture is
    // destroyed, so each test works on fresh files.
    QTemporaryDir m_dir;
    QString m_root;
    // In-memory copy of page 1's layout, so a breaker can change one slot's kind or edges and
    // rewrite Desk.pdx without rebuilding the others.
    PageLayout m_page1;
};

using Breaker = void (*)(Fixture &);

} // namespace

// Registers the function pointer type so QTest::addColumn<Breaker> and QFETCH can carry it; the
// capture-free lambdas in the data rows convert to it.
Q_DECLARE_METATYPE(Breaker)

class ThemeToolsTest : public QObject
{
    Q_OBJECT

private slots:
    // The fixture as built must give no output and exit code 0; every broken row relies on this,
    // since each then shows only the problem its breaker adds.
    void intactThemePasses()
    {
        Fixture theme;
        const Run result = check({theme.root()});
        QCOMPARE(result.lines, QStringList());
        QCOMPARE(result.exitCode, 0);
    }

    void brokenThemes_data()
    {
        // Each row names one breaker, applied to a fresh fixture, and the exact lines check-theme
        // must print; an empty list means the change must still pass.
        QTest::addColumn<Breaker>("breakIt");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("page link picture missing") << Breaker([](Fixture &t) {
            t.remove("Desk/Images/VPage2.png");
        }) << QStringList{"Desk/1.xlk: no picture: none of Desk/Images/VPage2.png, Desk/VPage2.png is there"};
        QTest::newRow("link to a missing page") << Breaker([](Fixture &t) {
            SlotRecord record = t.record(SlotText);
            record.target = "virtual page 7";
            t.slot(SlotText, record);
        }) << QStringList{"Desk/2.xlk: links to page 7, which does not exist"};
        QTest::newRow("slot file missing") << Breaker([](Fixture &t) { t.remove("Desk/2.xlk"); })
                                           << QStringList{"Desk/2.xlk: cannot be read"};
        // Red 300 breaks the 0 to 255 range; the message's allowance for red -1 is not exercised
        // by any row.
        QTest::newRow("colour out of range") << Breaker([](Fixture &t) {
            SlotRecord record = t.record(SlotText);
            record.color = ColorTriple{300, 0, 0};
            t.slot(SlotText, record);
        }) << QStringList{"Desk/2.xlk: colour 300 0 0 is out of range (0 to 255 each, or red -1)"};
        QTest::newRow("layer out of range") << Breaker([](Fixture &t) {
            SlotRecord record = t.record(SlotText);
            record.layer = 250;
            t.slot(SlotText, record);
        }) << QStringList{"Desk/2.xlk: layer 250 is out of range (0 to 199)"};
        QTest::newRow("attribute out of range") << Breaker([](Fixture &t) {
            SlotRecord record = t.record(SlotText);
            record.attribute = 2;
            t.slot(SlotText, record);
        }) << QStringList{"Desk/2.xlk: attribute 2 is out of range (0, 1 or 3, plus 100 when locked)"};
        // Kind 4 is outside the accepted set 1, 2, 3, 7 and 9; the message names the layout file
        // rather than the slot file, because the kind is stored in Desk.pdx.
        QTest::newRow("unknown slot kind") << Breaker([](Fixture &t) {
            t.page1().slotTable.setKind(SlotText, 4);
            t.writePage1();
        }) << QStringList{"Desk.pdx: slot 2 has kind 4, not 1, 2, 3, 7 or 9"};
        // Edges x 600 to 660 lie past the width of both screens the checker tries by default,
        // 240x320 and 480x640.
        QTest::newRow("slot outside every screen") << Breaker([](Fixture &t) {
            t.page1().slotTable.setEdges(SlotText, {10, 600, 660, 30});
            t.writePage1();
        }) << QStringList{"Desk/2.xlk: lies outside the screen (240x320, 480x640)"};
        // The caption moves to x 20 to 80, y 110 to 130, wholly inside the overlay's x 0 to 240, y
        // 100 to 160, and onto layer 1, the overlay's only layer, so no part of it shows on any
        // layer.
        QTest::newRow("hidden behind an overlay on its only layer") << Breaker([](Fixture &t) {
            t.page1().slotTable.setEdges(SlotText, {110, 20, 80, 130});
            t.writePage1();
            SlotRecord record = t.record(SlotText);
            record.layer = 1;
            t.slot(SlotText, record);
        }) << QStringList{"Desk/2.xlk: hidden behind overlay slot 3 on every layer it shows on"};
        // Same position, but the record keeps the layer text() left it with; the empty expected
        // output shows it counts as visible on a layer the overlay is absent from.
        QTest::newRow("under an overlay on one layer only is fine") << Breaker([](Fixture &t) {
            t.page1().slotTable.setEdges(SlotText, {110, 20, 80, 130});
            t.writePage1();
        }) << QStringList{};
        QTest::newRow("short layout") << Breaker([](Fixture &t) { t.cut("Desk/VPage2.pdx", 90); })
                                      << QStringList{"Desk/VPage2.pdx: short: 360 of 400 numbers"};
        // A leading parent step and one inside the path are both refused; olm.def lines count from
        // 1, with the taskbar picture first.
        QTest::newRow("olm.def line 1 not a plain name") << Breaker([](Fixture &t) {
            QVERIFY(writeThemeDefinition(t.root(), {"../taskbar.png", "Desk.png"}));
        }) << QStringList{"olm.def: line 1 \"../taskbar.png\" is not one plain file name"};
        QTest::newRow("olm.def line 2 not a plain name") << Breaker([](Fixture &t) {
            QVERIFY(writeThemeDefinition(t.root(), {"taskbar.png", "Desk/../Desk.png"}));
        }) << QStringList{"olm.def: line 2 \"Desk/../Desk.png\" is not one plain file name"};
        QTest::newRow("desktop picture missing")
            << Breaker([](Fixture &t) { t.remove("Desk.png"); })
            << QStringList{"olm.def: the desktop picture \"Desk.png\" is missing"};
        // A file that exists but is not a picture is reported apart from a missing one, and the
        // message names the picture file itself.
        QTest::newRow("desktop picture does not load")
            << Breaker([](Fixture &t) { QVERIFY(test::writeFile(t.path("Desk.png"), "not a picture")); })
            << QStringList{"Desk.png: does not load as a picture"};
        QTest::newRow("taskbar picture missing")
            << Breaker([](Fixture &t) { t.remove("taskbar.png"); })
            << QStringList{"olm.def: the taskbar picture \"taskbar.png\" is missing"};
        QTest::newRow("pressed element picture missing")
            << Breaker([](Fixture &t) { t.remove("taskbar/start_alt.png"); })
            << QStringList{"taskbar/start_alt.png: missing: a placed taskbar element shows it"};
        QTest::newRow("taskbar layout short") << Breaker([](Fixture &t) { t.cut("taskbar.ptx", 6); })
                                              << QStringList{"taskbar.ptx: short: 48 of 96 numbers"};
        // Picture lookups ignore case: renaming both pictures to other cases must leave the check
        // silent.
        QTest::newRow("names found ignoring case") << Breaker([](Fixture &t) {
            QVERIFY(QFile::rename(t.path("Desk/Images/VPage2.png"), t.path("Desk/Images/vpage2.PNG")));
            QVERIFY(QFile::rename(t.path("taskbar/start.png"), t.path("taskbar/START.png")));
        }) << QStringList{};
    }

    void brokenThemes()
    {
        QFETCH(Breaker, breakIt);
        QFETCH(QStringList, lines);
        Fixture theme;
        breakIt(theme);
        const Run result = check({theme.root()});
        QCOMPARE(result.lines, lines);
        // Exit code 1 whenever any line is printed, 0 when none is.
        QCOMPARE(result.exitCode, lines.isEmpty() ? 0 : 1);
    }

    void jsonListsTheSameProblems()
    {
        Fixture theme;
        theme.remove("Desk/2.xlk");
        // --json prints one line holding the whole report. toBool(true) makes a missing "ok" key
        // read as true, so the comparison with false fails unless the key is present and false.
        const Run result = check({theme.root(), "--json"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.lines.size(), 1);
        const QJsonObject report = QJsonDocument::fromJson(result.lines.first().toUtf8()).object();
        QCOMPARE(report.value("ok").toBool(true), false);
        const QJsonArray problems = report.value("problems").toArray();
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).toObject().value("file").toString(), "Desk/2.xlk");
        QCOMPARE(problems.at(0).toObject().value("reason").toString(), "cannot be read");
    }

    void packages()
    {
        Fixture theme;
        QTemporaryDir dir;
        // The package made from the intact fixture must pass silently, so check-theme reads
        // packages as well as folders.
        const CreateResult created = createPackage(theme.root(), dir.path(), {});
        QVERIFY(created.status == CreateStatus::Ok);
        const QString good = created.packagePath;
        QCOMPARE(check({good}).lines.join(u'\n'), QString());
        QCOMPARE(check({good}).exitCode, 0);

        // The fixture's files plus an entry that would climb out of the destination.
        QByteArray entries;
        // The "\x7f" and "Desk" literals are kept apart because a hex escape goes on through
        // following hex digits, and D and e are hex digits; joined they would not give the same
        // bytes. Lines starting with \x7f get a file table line but no data entry in the loop
        // below.
        QList<QByteArray> lines{"olm.def",
                                "Desk.png",
                                "Desk.pdx",
                                "\x7f"
                                "Desk",
                                "Desk\\1.xlk",
                                "Desk\\2.xlk"};
        // Backslashes in entry names become slashes only to find the fixture's file on disk; the
        // entry keeps its backslash form.
        for (const QByteArray &line : lines) {
            if (!line.startsWith('\x7f'))
                entries += test::entry(
                    line, test::readFile(theme.path(QString::fromLatin1(line).replace('\\', '/'))));
        }
        // The extra entry's name steps up to the parent folder; it is listed in the file table
        // like the others.
        entries += test::entry("..\\evil", "x");
        const QString hostile = dir.filePath("hostile.olm");
        QVERIFY(test::writeFile(
            hostile,
            test::packageBytes(entries, test::table("Fixture", lines + QList<QByteArray>{"..\\evil"}))));
        // The check must refuse the entry by name, exit with 1 and leave no file named evil beside
        // the package.
        const Run refused = check({hostile});
        QVERIFY2(refused.lines.contains("hostile.olm: Error: ..\\evil Unsafe Name"),
                 qPrintable(refused.lines.join('\n')));
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(!QFileInfo::exists(dir.filePath("evil")));

        // Bytes that are not a package give two lines, in this order: the missing file table, then
        // the overall verdict.
        const QString junk = dir.filePath("junk.olm");
        QVERIFY(test::writeFile(junk, "not a package"));
        QCOMPARE(check({junk}).lines,
                 (QStringList{"junk.olm: Error: filetable.tbl Not Found",
                              "junk.olm: not a theme package (Error: Invalid OLM File)"}));
        QCOMPARE(check({junk}).exitCode, 1);
    }

    void commandLine_data()
    {
        // Usage mistakes exit with 2; a well-formed call naming a theme that is not there exits
        // with 1.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no theme") << QStringList{} << 2;
        QTest::newRow("two themes") << QStringList{"a", "b"} << 2;
        QTest::newRow("bad screen") << QStringList{"a", "--screen", "wide"} << 2;
        QTest::newRow("screen without value") << QStringList{"a", "--screen"} << 2;
        QTest::newRow("unknown option") << QStringList{"a", "--fast"} << 2;
        QTest::newRow("nothing there") << QStringList{"/nonexistent/theme"} << 1;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QCOMPARE(check(arguments).exitCode, exitCode);
    }

    void oneScreenNamesWhatItCannotShow()
    {
        Fixture theme;
        // Edges x 300 to 360 fit the 480x640 screen but not the 240x320 one. With no --screen the
        // slot passes, so fitting one default screen is enough; naming 240x320 alone turns it into
        // a problem that lists only that screen.
        theme.page1().slotTable.setEdges(SlotText, {10, 300, 360, 30});
        theme.writePage1();
        QCOMPARE(check({theme.root()}).lines, QStringList());
        QCOMPARE(check({theme.root(), "--screen", "240x320"}).lines,
                 QStringList{"Desk/2.xlk: lies outside the screen (240x320)"});
    }

    void defaultThemesPass_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("240") << "Default240";
        QTest::newRow("480") << "Default480";
    }

    void defaultThemesPass()
    {
        QFETCH(QString, theme);
        // The path is built from KYR_SOURCE_DIR, which the test environment has to set for the
        // shipped themes to be found.
        const Run result = check({qEnvironmentVariable("KYR_SOURCE_DIR") + "/data/Themes/" + theme});
        QCOMPARE(result.lines, QStringList());
        QCOMPARE(result.exitCode, 0);
    }

    void sheetShowsEveryPageAndLayer()
    {
        Fixture theme;
        QTemporaryDir dir;
        const QString output = dir.filePath("sheet.png");
        const Run result = run(true, {theme.root(), "--output", output});
        QCOMPARE(result.exitCode, 0);
        const QImage sheet(output);
        // Page 1 on layers 0 and 1 side by side, page 2 below: cells of 240x320 under 20-pixel labels, 8
        // apart.
        QCOMPARE(sheet.size(), QSize(8 + 2 * (240 + 8), 8 + 2 * (20 + 320 + 8)));
        // Worked layout: width 8 + 2 × 248 = 504 and height 8 + 2 × 348 = 704. Cells start below
        // their 20-pixel labels, so page 1 layer 0 starts at (8, 28), layer 1 at x 8 + 240 + 8 =
        // 256, and page 2 at y 28 + 320 + 8 + 20 = 376.
        const QPoint page1Layer0(8, 28);
        const QPoint page1Layer1(256, 28);
        const QPoint page2(8, 376);
        const auto at = [&](QPoint cell, int x, int y) {
            return sheet.pixelColor(cell + QPoint(x, y)).rgb();
        };
        // (20,20) lies in slot 1's 10 to 50 square on both layers, while (200,130) lies in the
        // overlay's band and shows desk colour on layer 0 but overlay colour on layer 1.
        QCOMPARE(at(page1Layer0, 20, 20), LinkColour.rgb());
        QCOMPARE(at(page1Layer0, 200, 130), DeskColour.rgb());
        QCOMPARE(at(page1Layer1, 200, 130), OverlayColour.rgb());
        QCOMPARE(at(page1Layer1, 20, 20), LinkColour.rgb());
        QCOMPARE(at(page1Layer0, 45, 45), LinkColour.rgb());
        // Page 2's only slot is a caption at y 10 to 30, so (45,45) and (200,130) show bare desk
        // there.
        QCOMPARE(at(page2, 45, 45), DeskColour.rgb());
        QCOMPARE(at(page2, 200, 130), DeskColour.rgb());
        // Each label has ink on the sheet's colour; the gap between the cells has none.
        bool labelInk = false;
        // Scans x 8 to 119 and y 356 to 375, the label strip just above page 2's cell at y 376,
        // for any pixel with lightness above 128.
        for (int x = 8; x < 120 && !labelInk; ++x) {
            for (int y = 8; y < 28 && !labelInk; ++y)
                labelInk = sheet.pixelColor(page2.x() + x - 8, 348 + y).lightness() > 128;
        }
        QVERIFY(labelInk);
        // (252, 200) falls in the 8-pixel gap between the two columns, x 248 to 255, and must
        // match the sheet's corner at (2, 2).
        QCOMPARE(sheet.pixelColor(252, 200).rgb(), sheet.pixelColor(2, 2).rgb());
    }

    void sheetErrors()
    {
        QTemporaryDir dir;
        // Missing --output is a usage error, exit 2. An empty folder is no theme: exit 1 and no
        // sheet file written. A valid theme with an output folder that does not exist also exits
        // with 1.
        QCOMPARE(run(true, {dir.path()}).exitCode, 2); // no --output
        const Run missing = run(true, {dir.path(), "--output", dir.filePath("s.png")});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(!QFileInfo::exists(dir.filePath("s.png")));
        Fixture theme;
        QCOMPARE(run(true, {theme.root(), "--output", dir.filePath("no/such/folder/s.png")}).exitCode, 1);
    }
};

KYR_TEST_MAIN(ThemeToolsTest)
#include "tst_themetools.moc"
