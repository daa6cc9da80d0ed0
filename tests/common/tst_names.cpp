/*
 * Tests helpers that turn stored names into something usable. They cover case-insensitive path
 * lookup against real files, URL-scheme detection, display names for files, folders and desktop
 * entries, package-name decoding, Windows-1252 conversion, and conversion between OLE automation
 * dates and QDateTime. File-based slots first create what the helper reads inside a
 * test::TempDataRoot, which gives each slot its own folder.
 */
#include "common/Codepage.h"
#include "common/DisplayName.h"
#include "common/NameResolver.h"
#include "common/OleDate.h"
#include "common/Paths.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;

class NamesTest : public QObject
{
    Q_OBJECT

private slots:
    // An exact match comes back unchanged. A path that differs only in letter case resolves to the
    // spelling on disk. A missing file and an empty path both give an empty string.
    void resolverFallsBackToCase()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeBytes(QStringLiteral("Themes/Blue/Images/Bullet.PNG"), "x"));
        const QString base = root.path();
        QCOMPARE(resolveCaseInsensitive(base + "Themes/Blue/Images/Bullet.PNG"),
                 base + "Themes/Blue/Images/Bullet.PNG");
        QCOMPARE(resolveCaseInsensitive(base + "themes/BLUE/images/bullet.png"),
                 base + "Themes/Blue/Images/Bullet.PNG");
        QCOMPARE(resolveCaseInsensitive(base + "Themes/Blue/Images/missing.png"), QString());
        QCOMPARE(resolveCaseInsensitive(QString()), QString());
    }

    // Icon.png and ICON.png both exist, and the expected answer is ICON.png: at the second letter,
    // C (0x43) comes before c (0x63) in code-point order.
    void resolverPrefersTheSortedFirstMatch()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeBytes(QStringLiteral("b/Icon.png"), "1"));
        QVERIFY(root.writeBytes(QStringLiteral("b/ICON.png"), "2"));
        QCOMPARE(resolveCaseInsensitive(root.path() + "b/icon.png"), root.path() + "b/ICON.png");
    }

    void urlSchemes_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("https") << QStringLiteral("https://example.org/") << QStringLiteral("https");
        // The scheme is returned in lower case whatever case the target uses.
        QTest::newRow("mailto in capitals") << QStringLiteral("MAILTO:a@b") << QStringLiteral("mailto");
        QTest::newRow("with plus and dot") << QStringLiteral("svn+ssh.x:y") << QStringLiteral("svn+ssh.x");
        // A single letter before the colon counts as a drive letter, so this target has no scheme.
        QTest::newRow("drive letter") << QStringLiteral("C:\\Windows") << QString();
        QTest::newRow("path") << QStringLiteral("/usr/bin/x:y") << QString();
        QTest::newRow("digit first") << QStringLiteral("1http://x") << QString();
        QTest::newRow("no colon") << QStringLiteral("notes") << QString();
        // A space before the colon means the text is a name, not a scheme.
        QTest::newRow("space before colon") << QStringLiteral("my file:x") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void urlSchemes()
    {
        QFETCH(QString, target);
        QFETCH(QString, scheme);
        QCOMPARE(urlScheme(target), scheme);
        // isUrl must agree with urlScheme: a target counts as a URL exactly when a scheme was
        // found.
        QCOMPARE(isUrl(target), !scheme.isEmpty());
    }

    // What pictures, Menu shortcuts and event files are named after. Paths below the data root are made
    // first as the row says: "dir" a folder, "entry" a desktop entry named "Tool Box", "file" a file.
    void displayNames_data()
    {
        QTest::addColumn<QString>("path"); // "@/" stands for the data root
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *tag, const char *path, const char *make, const char *name) {
            QTest::newRow(tag) << QString::fromUtf8(path) << QString::fromUtf8(make)
                               << QString::fromUtf8(name);
        };
        row("document", "@/home/u/notes.txt", "file", "notes");
        // The path does not exist, so the name comes from the text alone, with the folders and the
        // extension dropped.
        row("missing file", "/home/u/never/notes.txt", "", "notes");
        row("last extension only", "@/a/archive.tar.gz", "file", "archive.tar");
        row("no extension", "@/bin/true", "file", "true");
        row("shortcut", "@/User/Menu/Tool.lnk", "file", "Tool");
        // A leading dot is part of the name rather than an extension, yet .config.old still loses
        // its last extension.
        row("dot file", "@/home/u/.profile", "file", ".profile");
        row("dot file with extension", "@/home/u/.config.old", "file", ".config");
        row("trailing dot", "@/home/u/notes.", "file", "notes");
        // A folder keeps its dots, and a trailing slash is ignored.
        row("folder keeps its name", "@/home/u/Photos.2020", "dir", "Photos.2020");
        row("folder with a slash", "@/home/u/Music.x/", "dir", "Music.x");
        // A valid entry gives its Name value with the surrounding spaces trimmed. In the next row
        // the file holds no entry, so the file name without .desktop is used.
        row("desktop entry", "@/apps/tool.desktop", "entry", "Tool Box");
        row("entry without a name", "@/apps/bare.desktop", "file", "bare");
        // Backslashes count as separators too, so only Calendar remains.
        row("handheld separators", "\\Windows\\Calendar.lnk", "", "Calendar");
        // A directive beginning with @ and a plain word with a space are both returned as given.
        row("directive", "@clock", "", "@clock");
        row("word with a number", "layer 1", "", "layer 1");
        row("root", "/", "", "");
        row("empty", "", "", "");
    }

    void displayNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, make);
        QFETCH(QString, name);
        test::TempDataRoot root;
        // Only paths marked @/ are created under the root. Every other path goes to displayName
        // unchanged.
        if (path.startsWith(u"@/")) {
            const QString relative = path.mid(2);
            path = root.path() + relative;
            if (make == u"dir")
                QVERIFY(QDir().mkpath(path));
            else if (make == u"entry")
                QVERIFY(root.writeBytes(relative,
                                        "[Desktop Entry]\nType=Application\nName= Tool Box \nExec=tool\n"));
            else if (make == u"file")
                QVERIFY(root.writeBytes(relative, "x"));
        }
        QCOMPARE(displayName(path), name);
    }

    void packageNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // Backslashes pass through; decoding does not touch separators.
        QTest::newRow("ascii") << QByteArray("Blue\\Images\\bg.png") << "Blue\\Images\\bg.png";
        QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9.png") << QString::fromUtf8("Caf\xc3\xa9.png");
        // These bytes are not valid UTF-8, so they are read as Windows-1252, as the row's name
        // says.
        QTest::newRow("windows-1252")
            << QByteArray("Caf\xe9 \x80.png") << QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac.png");
        // A byte that Windows-1252 leaves unassigned maps to the code point of the same value,
        // 0x81.
        QTest::newRow("undefined byte") << QByteArray("\x81") << QString(QChar(0x81));
    }

    void packageNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QCOMPARE(decodePackageName(bytes), name);
    }

    void windows1252RoundTrip()
    {
        const QString text = QString::fromUtf8("\xe2\x82\xac\xc5\xa0 \xc3\xbf");
        QCOMPARE(decodeWindows1252(encodeWindows1252(text)), text);
        // A character that Windows-1252 cannot hold is written as a question mark.
        QCOMPARE(encodeWindows1252(QString(QChar(0x4e2d))), QByteArray("?"));
        // encodePackageName writes the input's UTF-8 bytes, not its Windows-1252 form.
        QCOMPARE(encodePackageName(QString::fromUtf8("\xc3\xa9")), QByteArray("\xc3\xa9"));
    }

    void oleDates_data()
    {
        QTest::addColumn<double>("ole");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        // The whole part counts days from the zero point and the fraction is the time of day: 2.5
        // is two days and twelve hours after it.
        QTest::newRow("noon") << 2.5 << QDateTime(QDate(1900, 1, 1), QTime(12, 0));
        // Below zero, the whole part steps back by days but the fraction still counts forward:
        // -1.25 is one day back, then six hours on.
        QTest::newRow("before the epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("modern") << 46372.75 << QDateTime(QDate(2026, 12, 16), QTime(18, 0));
    }

    void oleDates()
    {
        QFETCH(double, ole);
        QFETCH(QDateTime, dateTime);
        QCOMPARE(fromOleDate(ole), std::optional<QDateTime>(dateTime));
        // Each row is checked both ways, so toOleDate must give back exactly the stored double.
        QCOMPARE(toOleDate(dateTime), ole);
    }

    void oleDateLimits()
    {
        // NaN and a value as large as 1e12 give an empty optional instead of a date.
        QVERIFY(!fromOleDate(std::nan("")));
        QVERIFY(!fromOleDate(1e12));
        // A fraction that rounds to a whole day moves to the next day.
        QCOMPARE(fromOleDate(0.99999999999),
                 std::optional<QDateTime>(QDateTime(QDate(1899, 12, 31), QTime(0, 0))));
        // A date with no time converts to a whole number of days, 36526 here.
        QCOMPARE(toOleDate(QDate(2000, 1, 1)), 36526.0);
    }
};

KYR_TEST_MAIN_CORE(NamesTest)
#include "tst_names.moc"
