/*
 * Data-driven Qt tests for the desktop configuration readers and writers. Each _data slot lists
 * file contents with the values expected, and the matching slot writes that content as UTF-16
 * under a new test::TempDataRoot, reads it back through the library call and compares the result.
 * Rows whose content is a null QString leave the file absent, so the defaults are checked. Touch,
 * defaults, PIM and menu-style settings are also written back and compared byte for byte with the
 * UTF-16 text expected, so reading and writing must agree.
 */
#include "common/config/DesktopConfig.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

using namespace kyr;

class DesktopConfigTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the file name under User/Config, its text, the screen width passed in and the path
    // expected, with <root> standing for the data root; an empty expectation means no path.
    void desktopImagePath_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QString>("expected");
        QTest::newRow("%s is the data root") << "desktop240.dat"
                                             << "%sThemes/Blue.bmp" << 240 << "<root>Themes/Blue.bmp";
        // The width picks the file: at width 240, a desktop480.dat is not read.
        QTest::newRow("the width names the file") << "desktop480.dat"
                                                  << "%sThemes/Blue.bmp" << 240 << "";
        // No trimming is expected: the newline written into the file comes back as part of the
        // path.
        QTest::newRow("a line end stays in the path") << "desktop240.dat"
                                                      << "/t/Blue.png\n"
                                                      << 240 << "/t/Blue.png\n";
        // Only %s is substituted; %d, %n and %x come back as literal text.
        QTest::newRow("other conversions are text") << "desktop240.dat"
                                                    << "/t/%d%n%x.png" << 240 << "/t/%d%n%x.png";
        // Here %s expands to the data root followed by 250 letters, and a result that long is
        // expected to give an empty path.
        QTest::newRow("too long for a path buffer") << "desktop240.dat"
                                                    << "%s" + QString(250, u'a') << 240 << "";
        QTest::newRow("empty file") << "desktop240.dat"
                                    << "" << 240 << "";
    }

    void desktopImagePath()
    {
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(int, screenWidth);
        QFETCH(QString, expected);
        // A new root is made for each row.
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16(QStringLiteral("User/Config/") + file, content));
        // The real root path is only known once the temporary folder exists, so the placeholder is
        // filled in here, before comparing.
        expected.replace(QStringLiteral("<root>"), root.path());
        QCOMPARE(readDesktopImagePath(root.path(), screenWidth), expected);
    }

    void themePaths_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QStringList>("expected"); // extension, theme folder, theme root folder
        QTest::newRow("bmp") << "/pf/KYR/Themes/Blue.bmp"
                             << QStringList{".bmp", "/pf/KYR/Themes/Blue", "/pf/KYR/Themes"};
        // The extension runs from the last dot of the file name, so .jpeg keeps all five
        // characters; the theme folder is the image path without it, and the theme root is that
        // folder's parent.
        QTest::newRow("four-letter extension") << "/t/Photo.jpeg" << QStringList{".jpeg", "/t/Photo", "/t"};
        // A dot in a folder name is not taken as the start of the extension.
        QTest::newRow("dot in a folder name") << "/t.d/Blue.png" << QStringList{".png", "/t.d/Blue", "/t.d"};
        // With no dot, the last four characters are still taken as the extension: /t/Background
        // gives ound and leaves /t/Backgr as the theme folder.
        QTest::newRow("no extension") << "/t/Background" << QStringList{"ound", "/t/Backgr", "/t"};
        QTest::newRow("at the root") << "/Blue.png" << QStringList{".png", "/Blue", "/"};
        // A name that is only an extension, a path with no folder and an empty path are all
        // expected to yield no value.
        QTest::newRow("name is only an extension") << "/t/.png" << QStringList{};
        QTest::newRow("no folder") << "Blue.png" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void themePaths()
    {
        QFETCH(QString, image);
        QFETCH(QStringList, expected);
        const auto paths = ThemePaths::fromImagePath(image);
        // An empty expected list stands for no result, so has_value must be false for exactly
        // those rows.
        QCOMPARE(paths.has_value(), !expected.isEmpty());
        if (paths) {
            QCOMPARE((QStringList{paths->extension, paths->themeFolder, paths->themeRootFolder}), expected);
            // The image path passed in is kept unchanged alongside the parts derived from it.
            QCOMPARE(paths->desktopImage, image);
        }
    }

    void defaultsFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("face");
        QTest::newRow("missing") << QString() << QList<int>{0, 0, 0, 0, 0, 0, 0} << "";
        // The first line holds seven numbers in the order compared below, and the face name is on
        // the second line.
        QTest::newRow("whole") << "1 12 700 6 1 1 1\nTahoma" << QList<int>{1, 12, 700, 6, 1, 1, 1}
                               << "Tahoma";
        // Numbers missing from a short line stay zero.
        QTest::newRow("short") << "0 14" << QList<int>{0, 14, 0, 0, 0, 0, 0} << "";
        // A 40-character face name comes back as its first 32 characters.
        QTest::newRow("face cut to 32")
            << "0 0 0 0 0 0 0\n" + QString(40, u'F') << QList<int>{0, 0, 0, 0, 0, 0, 0} << QString(32, u'F');
        QTest::newRow("face ends at its line end")
            << "0 0 400 0 0 0 1\nDejaVu Sans\nmore" << QList<int>{0, 0, 400, 0, 0, 0, 1} << "DejaVu Sans";
    }

    void defaultsFile()
    {
        QFETCH(QString, content);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, face);
        test::TempDataRoot root;
        // A null content means the file is never written, so read sees a missing file.
        if (!content.isNull())
            QVERIFY(root.writeUtf16(QStringLiteral("defaults.dat"), content));
        const auto d = DefaultsSettings::read(root.filePath(QStringLiteral("defaults.dat")));
        QCOMPARE((QList<int>{d.noKyrStartMenu, d.fontHeight, d.fontWeight, d.fontWidth, d.noTweakbox,
                             d.noLauncher, d.clearType}),
                 numbers);
        QCOMPARE(d.faceName, face);
    }

    void pimFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<int>>("numbers"); // date order, calendar days, tasks days, display, private
        // Without a file, the date order is 1 and the other four values are 0.
        QTest::newRow("missing file keeps today only") << QString() << QList<int>{1, 0, 0, 0, 0};
        // The third number is a list position rather than a day count, and 0 reads back as -1,
        // meaning no limit; the fifth number, -1, is taken as it is.
        QTest::newRow("no task limit, private shown")
            << "0 3 0 1 -1 0 0 0\nh:mm tt" << QList<int>{0, 3, -1, 1, -1};
        // Position 8 maps to 7 days, while the second number, 28, is kept as a day count.
        QTest::newRow("list position 8 is 7 days") << "1 28 8 0 0 0 0 0" << QList<int>{1, 28, 7, 0, 0};
    }

    void pimFile()
    {
        QFETCH(QString, content);
        QFETCH(QList<int>, numbers);
        test::TempDataRoot root;
        if (!content.isNull())
            QVERIFY(root.writeUtf16(QStringLiteral("pim.dat"), content));
        const auto p = PimSettings::read(root.filePath(QStringLiteral("pim.dat")));
        QCOMPARE(
            (QList<int>{p.dateOrder, p.calendarDaysAhead, p.tasksDaysAhead, p.itemDisplay, p.privateItems}),
            numbers);
    }

    void touchFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<int>>("numbers"); // swipe, keyboard, locked
        // Without a file, swipe is 1 and keyboard and locked are 0; a short file takes the numbers
        // it gives and keeps these defaults for the rest.
        QTest::newRow("missing file: swipe on, keyboard when needed, unlocked")
            << QString() << QList<int>{1, 0, 0};
        QTest::newRow("short file keeps the rest") << "0" << QList<int>{0, 0, 0};
        QTest::newRow("all set") << "0 2 1\n" << QList<int>{0, 2, 1};
        // Values outside their accepted ranges fall back to the defaults, so 7, 3 and -1 become 1,
        // 0 and 0.
        QTest::newRow("out of range gives defaults") << "7 3 -1\n" << QList<int>{1, 0, 0};
    }

    void touchFile()
    {
        QFETCH(QString, content);
        QFETCH(QList<int>, numbers);
        test::TempDataRoot root;
        const QString path = root.filePath(QStringLiteral("touch.dat"));
        if (!content.isNull())
            QVERIFY(root.writeUtf16(QStringLiteral("touch.dat"), content));
        const auto touch = TouchSettings::read(path);
        QCOMPARE((QList<int>{touch.swipePages, touch.keyboard, touch.locked}), numbers);
        // Whatever was read, defaults included, is written back. Reading it again must give an
        // equal object, and the bytes must be the three numbers separated by spaces with a
        // trailing newline, in UTF-16.
        QVERIFY(touch.write(path));
        QCOMPARE(TouchSettings::read(path), touch);
        QCOMPARE(root.readBytes(QStringLiteral("touch.dat")),
                 test::utf16(qPrintable(
                     QStringLiteral("%1 %2 %3\n").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]))));
    }

    void settingsWriteTheirFormats()
    {
        test::TempDataRoot root;
        DefaultsSettings defaults;
        defaults.fontHeight = 12;
        defaults.fontWeight = 700;
        defaults.clearType = 1;
        defaults.faceName = QStringLiteral("Tahoma");
        QVERIFY(defaults.write(root.filePath(QStringLiteral("defaults.dat"))));
        // Fields left unset stay 0 and are written as 0, so the file is seven numbers and then the
        // face name on its own line, with no trailing newline.
        QCOMPARE(root.readBytes(QStringLiteral("defaults.dat")), test::utf16("0 12 700 0 0 0 1\nTahoma"));
        QCOMPARE(DefaultsSettings::read(root.filePath(QStringLiteral("defaults.dat"))), defaults);

        PimSettings pim;
        pim.dateOrder = 0;
        pim.tasksDaysAhead = -1;
        pim.privateItems = -1;
        pim.timePicture = QStringLiteral("HH:mm");
        QVERIFY(pim.write(root.filePath(QStringLiteral("pim.dat"))));
        // A tasksDaysAhead of -1 (no limit) is written as list position 0 in the third number,
        // while a privateItems of -1 is written as -1 in the fifth; the time picture follows on
        // its own line.
        QCOMPARE(root.readBytes(QStringLiteral("pim.dat")), test::utf16("0 0 0 0 -1 0 0 0\nHH:mm"));
        QCOMPARE(PimSettings::read(root.filePath(QStringLiteral("pim.dat"))), pim);
    }

    void menuStyle_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<int>>(
            "expected"); // font w h weight, text, selection, selected text, background
        // Without a file the font is all zero and the text is black, while applyColourDefaults
        // fills in the rest: a selection of 0, 0, 255, and white for the selected text and the
        // background.
        QTest::newRow("missing file gives the default colours")
            << QString() << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255};
        // Colour numbers that are all zero are treated as unset, so the same defaults appear while
        // the font numbers are kept.
        QTest::newRow("zero colours give the defaults")
            << "6 12 700 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n"
            << QList<int>{6, 12, 700, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255};
        // A single nonzero colour number is enough for no default to be filled, and every other
        // channel stays 0.
        QTest::newRow("one red number keeps black for the rest")
            << "0 0 0 255\n0 0 0 0\n0 0 0 0\n0 0 0 0\n"
            << QList<int>{0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Distinct numbers pin which file position feeds each field. The first three are the font
        // width, height and weight, and the fourth is text red; the rest follow the shuffled order
        // listed, and the fourteenth number feeds none of the compared fields.
        QTest::newRow("parts out of order") << "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 0 15 16\n"
                                            << QList<int>{1, 2, 3, 4, 16, 15, 6, 7, 5, 8, 10, 9, 12, 13, 11};
        // Values of -1 are kept as they are, and with them present no defaults are filled.
        QTest::newRow("default text colour") << "0 0 0 -1\n0 0 0 -1\n0 0 0 0\n0 0 0 0\n"
                                             << QList<int>{0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
    }

    void menuStyle()
    {
        QFETCH(QString, content);
        QFETCH(QList<int>, expected);
        test::TempDataRoot root;
        // The style path is built from the theme folder; the write below shows that it resolves to
        // Blue/defaults.dat.
        const QString path = menuStyleFilePath(root.filePath(QStringLiteral("Blue")));
        if (!content.isNull())
            QVERIFY(root.writeUtf16(QStringLiteral("Blue/defaults.dat"), content));
        MenuStyle style = MenuStyle::read(path);
        // Defaults are applied only to this in-memory copy.
        style.applyColourDefaults();
        const QList<int> actual{style.font.width,        style.font.height,         style.font.weight,
                                style.text.red,          style.text.green,          style.text.blue,
                                style.selectionFill.red, style.selectionFill.green, style.selectionFill.blue,
                                style.selectedText.red,  style.selectedText.green,  style.selectedText.blue,
                                style.background.red,    style.background.green,    style.background.blue};
        QCOMPARE(actual, expected);
        // Written back as read, the file is the same bytes.
        if (!content.isNull()) {
            // A fresh read is written rather than style, so the filled-in defaults never reach the
            // file.
            QVERIFY(MenuStyle::read(path).write(path));
            QCOMPARE(root.readBytes(QStringLiteral("Blue/defaults.dat")), test::utf16(qPrintable(content)));
        }
    }
};

KYR_TEST_MAIN_CORE(DesktopConfigTest)
#include "tst_desktopconfig.moc"
