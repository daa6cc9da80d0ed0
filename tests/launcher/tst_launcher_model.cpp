// The launcher's file rules without a display: the appearance file, what a folder lists and in which
// order, the folder's display mode, the last-folder cache, the free-space line and the shortcut forms.
#include "common/Shortcut.h"
#include "common/TextWriter.h"
#include "launcher/model/LauncherAppearance.h"
#include "launcher/model/LauncherItems.h"
#include "launcher/model/LauncherTexts.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kyr;

Q_DECLARE_METATYPE(kyr::ItemKind)

namespace {

// executable adds owner execute permission, which the listing uses to tell programs from plain
// files.
void touch(const QString &path, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// Turns each item into "label:kind", e.g. "Games:0". Comparing the kind as an int keeps the
// expected lists short.
QStringList labels(const QList<LauncherItem> &items)
{
    QStringList result;
    for (const LauncherItem &item : items)
        result << item.label + u':' + QString::number(int(item.kind));
    return result;
}

} // namespace

class TestLauncherModel : public QObject
{
    Q_OBJECT

private slots:
    void appearanceFileMissingGivesDefaults()
    {
        // With no file, every field takes the values of missingFile(); a few are spelled out here.
        const LauncherAppearance a = readAppearance(QStringLiteral("/nonexistent/Theme.dat"));
        QCOMPARE(a, LauncherAppearance::missingFile());
        QCOMPARE(a.backgroundRed, 255);
        QCOMPARE(a.fontHeight, 13);
        QCOMPARE(a.fontWeight, 500);
        QCOMPARE(a.face, QStringLiteral("Tahoma"));
        QCOMPARE(a.horizontalSpacing, 42);
        QCOMPARE(a.clearTextBackground, 1);
    }

    void shortFirstLineKeepsLaterFieldsAndReadsTheFace()
    {
        // Only 12 numbers are given, so fields after the 12th keep their defaults: vertical
        // spacing 42, reserved 0, clear background 1, transparency 0. The second line is read as
        // the face.
        const LauncherAppearance a =
            parseAppearance(QStringLiteral("1 2 3 4 5 6 20 0 700 1 2 10\nDejaVu Sans\n"));
        QCOMPARE(a.textRed, 1);
        QCOMPARE(a.backgroundBlue, 6);
        QCOMPARE(a.fontHeight, 20);
        QCOMPARE(a.fontWeight, 700);
        QCOMPARE(a.backgroundPicture, 1);
        QCOMPARE(a.tapSound, 2);
        QCOMPARE(a.horizontalSpacing, 10);
        QCOMPARE(a.verticalSpacing, 42);
        QCOMPARE(a.reserved, 0);
        QCOMPARE(a.clearTextBackground, 1);
        QCOMPARE(a.transparency, 0);
        QCOMPARE(a.face, QStringLiteral("DejaVu Sans"));
    }

    void appearanceWritesTheFormatByteForByte()
    {
        test::TempDataRoot root;
        LauncherAppearance a = LauncherAppearance::missingFile();
        a.transparency = 40;
        a.backgroundPicture = 1;
        const QString path = root.filePath(QStringLiteral("Theme.dat"));
        // Written as test::utf16 of one line of 16 numbers and then the face line. Transparency 40
        // is the last number and backgroundPicture 1 the tenth. Reading the file back must give
        // the same value.
        QVERIFY(writeAppearance(path, a));
        QCOMPARE(root.readBytes(QStringLiteral("Theme.dat")),
                 test::utf16("0 0 0 255 255 255 13 0 500 1 0 42 42 0 1 40\nTahoma\n"));
        QCOMPARE(readAppearance(path), a);
    }

    void programsViewListsFoldersFirstThenShortcutsProgramsAndPackages()
    {
        QTemporaryDir dir;
        const QString f = dir.path();
        touch(f + QStringLiteral("/Tool.exe"));
        touch(f + QStringLiteral("/Tool.lnk"));
        touch(f + QStringLiteral("/Zeta.olm"));
        touch(f + QStringLiteral("/run-me"), true);
        touch(f + QStringLiteral("/notes.txt"));
        touch(f + QStringLiteral("/.hidden.lnk"));
        QDir().mkpath(f + QStringLiteral("/b folder"));
        QDir().mkpath(f + QStringLiteral("/Games"));
        touch(f + QStringLiteral("/A Theme/olm.def"));
        QFile entry(f + QStringLiteral("/editor.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nExec=true\n");
        entry.close();
        // Folders come first, sorted ignoring case ("b folder" before "Games"), then "A Theme" as
        // kind 4 because it holds olm.def, then kinds 1, 2 and 3. The desktop entry shows by its
        // Name. notes.txt and the dot-file are left out.
        QCOMPARE(labels(listLauncherFolder(f, DisplayMode::Programs)),
                 (QStringList{"b folder:0", "Games:0", "A Theme:4", "Text Editor:1", "Tool:1", "run-me:2",
                              "Tool:2", "Zeta:3"}));
    }

    // Links are what they point to, entries that are neither folder nor file are left out, names sort
    // ignoring case, and each listed entry is what a look at that one entry gives.
    void linksAndOddEntriesAreListedByWhatTheyAre()
    {
        QTemporaryDir dir;
        const QString f = dir.path();
        touch(f + QStringLiteral("/bin/tool"), true);
        QDir().mkpath(f + QStringLiteral("/real"));
        QDir().mkpath(f + QStringLiteral("/Not a theme/olm.def"));
        touch(f + QStringLiteral("/apple"), true);
        touch(f + QStringLiteral("/Banana"), true);
        QVERIFY(QFile::link(f + QStringLiteral("/real"), f + QStringLiteral("/linked folder")));
        QVERIFY(QFile::link(f + QStringLiteral("/bin/tool"), f + QStringLiteral("/cherry")));
        QVERIFY(QFile::link(f + QStringLiteral("/gone"), f + QStringLiteral("/broken.lnk")));
        // A pipe named .lnk is neither folder nor file, so it is not listed. A broken link is left
        // out too, and a lookup for it returns nothing.
        QVERIFY(mkfifo(QFile::encodeName(f + QStringLiteral("/pipe.lnk")).constData(), 0600) == 0);
        const QList<LauncherItem> items = listLauncherFolder(f, DisplayMode::Programs);
        // "Not a theme" stays a plain folder because its olm.def is a folder, not a file. cherry
        // links to an executable and so counts as a program.
        QCOMPARE(labels(items), (QStringList{"bin:0", "linked folder:0", "Not a theme:0", "real:0", "apple:2",
                                             "Banana:2", "cherry:2"}));
        for (const LauncherItem &item : items)
            QCOMPARE(launcherItemFor(f, item.fileName, DisplayMode::Programs), std::optional(item));
        QCOMPARE(launcherItemFor(f, QStringLiteral("broken.lnk"), DisplayMode::Programs), std::nullopt);
    }

    void showAllListsEveryFileWithItsExtensionButNotTheModeFile()
    {
        QTemporaryDir dir;
        const QString f = dir.path();
        touch(f + QStringLiteral("/Tool.exe"));
        touch(f + QStringLiteral("/Tool.lnk"));
        QDir().mkpath(f + QStringLiteral("/Sub"));
        // With no mode file the folder reads as Programs. Writing Programs back removes
        // "$.folder", and the All listing does not show that file.
        QCOMPARE(readDisplayMode(f), DisplayMode::Programs);
        QVERIFY(writeDisplayMode(f, DisplayMode::All));
        QCOMPARE(readDisplayMode(f), DisplayMode::All);
        QCOMPARE(labels(listLauncherFolder(f, DisplayMode::All)),
                 (QStringList{"Sub:0", "Tool.exe:5", "Tool.lnk:5"}));
        QVERIFY(writeDisplayMode(f, DisplayMode::Programs));
        QVERIFY(!QFile::exists(f + QStringLiteral("/$.folder")));
    }

    void itemKeepsTheExtensionItHides_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("editable");
        QTest::newRow("shortcut") << "Tool.lnk"
                                  << "Tool";
        QTest::newRow("package") << "Blue.olm"
                                 << "Blue";
        QTest::newRow("program") << "Tool.exe"
                                 << "Tool";
        QTest::newRow("executable") << "run.sh"
                                    << "run.sh";
    }

    void itemKeepsTheExtensionItHides()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, editable);
        QTemporaryDir dir;
        touch(dir.filePath(fileName), true);
        const auto item = launcherItemFor(dir.path(), fileName, DisplayMode::Programs);
        QVERIFY(item);
        QCOMPARE(item->editableName(), editable);
        // The editable name plus the hidden extension always gives back the file name. run.sh
        // hides nothing, so its whole name is editable.
        QCOMPARE(item->editableName() + item->hiddenExtension(), fileName);
    }

    void foldersAreCleaned()
    {
        // An empty path or a backslash becomes "/", and a trailing slash is dropped. The parent of
        // "/" is "/" itself, and childPath of "/" adds no second slash.
        QCOMPARE(cleanFolder(QString()), QStringLiteral("/"));
        QCOMPARE(cleanFolder(QStringLiteral("\\")), QStringLiteral("/"));
        QCOMPARE(cleanFolder(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
        QCOMPARE(parentOf(QStringLiteral("/a/b")), QStringLiteral("/a"));
        QCOMPARE(parentOf(QStringLiteral("/a")), QStringLiteral("/"));
        QCOMPARE(parentOf(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(folderName(QStringLiteral("/a/b c")), QStringLiteral("b c"));
        QCOMPARE(childPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    }

    void lastFolderCacheIsUtf16WithoutLineEnd()
    {
        test::TempDataRoot root;
        // The cache is kyrcache.dat in the root. A missing cache reads as empty, and the written
        // bytes carry no line end.
        const QString cache = lastFolderCachePath(root.path());
        QCOMPARE(readLastFolder(cache), QString());
        QVERIFY(writeLastFolder(cache, QStringLiteral("/a b")));
        QCOMPARE(root.readBytes(QStringLiteral("kyrcache.dat")), test::utf16("/a b"));
        QCOMPARE(readLastFolder(cache), QStringLiteral("/a b"));
    }

    void freeSpaceLine_data()
    {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<qint64>("totalBytes");
        QTest::addColumn<QString>("expected");
        // 1572864 free bytes show as "1.5 MB". Under a megabyte the value is whole kilobytes, 2048
        // giving "2 KB". A total of 4096 is also shown in KB.
        QTest::newRow("megabytes") << qint64(3 * 1048576 / 2) << qint64(10 * 1048576)
                                   << "1.5 MB free of 10.0 MB";
        QTest::newRow("kilobytes free") << qint64(2048) << qint64(10 * 1048576) << "2 KB free of 10.0 MB";
        QTest::newRow("all kilobytes") << qint64(1024) << qint64(4096) << "1 KB free of 4 KB";
    }

    void freeSpaceLine()
    {
        QFETCH(qint64, freeBytes);
        QFETCH(qint64, totalBytes);
        QFETCH(QString, expected);
        // With no text source, the built-in wording is expected.
        QCOMPARE(freeSpaceText(freeBytes, totalBytes, {}), expected);
    }

    void aFaultyLanguageTextShowsAsText()
    {
        // Text 1 supplies a "free" part containing %s%n, which must show as those characters, not
        // be filled in. Other text numbers get no text, so " of 1.0 MB" keeps its usual wording.
        const QString line = freeSpaceText(1048576, 1048576, [](int number) {
            return number == TextFreeMegabytes ? QStringLiteral("%s%n free") : QString();
        });
        QCOMPARE(line, QStringLiteral("%s%n free of 1.0 MB"));
    }

    void folderShortcutStartsTheLauncherWithTheQuotedFolder()
    {
        const Shortcut shortcut =
            folderShortcut(QStringLiteral("/d/KYRLauncher.exe"), QStringLiteral("/a b/c"));
        // Both the launcher path and the folder are quoted after the "33#" form, so a folder with
        // a space stays one argument.
        QCOMPARE(shortcut.text(), QStringLiteral("33#\"/d/KYRLauncher.exe\" \"/a b/c\""));
        QCOMPARE(fileShortcut(QStringLiteral("/x/y")).text(), QStringLiteral("33#\"/x/y\""));
        // safeFileName trims blanks and turns a slash into an underscore, and ".." gives no name
        // at all.
        QCOMPARE(safeFileName(QStringLiteral(" a/b ")), QStringLiteral("a_b"));
        QCOMPARE(safeFileName(QStringLiteral("..")), QString());
    }
};

KYR_TEST_MAIN_CORE(TestLauncherModel)
#include "tst_launcher_model.moc"
