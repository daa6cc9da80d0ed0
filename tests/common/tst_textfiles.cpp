/*
 * Tests the UTF-16 little-endian text layer under the data files. TextWriter and writeTextFile
 * produce the bytes. TextReader reads numbers, lines and the remaining text from a cursor that
 * each read moves forward, so reads chained in file order each start where the last one stopped.
 * ColorTriple and FontTriple read into, or combine with, defaults, and the path helpers build
 * config and width file names.
 */
#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "common/Triples.h"
#include "common/Utf16Text.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>

using namespace kyr;

class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void writerProducesGoldenBytes()
    {
        // A page's defaults line and a name with no line end, as "%d %d %d\n%s" writes them.
        TextWriter writer;
        // numberLine joins its values with spaces and ends with a line feed; text adds no line
        // end.
        writer.numberLine({0, -12, 700}).text(u"Tahoma");
        QCOMPARE(writer.bytes(), test::utf16("0 -12 700\nTahoma"));
        QCOMPARE(encodeUtf16Le(u"\u20ac"), QByteArray("\xac\x20", 2)); // little-endian, no byte-order mark
    }

    void savesAtomicallyAndReportsFailure()
    {
        test::TempDataRoot root;
        const QString path = root.filePath(QStringLiteral("a.dat"));
        QVERIFY(writeTextFile(path, u"1 2"));
        QCOMPARE(root.readBytes(QStringLiteral("a.dat")), test::utf16("1 2"));
        // A folder that does not exist: the write fails and says so.
        QString error;
        QVERIFY(!writeTextFile(root.filePath(QStringLiteral("missing/a.dat")), u"x", &error));
        QVERIFY(!error.isEmpty());
        // A failed write leaves the old file as it was.
        QVERIFY(QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool failed = !writeTextFile(path, u"new");
        // Permissions are restored before any comparison, because a failing QCOMPARE returns at
        // once and the temporary root must still be removable.
        QVERIFY(QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner));
        if (failed) // root ignores folder permissions; the check only means something for other users
            QCOMPARE(root.readBytes(QStringLiteral("a.dat")), test::utf16("1 2"));
    }

    void decodeDropsOddTrailingByte()
    {
        // Five bytes hold two whole code units and one spare byte, which is dropped, so C never
        // appears.
        QCOMPARE(decodeUtf16Le(QByteArray("A\0B\0C", 5)), QStringLiteral("AB"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("stopsAt");
        // Blanks, tabs, line feeds and a leading plus are accepted; 10 is the full length of the
        // text.
        QTest::newRow("blanks and lines") << "1 -2\n 3\t+4" << QList<int>{1, -2, 3, 4} << 10;
        QTest::newRow("short file keeps the rest") << "7 8" << QList<int>{7, 8} << 3;
        // The failed read still skips the blank after 5 and stops at the x, at index 2.
        QTest::newRow("stops at a word") << "5 x 6" << QList<int>{5} << 2;
        QTest::newRow("digits then text") << "12abc" << QList<int>{12} << 2;
        // A sign with no digit after it is not a number and is not consumed, so the position stays
        // at 0.
        QTest::newRow("lone sign") << "- 3" << QList<int>{} << 0;
        // Out-of-range values clamp to INT_MAX and INT_MIN instead of wrapping; 24 is the whole
        // text.
        QTest::newRow("saturates") << "99999999999 -99999999999" << QList<int>{INT_MAX, INT_MIN} << 24;
        QTest::newRow("empty") << "" << QList<int>{} << 0;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QFETCH(int, stopsAt);
        TextReader reader(text);
        QList<int> read;
        while (const auto value = reader.readInt())
            read << *value;
        QCOMPARE(read, expected);
        QCOMPARE(reader.position(), qsizetype(stopsAt));
    }

    void numberStopsRightAfterItsDigits()
    {
        // The line feed after the last number of a line is not consumed: the rest of the file begins with it.
        TextReader reader(QStringLiteral("Caption\n1 2 3 4 5\n\\target"));
        QCOMPARE(reader.readLine(49), QStringLiteral("Caption"));
        int values[5] = {};
        for (int &v : values)
            QVERIFY(reader.readInt(v));
        QCOMPARE(values[4], 5);
        // The rest begins at the line feed right after 5.
        QCOMPARE(reader.readRest(259), QStringLiteral("\n\\target"));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two lines") << "ab\ncd" << 10 << QStringList{"ab", "cd"};
        QTest::newRow("empty first line") << "\nx" << 10 << QStringList{"", "x"};
        // A line longer than max is cut: four characters, then the rest of that line is the next
        // read.
        QTest::newRow("cut line leaves the rest") << "abcdef\ng" << 4 << QStringList{"abcd", "ef", "g"};
        // A final line feed does not add an empty last line.
        QTest::newRow("final line end") << "a\n" << 10 << QStringList{"a"};
        // Only a line feed ends a line; the carriage return stays in the text.
        QTest::newRow("carriage return kept") << "a\r\nb" << 10 << QStringList{"a\r", "b"};
    }

    void lines()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QStringList, lines);
        TextReader reader(text);
        QStringList read;
        while (const auto line = reader.readLine(max))
            read << *line;
        QCOMPARE(read, lines);
    }

    void restKeepsLineEndsAndCuts()
    {
        // A path file that ends with a line feed keeps it, so the path names nothing that exists.
        TextReader reader(QStringLiteral("/themes/Blue.png\n"));
        QCOMPARE(reader.readRest(259), QStringLiteral("/themes/Blue.png\n"));
        QVERIFY(reader.atEnd());
        // readRest stops at its limit: 300 characters give 259.
        QCOMPARE(TextReader(QString(300, u'x')).readRest(259).size(), 259);
    }

    void missingFileLeavesDefaults()
    {
        TextReader reader = TextReader::fromFile(QStringLiteral("/nonexistent/kyr/file.dat"));
        QVERIFY(!reader.exists());
        int value = 42;
        // Each failed read leaves its output untouched, so value stays 42.
        QVERIFY(!reader.readInt(value));
        QCOMPARE(value, 42);
        QVERIFY(!reader.readLine(10));
        ColorTriple colour{10, 20, 30};
        // ColorTriple::read leaves all three fields as they were when nothing can be read.
        colour.read(reader);
        QCOMPARE(colour, (ColorTriple{10, 20, 30}));
    }

    void shortFileFillsOnlyWhatItHas()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeUtf16(QStringLiteral("f.dat"), QStringLiteral("255 128")));
        TextReader reader = TextReader::fromFile(root.filePath(QStringLiteral("f.dat")));
        QVERIFY(reader.exists());
        ColorTriple colour;
        colour.read(reader);
        // Only two numbers are present, so the third field keeps its default of 0.
        QCOMPARE(colour, (ColorTriple{255, 128, 0}));
    }

    void triples()
    {
        // colorRef packs the three values into the low, middle and high bytes: 1 + 512 + 196608 =
        // 197121.
        QCOMPARE((ColorTriple{1, 2, 3}).colorRef(), quint32(1 + 2 * 256 + 3 * 65536));
        // -1 masked to its low eight bits is 255.
        QCOMPARE((ColorTriple{-1, 0, 0}).colorRef(), quint32(255)); // only the low eight bits count
        QCOMPARE(ColorTriple::fromColorRef(0x030201), (ColorTriple{1, 2, 3}));
        QVERIFY(ColorTriple{}.isDefault());
        // withDefaults replaces only the zero fields: the two zeros take 12 and 400, and the 5
        // stays.
        QCOMPARE((FontTriple{0, 5, 0}).withDefaults({12, 6, 400}), (FontTriple{12, 5, 400}));
    }

    void paths()
    {
        QCOMPARE(configFile(u"/home/u/kyr/", u"defaults.dat"),
                 QStringLiteral("/home/u/kyr/User/Config/defaults.dat"));
        QCOMPARE(widthFileName(u"desktop", 240), QStringLiteral("desktop240.dat"));
        // Parts are joined with one slash between them, empty parts are skipped, and the outer
        // slashes are kept.
        QCOMPARE(joinPath(u"/a/", {u"/b", u"", u"c/"}), QStringLiteral("/a/b/c/"));
        QCOMPARE(toNativeSeparators(u"Themes\\Blue\\Images"), QStringLiteral("Themes/Blue/Images"));
        // The buffer check accepts 259 characters and rejects 260.
        QVERIFY(fitsPathBuffer(QString(259, u'a')));
        QVERIFY(!fitsPathBuffer(QString(260, u'a')));
    }
};

KYR_TEST_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
