/*
 * Tests the taskbar's configuration files and model functions without a running bar. Covered are
 * the layout file's fixed table of numbers, the theme line in the per-width image setting, the
 * start menu and calibration files, the hit test, picture names, action file lookup and parsing,
 * launch planning and the program bar picture. Each slot writes its input into a TempDataRoot or
 * builds it in memory, calls one reader or function, and compares the result. numberedLayout
 * supplies a layout in which every number is different, shared by the table, round-trip and
 * short-file tests.
 */
#include "common/Shortcut.h"
#include "common/TextWriter.h"
#include "common/config/TaskbarConfig.h"
#include "taskbar/model/ActionFile.h"
#include "taskbar/model/LaunchPlan.h"
#include "taskbar/model/ProgramBar.h"
#include "taskbar/model/TaskbarElements.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;

namespace {

// A layout whose every number differs, so that a value written to the wrong place shows.
TaskbarLayout numberedLayout()
{
    TaskbarLayout layout;
    // Counts up from 1 across the whole layout, so each field gets a value that no other field
    // has.
    int next = 1;
    // A braced initialiser evaluates its items left to right, so the first entry of elements gets
    // {1, 2, 3, 4}, the next {5, 6, 7, 8}, and so on.
    for (TaskbarRect &rect : layout.elements)
        rect = TaskbarRect{next++, next++, next++, next++};
    // Caption first, then clock, each taking eleven numbers: position, width, three for the font
    // and three for the colour.
    for (TaskbarTextField *field : {&layout.caption, &layout.clock}) {
        field->left = next++;
        field->top = next++;
        field->width = next++;
        field->font = FontTriple{next++, next++, next++};
        field->colour = ColorTriple{next++, next++, next++};
    }
    layout.clockShowsDate = next++;
    layout.clockAlignment = next++;
    layout.menuFont = FontTriple{next++, next++, next++};
    // The four menu colours take the last twelve numbers, in this order.
    for (ColorTriple *colour :
         {&layout.menuText, &layout.menuSelection, &layout.menuSelectedText, &layout.menuBackground})
        *colour = ColorTriple{next++, next++, next++};
    return layout;
}

} // namespace

class TaskbarConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // The numbers land where the file's table puts them: spot checks over every line.
    void layoutTable_data()
    {
        // Line and column are 1-based positions in the written text, the way a person counts them
        // in the file.
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::newRow("start bottom") << 1 << 1 << "start.bottom";
        QTest::newRow("caption weight") << 1 << 8 << "caption.weight";
        QTest::newRow("close right") << 2 << 7 << "close.right";
        QTest::newRow("custom1 left") << 3 << 6 << "custom1.left";
        QTest::newRow("caption height") << 4 << 2 << "caption.height";
        QTest::newRow("custom2 left") << 5 << 6 << "custom2.left";
        QTest::newRow("todaybar top") << 6 << 8 << "todaybar.top";
        QTest::newRow("clock width") << 7 << 8 << "clock.width";
        QTest::newRow("clock alignment") << 8 << 6 << "clock.alignment";
        QTest::newRow("menu background green") << 9 << 7 << "menu.background.green";
        QTest::newRow("menu background blue") << 10 << 8 << "menu.background.blue";
        QTest::newRow("volume left") << 11 << 2 << "volume.left";
        QTest::newRow("wireless bottom") << 12 << 8 << "wireless.bottom";
    }

    void layoutTable()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, field);
        // Because every value is unique, a field written to the wrong line or column would compare
        // unequal here.
        const TaskbarLayout layout = numberedLayout();
        const QHash<QString, int> values{
            {"start.bottom", layout.rect(TaskbarElement::Start).bottom},
            {"caption.weight", layout.caption.font.weight},
            {"close.right", layout.rect(TaskbarElement::Close).right},
            {"custom1.left", layout.rect(TaskbarElement::Custom1).left},
            {"caption.height", layout.caption.font.height},
            {"custom2.left", layout.rect(TaskbarElement::Custom2).left},
            {"todaybar.top", layout.rect(TaskbarElement::Todaybar).top},
            {"clock.width", layout.clock.width},
            {"clock.alignment", layout.clockAlignment},
            {"menu.background.green", layout.menuBackground.green},
            {"menu.background.blue", layout.menuBackground.blue},
            {"volume.left", layout.rect(TaskbarElement::Volume).left},
            {"wireless.bottom", layout.rect(TaskbarElement::Wireless).bottom},
        };
        const QStringList lines = layout.text().split(u'\n');
        // Splitting on the line feed leaves one empty piece after the last line's own line feed.
        QCOMPARE(lines.size(), TaskbarLayout::Lines + 1); // the last line ends with its line feed
        // Converts the 1-based line and column of the data row to list indices.
        const QStringList numbers = lines.at(line - 1).split(u' ');
        QCOMPARE(numbers.size(), TaskbarLayout::NumbersPerLine);
        QCOMPARE(numbers.at(column - 1).toInt(), values.value(field));
    }

    // Golden bytes both ways: the reserved numbers are written as 0 and ignored on reading.
    void layoutGoldenBytes()
    {
        test::TempDataRoot root;
        const char *golden = "25 27 51 25 54 80 5 700\n"
                             "1 1 215 1 1 25 239 25\n"
                             "0 0 0 0 0 0 0 0\n"
                             "0 12 0 0 0 0 0 0\n"
                             "0 0 0 0 7 0 255 255\n"
                             "0 0 0 0 8 9 255 0\n"
                             "136 -3 5 0 12 0 400 50\n"
                             "0 0 255 255 255 1 0 0\n"
                             "34 38 70 12 0 400 247 0\n"
                             "98 120 238 255 255 255 246 252\n"
                             "1 189 213 25 0 0 0 0\n"
                             "0 0 0 0 0 0 0 0\n";
        // The file is written as UTF-16 bytes, the same form that write produces, as the later
        // byte comparison shows.
        QVERIFY(root.writeBytes("theme.ptx", test::utf16(golden)));
        const TaskbarLayout layout = TaskbarLayout::read(root.filePath("theme.ptx"));
        QCOMPARE(layout.rect(TaskbarElement::Start), (TaskbarRect{1, 1, 25, 25}));
        QCOMPARE(layout.rect(TaskbarElement::Close), (TaskbarRect{215, 1, 239, 25}));
        QCOMPARE(layout.rect(TaskbarElement::Volume), (TaskbarRect{189, 1, 213, 25}));
        QCOMPARE(layout.caption,
                 (TaskbarTextField{54, 5, 80, FontTriple{12, 0, 700}, ColorTriple{255, 255, 255}}));
        QCOMPARE(layout.clock,
                 (TaskbarTextField{136, 5, 50, FontTriple{12, 0, 400}, ColorTriple{255, 255, 255}}));
        QCOMPARE(layout.clockAlignment, 1);
        QCOMPARE(layout.menuBackground, (ColorTriple{246, 247, 252}));
        QVERIFY(layout.write(root.filePath("again.ptx")));
        // The reserved 7, 8, 9 and -3 come back as 0.
        QByteArray expected(golden);
        // The reserved places hold 7, 8, 9 and -3 in the golden text. Writing puts 0 there, so the
        // expected bytes are the golden ones with those numbers zeroed.
        expected.replace("0 0 0 0 7 0", "0 0 0 0 0 0")
            .replace("0 0 0 0 8 9", "0 0 0 0 0 0")
            .replace("136 -3", "136 0");
        expected = test::utf16(expected.constData());
        QCOMPARE(root.readBytes("again.ptx"), expected);
        // Reading the rewritten file gives back the same layout, so the reserved numbers never
        // reached any field.
        QCOMPARE(TaskbarLayout::read(root.filePath("again.ptx")), layout);
    }

    void layoutRoundTrip()
    {
        test::TempDataRoot root;
        // With all numbers distinct, two fields swapped between write and read would break this
        // comparison.
        const TaskbarLayout layout = numberedLayout();
        QVERIFY(layout.write(root.filePath("t.ptx")));
        QCOMPARE(TaskbarLayout::read(root.filePath("t.ptx")), layout);
    }

    // A missing file gives the defaults; a short one sets what it reaches and keeps the rest.
    void layoutShortFile()
    {
        test::TempDataRoot root;
        // A missing file gives a default-constructed layout.
        const TaskbarLayout defaults = TaskbarLayout::read(root.filePath("missing.ptx"));
        QCOMPARE(defaults, TaskbarLayout{});
        // Defaults are not all zero: the menu font and selection colour have their own starting
        // values.
        QCOMPARE(defaults.menuFont, (FontTriple{12, 0, 500}));
        QCOMPARE(defaults.menuSelection, (ColorTriple{0, 0, 255}));
        QCOMPARE(defaults.caption.colour, (ColorTriple{0, 0, 0}));

        const QStringList full = numberedLayout().text().split(u'\n');
        // Keeps only the first six lines of the numbered text and ends the last with a line feed.
        QVERIFY(root.writeUtf16("six.ptx", full.mid(0, 6).join(u'\n') + u'\n'));
        const TaskbarLayout six = TaskbarLayout::read(root.filePath("six.ptx"));
        const TaskbarLayout numbered = numberedLayout();
        QCOMPARE(six.rect(TaskbarElement::Start), numbered.rect(TaskbarElement::Start));
        QCOMPARE(six.rect(TaskbarElement::Clipboard), numbered.rect(TaskbarElement::Clipboard));
        QCOMPARE(six.rect(TaskbarElement::Todaybar).top, numbered.rect(TaskbarElement::Todaybar).top);
        QCOMPARE(six.rect(TaskbarElement::Todaybar).left, 0);
        QCOMPARE(six.clock, TaskbarTextField{});
        QCOMPARE(six.rect(TaskbarElement::Volume), TaskbarRect{});
        QCOMPARE(six.menuFont, defaults.menuFont);

        // A number cut off in the middle of a line stops the reading there.
        QVERIFY(root.writeUtf16("broken.ptx", QStringLiteral("5 6 7 x 9")));
        const TaskbarLayout broken = TaskbarLayout::read(root.filePath("broken.ptx"));
        QCOMPARE(broken.rect(TaskbarElement::Start).bottom, 5);
        QCOMPARE(broken.rect(TaskbarElement::Taskman), (TaskbarRect{6, 0, 7, 0}));
        QCOMPARE(broken.caption.left, 0);
    }

    void taskbarTheme_data()
    {
        QTest::addColumn<QString>("line");
        // An empty expected list means fromLine must return no theme at all.
        QTest::addColumn<QStringList>("expected"); // bar image, extension, theme folder; empty: none
        // "%s" becomes the data root, and the theme folder is the bar image's path without its
        // extension.
        QTest::newRow("%s is the data root")
            << "%sThemes/Blue/taskbar.bmp"
            << QStringList{"<root>Themes/Blue/taskbar.bmp", ".bmp", "<root>Themes/Blue/taskbar"};
        // Back slashes become forward slashes in every derived path.
        QTest::newRow("back slashes")
            << "%sThemes\\Blue\\taskbar.png"
            << QStringList{"<root>Themes/Blue/taskbar.png", ".png", "<root>Themes/Blue/taskbar"};
        // A GIF or JPEG bar gives an empty extension, so element pictures are looked up with no
        // ending.
        QTest::newRow("gif: no extension for the elements")
            << "/t/bar.gif" << QStringList{"/t/bar.gif", "", "/t/bar"};
        // Only the last dot of the file name counts. A dotted folder name stays whole.
        QTest::newRow("only the ending counts")
            << "/t/x.bmp.d/bar.png" << QStringList{"/t/x.bmp.d/bar.png", ".png", "/t/x.bmp.d/bar"};
        QTest::newRow("jpeg leaves no dot behind")
            << "/t/bar.jpeg" << QStringList{"/t/bar.jpeg", "", "/t/bar"};
        // Only "%s" is replaced. Any other percent sequence is kept as literal text.
        QTest::newRow("other conversions are text")
            << "/t/100% Blue/%d%n.png" << QStringList{"/t/100% Blue/%d%n.png", ".png", "/t/100% Blue/%d%n"};
        QTest::newRow("Disabled") << "Disabled" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        // A line this long gives no theme, like Disabled and an empty line.
        QTest::newRow("too long") << "%s" + QString(258, u'a') + ".png" << QStringList{};
    }

    void taskbarTheme()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // The real root replaces the "<root>" placeholder in the expected strings before they are
        // compared.
        const QString root = QStringLiteral("/data/");
        const std::optional<TaskbarTheme> theme = TaskbarTheme::fromLine(line, root);
        QCOMPARE(theme.has_value(), !expected.isEmpty());
        if (!theme)
            return;
        expected.replaceInStrings(QStringLiteral("<root>"), root);
        QCOMPARE((QStringList{theme->barImage, theme->extension, theme->themeFolder}), expected);
        // The layout file sits next to the theme folder, with ".ptx" added to the folder path.
        QCOMPARE(theme->layoutFile(), expected.at(2) + ".ptx");
        // A picture path is folder, slash, name, then the extension. For GIF or JPEG that
        // extension is empty.
        QCOMPARE(theme->picture(u"start_alt"), expected.at(2) + "/start_alt" + expected.at(1));
    }

    // taskbar<width>.dat: the width names the file; the first line only; written without a line end.
    void imageSetting()
    {
        test::TempDataRoot root;
        // Only the first line is taken, so "more" on the second line is ignored.
        QVERIFY(root.writeUtf16("User/Config/taskbar240.dat", "%sThemes/Blue/taskbar.png\nmore"));
        const QString path240 = TaskbarImageSetting::filePath(root.path(), 240);
        QCOMPARE(TaskbarImageSetting::read(path240).line, "%sThemes/Blue/taskbar.png");
        // No file exists for width 320, so the line read is empty rather than a failure.
        QCOMPARE(TaskbarImageSetting::read(TaskbarImageSetting::filePath(root.path(), 320)).line, QString());
        QVERIFY((TaskbarImageSetting{"%sThemes/Red/taskbar.bmp"}).write(path240));
        // The written file holds the line alone, with no line feed after it.
        QCOMPARE(root.readBytes("User/Config/taskbar240.dat"), test::utf16("%sThemes/Red/taskbar.bmp"));
    }

    void startMenuAndCalibration()
    {
        test::TempDataRoot root;
        const QString startMenu = StartMenuSettings::filePath(root.path());
        // A missing start menu file reads as default-constructed settings.
        QCOMPARE(StartMenuSettings::read(startMenu), StartMenuSettings{});
        QVERIFY(root.writeUtf16("User/Config/startmenu.dat", "1 1 0 0 0 0 1\n"));
        const StartMenuSettings read = StartMenuSettings::read(startMenu);
        QVERIFY(read.shows(StartMenuSettings::StartItems) && read.shows(StartMenuSettings::Programs) &&
                read.shows(StartMenuSettings::Shutdown) && !read.shows(StartMenuSettings::Run));
        QVERIFY(read.write(startMenu));
        QCOMPARE(root.readBytes("User/Config/startmenu.dat"), test::utf16("1 1 0 0 0 0 1\n"));
        // Only two numbers are given, so the other five parts read as 0.
        QVERIFY(root.writeUtf16("User/Config/startmenu.dat", "2 1"));
        QCOMPARE(StartMenuSettings::read(startMenu).parts, (std::array<int, 7>{2, 1, 0, 0, 0, 0, 0}));
        // The first part is 2 here, and shows gives false for it. A value of 1 is what counted as
        // shown above.
        QVERIFY(!StartMenuSettings::read(startMenu).shows(StartMenuSettings::StartItems));

        const QString calibration = CalibrationSettings::filePath(root.path(), 240);
        // Calibration is optional: a missing file reads as empty.
        QVERIFY(!CalibrationSettings::read(calibration));
        QVERIFY((CalibrationSettings{12, -40}).write(calibration));
        // Two numbers, the second negative, with no line end.
        QCOMPARE(root.readBytes("User/Config/calibration240.dat"), test::utf16("12 -40"));
        QCOMPARE(CalibrationSettings::read(calibration), (CalibrationSettings{12, -40}));
        QVERIFY(CalibrationSettings::remove(calibration));
        QVERIFY(!CalibrationSettings::read(calibration));
        // Removing a file that is already gone still returns true, so a reset can be repeated.
        QVERIFY(CalibrationSettings::remove(calibration));
    }

    void hitTest()
    {
        TaskbarLayout layout;
        layout.rect(TaskbarElement::Start) = {0, 0, 24, 24};
        // Custom3 overlaps Start from x = 20 to 24. Where both match, elementAt returns Custom3.
        layout.rect(TaskbarElement::Custom3) = {20, 0, 30, 24}; // over the start button: it wins
        // Left equals right, so the rect has no width and is never hit.
        layout.rect(TaskbarElement::Close) = {215, 1, 215, 20}; // no width: absent
        // The clock is given by left and width: it covers x from 100, and 140 still counts as
        // inside.
        layout.clock = TaskbarTextField{100, 2, 40, {}, {}};
        QCOMPARE(elementAt(layout, 26, 0, 0), TaskbarElement::Start);
        // (24, 24) lies on the right and bottom edges of both rects, so edges are inclusive, and
        // Custom3 wins the overlap.
        QCOMPARE(elementAt(layout, 26, 24, 24), TaskbarElement::Custom3);
        QCOMPARE(elementAt(layout, 26, 19, 10), TaskbarElement::Start);
        QCOMPARE(elementAt(layout, 26, 215, 10), std::nullopt);
        // The clock reaches down to row 25, the last row of a bar 26 high. Row 26 is outside it.
        QCOMPARE(elementAt(layout, 26, 140, 25), TaskbarElement::Clock);
        QCOMPARE(elementAt(layout, 26, 140, 26), std::nullopt);
        // Just right of Custom3's right edge at 30 nothing is hit.
        QCOMPARE(elementAt(layout, 26, 31, 10), std::nullopt);
    }

    void pictureNames()
    {
        ElementLook look;
        // With no close mode set, the close element has no picture.
        QCOMPARE(pictureName(TaskbarElement::Close, look, false), QString());
        look.closeMode = CloseMode::Ok;
        // Pressed pictures take the "_alt" suffix after the base name.
        QCOMPARE(pictureName(TaskbarElement::Close, look, true), "ok_alt");
        look.closeMode = CloseMode::Close;
        QCOMPARE(pictureName(TaskbarElement::Close, look, false), "close");
        look.muted = true;
        // A muted volume uses the mute picture, not the volume one.
        QCOMPARE(pictureName(TaskbarElement::Volume, look, true), "mute_alt");
        // Network picks its picture from the connected flag.
        QCOMPARE(pictureName(TaskbarElement::Network, look, false), "netdisconnect");
        look.connected = true;
        QCOMPARE(pictureName(TaskbarElement::Network, look, true), "netconnect_alt");
        QCOMPARE(pictureName(TaskbarElement::Custom5, look, false), "custom5");
        // The clock is text only and has no picture name.
        QCOMPARE(pictureName(TaskbarElement::Clock, look, false), QString());
    }

    void actionFileNames()
    {
        // The per-width file comes before the general one, so it is tried first.
        QCOMPARE(actionFiles(TaskbarElement::Start, "/r/", 240, "/t/taskbar"),
                 (QStringList{"/r/User/Taskbar/start240.action", "/r/User/Taskbar/start.action"}));
        // The general file for the close element is named closetask rather than after the element.
        QCOMPARE(actionFiles(TaskbarElement::Close, "/r/", 480, "/t/taskbar").last(),
                 "/r/User/Taskbar/closetask.action");
        // Custom elements use only their theme folder, numbered from 0: custom1 is 0.action and
        // custom5 is 4.action.
        QCOMPARE(actionFiles(TaskbarElement::Custom1, "/r/", 240, "/t/taskbar"),
                 QStringList{"/t/taskbar/0.action"});
        QCOMPARE(actionFiles(TaskbarElement::Custom5, "/r/", 240, "/t/taskbar"),
                 QStringList{"/t/taskbar/4.action"});
    }

    void actionLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        // One pair of columns serves both kinds: x and y for a point, page and layer for a virtual
        // page.
        QTest::addColumn<int>("first");  // x or page
        QTest::addColumn<int>("second"); // y or layer
        using K = TaskbarAction::Kind;
        QTest::newRow("point") << "147,,,11" << int(K::Point) << 147 << 11;
        // ",,," marks a point even when no numbers stand around it. The numbers then read as 0.
        QTest::newRow("point without numbers") << ",,,x" << int(K::Point) << 0 << 0;
        // A ",,," anywhere in the line makes it a point ahead of the page words, and here both
        // numbers come out 0.
        QTest::newRow("point anywhere wins") << "Virtual Page 3,,,4" << int(K::Point) << 0 << 0;
        QTest::newRow("page and layer") << "Virtual Page 2,1" << int(K::VirtualPage) << 2 << 1;
        QTest::newRow("two-digit page") << "Virtual Page 12" << int(K::VirtualPage) << 12 << 0;
        QTest::newRow("letter case") << "VIRTUAL PAGE 3" << int(K::VirtualPage) << 3 << 0;
        // The page number takes at most two digits: "123" gives page 12.
        QTest::newRow("only two digits") << "virtual page 123" << int(K::VirtualPage) << 12 << 0;
        QTest::newRow("no page number") << "virtual page x" << int(K::VirtualPage) << 0 << 0;
        // The words alone name no page, so the line is not handled and the next action file is
        // tried.
        QTest::newRow("bare words not handled") << "Virtual Page" << int(K::NotHandled) << 0 << 0;
        QTest::newRow("minimal") << "@Minimal Taskbar now" << int(K::MinimalTaskbar) << 0 << 0;
        QTest::newRow("directive") << "@clock" << int(K::Command) << 0 << 0;
        // Directives other than the minimal taskbar one, and program paths, are both plain
        // commands.
        QTest::newRow("program") << "/usr/bin/foot" << int(K::Command) << 0 << 0;
    }

    void actionLines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        // Coordinates are checked only for the kinds that carry them. Other kinds only have their
        // kind compared.
        const TaskbarAction action = parseActionLine(line);
        QCOMPARE(int(action.kind), kind);
        if (action.kind == TaskbarAction::Kind::Point) {
            QCOMPARE(action.x, first);
            QCOMPARE(action.y, second);
        } else if (action.kind == TaskbarAction::Kind::VirtualPage) {
            QCOMPARE(action.page, first);
            QCOMPARE(action.layer, second);
        }
    }

    // A file that is not whole never gives a line: a command cut short is never run.
    void brokenActionFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // "<none>" when nothing is read
        QTest::newRow("one line") << test::utf16("/usr/bin/foot") << "/usr/bin/foot";
        QTest::newRow("first line only") << test::utf16("@clock\n/usr/bin/foot") << "@clock";
        QTest::newRow("empty") << QByteArray() << "";
        // An odd byte count cannot be whole UTF-16, so the file gives no line.
        QTest::newRow("odd byte count") << test::utf16("/usr/bin/foot").chopped(1) << "<none>";
        QTest::newRow("NUL inside")
            << test::utf16("/usr/bin/a").append(QByteArray(2, '\0')).append(test::utf16("b")) << "<none>";
        // The bytes 00 D8 form the single unit 0xD800, a high surrogate with no low one after it.
        QTest::newRow("lone surrogate") << test::utf16("/a").append("\x00\xd8", 2) << "<none>";
        // 259 units is the longest line accepted. At 260 the file is rejected.
        QTest::newRow("259 units") << test::utf16(QByteArray(259, 'a')) << QString(259, u'a');
        QTest::newRow("260 units") << test::utf16(QByteArray(260, 'a')) << "<none>";
        // A first line past the limit rejects the file even though a short second line follows.
        QTest::newRow("long line cut") << test::utf16(QByteArray(300, 'a').append("\nx")) << "<none>";
    }

    void brokenActionFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        test::TempDataRoot root;
        QVERIFY(root.writeBytes("a.action", bytes));
        const std::optional<QString> line = readActionLine(root.filePath("a.action"));
        QCOMPARE(line.value_or(QStringLiteral("<none>")), expected);
        // A missing file also gives no line.
        QVERIFY(!readActionLine(root.filePath("missing.action")));
    }

    void launchPlans()
    {
        test::TempDataRoot root;
        QVERIFY(QDir().mkpath(root.filePath("Docs")));
        LaunchContext context{root.path(), false};
        const auto plan = [&context](const QString &target) {
            return planLaunch(target, QString(), context).value_or(LaunchCommand{"<none>", {}});
        };
        QCOMPARE(plan("/usr/bin/foot"), (LaunchCommand{"/usr/bin/foot", {}}));
        // A quoted program is followed by its arguments, and a quoted argument keeps its inner
        // spaces.
        QCOMPARE(plan("\"/usr/bin/foot\" -e \"top -d 1\""),
                 (LaunchCommand{"/usr/bin/foot", {"-e", "top -d 1"}}));
        // A command line is never handed to a shell: the whole text is the program.
        QCOMPARE(plan("foot; rm -rf ~"), (LaunchCommand{"foot; rm -rf ~", {}}));
        // A folder is not run itself: KYRLauncher.exe from the data root is started with the
        // folder as its argument.
        QCOMPARE(plan(root.filePath("Docs")),
                 (LaunchCommand{root.path() + "KYRLauncher.exe", {root.filePath("Docs")}}));
        // "%s" inside quotes expands to the data root before the folder is recognised.
        QCOMPARE(plan("\"%sDocs\""),
                 (LaunchCommand{root.path() + "KYRLauncher.exe", {root.filePath("Docs")}}));
        QCOMPARE(plan(""), (LaunchCommand{"<none>", {}}));

        // The shortcut's arguments " -x" become the single argument "-x", without the leading
        // space.
        QVERIFY(writeShortcutFile(root.filePath("l.lnk"), Shortcut{33, "%sKYRLauncher.exe", " -x"}));
        QCOMPARE(plan(root.filePath("l.lnk")), (LaunchCommand{root.path() + "KYRLauncher.exe", {"-x"}}));
        // A shortcut to a shortcut is followed through to the final target and its arguments.
        QVERIFY(writeShortcutFile(root.filePath("nested.lnk"), Shortcut{33, root.filePath("l.lnk"), {}}));
        QCOMPARE(plan(root.filePath("nested.lnk")), (LaunchCommand{root.path() + "KYRLauncher.exe", {"-x"}}));
        QVERIFY(writeShortcutFile(root.filePath("docs.lnk"), Shortcut{33, "%sDocs", {}}));
        // With foldersInFileManager set, a folder target is returned as the program itself instead
        // of going through KYRLauncher.exe.
        context.foldersInFileManager = true;
        QCOMPARE(plan(root.filePath("docs.lnk")), (LaunchCommand{root.filePath("Docs"), {}}));
        // A shortcut file that does not exist plans nothing.
        QCOMPARE(plan(root.filePath("missing.lnk")), (LaunchCommand{"<none>", {}}));
    }

    void programBar()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16("User/Config/taskbar240.dat", "%sThemes/Blue/taskbar.png"));
        // The theme from taskbar240.dat has no ProgramBar picture yet, so the result is empty.
        QCOMPARE(programBarPicture(root.path(), 240), QString());
        QVERIFY(root.writeBytes("Themes/Blue/taskbar/ProgramBar.PNG", "x"));
        // The returned path is the file as written, with its upper-case ".PNG" ending.
        QCOMPARE(programBarPicture(root.path(), 240), root.filePath("Themes/Blue/taskbar/ProgramBar.PNG"));
        // No image setting exists for width 480, so there is no theme and no picture.
        QCOMPARE(programBarPicture(root.path(), 480), QString());
    }
};

// Every slot here works on files and values alone. None shows or grabs a window, unlike the bar
// tests.
KYR_TEST_MAIN_CORE(TaskbarConfigTest)
#include "tst_taskbarconfig.moc"
