// The launcher's file commands on fixture folders: names, renames that keep what the list hides, the
// trash, pastes (also into the source's own subtree), a move that fails half-way, links, Send To.
#include "common/Shortcut.h"
#include "launcher/LauncherFiles.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace kyr;

namespace {

// Parent folders are made first, so a fixture can name a nested path such as Src/deep/b.txt in one
// call. A failed QVERIFY here only leaves this helper, and the calling test still goes on.
void writeFile(const QString &path, const QByteArray &content = "data")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives every entry below the folder as a relative path. Each level is sorted by name,
// case-sensitive, with a folder listed before its contents, e.g. {"Src", "Src/a.txt", "Src/deep",
// "Src/deep/b.txt"}. Hidden and system entries are included, so nothing a command leaves behind
// escapes the comparison. A link to a folder is listed by its own name but never entered.
QStringList tree(const QString &folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name)) {
        names << info.fileName();
        if (info.isDir() && !info.isSymLink()) {
            for (const QString &inner : tree(info.filePath()))
                names << info.fileName() + u'/' + inner;
        }
    }
    return names;
}

// Looks the entry up in All mode. If the lookup finds nothing, it builds an Other item with the
// bare name in its first two fields, so a command can still be given that entry.
LauncherItem item(const QString &folder, const QString &name)
{
    const auto found = launcherItemFor(folder, name, DisplayMode::All);
    return found ? *found : LauncherItem{name, name, ItemKind::Other};
}

} // namespace

class TestLauncherFiles : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test function starts from an empty data root
    // with only the Work folder in it.
    test::TempDataRoot *m_root = nullptr;
    QString m_folder;

    // A new LauncherFiles is built on each call, always over the same root and its User/Trash
    // folder. Tests that need to inspect the trash create it themselves.
    LauncherFiles files() const
    {
        return LauncherFiles(m_root->path(), m_root->filePath(QStringLiteral("User/Trash")));
    }

private slots:
    void init()
    {
        m_root = new test::TempDataRoot;
        m_folder = m_root->filePath(QStringLiteral("Work"));
        QDir().mkpath(m_folder);
    }

    void cleanup()
    {
        delete m_root;
        m_root = nullptr;
    }

    // Only a single plain name may succeed. "../escape" would land beside Work, so the test also
    // looks for root/escape.
    void newFolderRefusesNamesThatLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Games" << true;
        QTest::newRow("blank inside") << "My Games" << true;
        QTest::newRow("slash") << "../escape" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
    }

    void newFolderRefusesNamesThatLeaveTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        const FileResult result = files().newFolder(m_folder, name);
        QCOMPARE(result.ok, ok);
        // Ties the two outcomes together: success has an empty error, and failure always carries a
        // message.
        QCOMPARE(result.error.isEmpty(), ok);
        // On success the folder holds exactly the new entry; on failure nothing at all was
        // created.
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 ok ? QStringList{name} : QStringList());
        QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("escape"))));
    }

    // The list hides .olm and .lnk, so typing "Green" for Blue.olm must give "Green.olm". A name
    // typed with the extension already on, "Saw.lnk", is not doubled.
    void renameKeepsTheHiddenExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("package") << "Blue.olm"
                                 << "Green"
                                 << "Green.olm";
        QTest::newRow("shortcut") << "Tool.lnk"
                                  << "Hammer"
                                  << "Hammer.lnk";
        QTest::newRow("typed extension") << "Tool.lnk"
                                         << "Saw.lnk"
                                         << "Saw.lnk";
        QTest::newRow("plain file") << "notes.txt"
                                    << "todo.txt"
                                    << "todo.txt";
    }

    void renameKeepsTheHiddenExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, newName);
        QFETCH(QString, expected);
        writeFile(m_folder + u'/' + fileName);
        // Programs mode is tried first because it is the mode that hides extensions. notes.txt is
        // not listed in that mode, so its entry comes from the All-mode helper instead.
        const auto listed = launcherItemFor(m_folder, fileName, DisplayMode::Programs);
        const LauncherItem entry = listed ? *listed : item(m_folder, fileName);
        const FileResult result = files().rename(m_folder, entry, newName);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Comparing the whole tree also proves the old name is gone.
        QCOMPARE(tree(m_folder), QStringList{expected});
    }

    void renameOntoAnExistingNameFails()
    {
        writeFile(m_folder + QStringLiteral("/a.txt"), "a");
        writeFile(m_folder + QStringLiteral("/b.txt"), "b");
        const FileResult result = files().rename(m_folder, item(m_folder, QStringLiteral("a.txt")), "b.txt");
        QVERIFY(!result.ok);
        // The content check below shows the existing b.txt was left as it was, not overwritten.
        QVERIFY(result.error.contains(QStringLiteral("already exists")));
        QFile b(m_folder + QStringLiteral("/b.txt"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("b"));
    }

    // The trash already holds an a.txt, so the second one gets the free name "a (2).txt". The
    // folder moves in with its contents. Expected order: "Sub" sorts first because uppercase comes
    // before lowercase, and "a (2).txt" comes before "a.txt" because a space sorts before a dot.
    void deleteMovesToTheTrashUnderAFreeName()
    {
        writeFile(m_folder + QStringLiteral("/a.txt"));
        writeFile(m_folder + QStringLiteral("/Sub/inner.txt"));
        writeFile(m_root->filePath(QStringLiteral("User/Trash/a.txt")), "older");
        QVERIFY(files().remove(m_folder + QStringLiteral("/a.txt")).ok);
        QVERIFY(files().remove(m_folder + QStringLiteral("/Sub")).ok);
        QCOMPARE(tree(m_folder), QStringList());
        QCOMPARE(tree(m_root->filePath(QStringLiteral("User/Trash"))),
                 (QStringList{"Sub", "Sub/inner.txt", "a (2).txt", "a.txt"}));
    }

    // Removing something that is already in the trash deletes it outright, while removing the
    // trash folder itself is refused.
    void deleteInTheTrashIsForGood()
    {
        const QString trashed = m_root->filePath(QStringLiteral("User/Trash/Old"));
        writeFile(trashed + QStringLiteral("/x.txt"));
        QVERIFY(files().remove(trashed).ok);
        QVERIFY(!QFileInfo::exists(trashed));
        QVERIFY(!files().remove(m_root->filePath(QStringLiteral("User/Trash"))).ok);
    }

    // Uses its own LauncherFiles with an empty trash path. Removing the link must drop only the
    // link, so the file inside the folder it points to must still exist.
    void deletingALinkNeverTouchesItsTarget()
    {
        const QString outside = m_root->filePath(QStringLiteral("Outside"));
        writeFile(outside + QStringLiteral("/precious.txt"));
        QVERIFY(QFile::link(outside, m_folder + QStringLiteral("/link")));
        const LauncherFiles commands(m_root->path(), QString());
        QVERIFY(commands.remove(m_folder + QStringLiteral("/link")).ok);
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
        QCOMPARE(tree(m_folder), QStringList());
    }

    void pasteCopiesAndMoves()
    {
        writeFile(m_folder + QStringLiteral("/Src/a.txt"));
        writeFile(m_folder + QStringLiteral("/Src/deep/b.txt"));
        QDir().mkpath(m_folder + QStringLiteral("/Dest"));
        const QString dest = m_folder + QStringLiteral("/Dest");
        QVERIFY(files().paste({m_folder + QStringLiteral("/Src"), LauncherClipboard::Copy}, dest).ok);
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/Src/deep/b.txt")));
        QCOMPARE(tree(dest), (QStringList{"Src", "Src/a.txt", "Src/deep", "Src/deep/b.txt"}));
        // Unlike the trash, a paste does not pick a free name: a second copy fails because
        // Dest/Src already exists. The copy is cleared before the move is tried.
        QVERIFY(!files().paste({m_folder + QStringLiteral("/Src"), LauncherClipboard::Copy}, dest).ok);
        QDir(dest + QStringLiteral("/Src")).removeRecursively();
        QVERIFY(files().paste({m_folder + QStringLiteral("/Src"), LauncherClipboard::Move}, dest).ok);
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/Src")));
        QCOMPARE(tree(dest), (QStringList{"Src", "Src/a.txt", "Src/deep", "Src/deep/b.txt"}));
    }

    // Moving an item into the folder that already holds it must fail with a message and leave the
    // single file in place.
    void cutAndPasteIntoTheSameFolderFails()
    {
        writeFile(m_folder + QStringLiteral("/a.txt"));
        const FileResult result =
            files().paste({m_folder + QStringLiteral("/a.txt"), LauncherClipboard::Move}, m_folder);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(tree(m_folder), QStringList{"a.txt"});
    }

    // "into" is added to the source path: empty pastes into Src itself, and "/deep" into one of
    // its subfolders. The mode is stored as an int and cast back when the clipboard is built.
    void pasteIntoTheSourcesOwnSubtreeIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("into");
        QTest::newRow("copy into itself") << int(LauncherClipboard::Copy) << "";
        QTest::newRow("copy below itself") << int(LauncherClipboard::Copy) << "/deep";
        QTest::newRow("move below itself") << int(LauncherClipboard::Move) << "/deep";
    }

    void pasteIntoTheSourcesOwnSubtreeIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(QString, into);
        const QString source = m_folder + QStringLiteral("/Src");
        writeFile(source + QStringLiteral("/a.txt"));
        writeFile(source + QStringLiteral("/deep/b.txt"));
        const QStringList before = tree(source);
        const FileResult result = files().paste({source, LauncherClipboard::Mode(mode)}, source + into);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(QStringLiteral("inside itself")), qPrintable(result.error));
        // An unchanged source shows the refused copy did not start filling its own subtree.
        QCOMPARE(tree(source), before);
    }

    void aMoveThatCannotFinishKeepsTheSourceWhole()
    {
        // A move to another file system copies first; a pipe cannot be copied, so the move must stop
        // with the source untouched and nothing left at the destination.
        QTemporaryDir other(QStringLiteral("/dev/shm/kyr-launcher-XXXXXX"));
        // Equal st_dev values mean /dev/shm is on the same file system as the data root. The move
        // would then not need to copy, so the test is skipped.
        struct stat here
        {
        }, there{};
        if (!other.isValid() || ::stat(m_folder.toLocal8Bit().constData(), &here) != 0 ||
            ::stat(other.path().toLocal8Bit().constData(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("needs a second file system at /dev/shm");
        const QString source = m_folder + QStringLiteral("/Src");
        writeFile(source + QStringLiteral("/a.txt"));
        writeFile(source + QStringLiteral("/z/b.txt"));
        // A named pipe inside the source is the entry that makes the copy step fail.
        QCOMPARE(::mkfifo((source + QStringLiteral("/pipe")).toLocal8Bit().constData(), 0600), 0);
        const QStringList before = tree(source);
        const FileResult result = files().paste({source, LauncherClipboard::Move}, other.path());
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(tree(source), before);
        // An empty destination shows no partly copied Src was left behind.
        QCOMPARE(tree(other.path()), QStringList());

        // Without the pipe the same move goes through and the source is gone.
        QVERIFY(QFile::remove(source + QStringLiteral("/pipe")));
        QVERIFY(files().paste({source, LauncherClipboard::Move}, other.path()).ok);
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(tree(other.path()), (QStringList{"Src", "Src/a.txt", "Src/z", "Src/z/b.txt"}));
    }

    // A link inside a copied folder must arrive as a link with the same absolute target. Since
    // tree does not enter links, the Dest listing ends at "Src/out", which proves big.txt was not
    // copied through it.
    void copiedLinksStayLinks()
    {
        const QString outside = m_root->filePath(QStringLiteral("Outside"));
        writeFile(outside + QStringLiteral("/big.txt"));
        writeFile(m_folder + QStringLiteral("/Src/a.txt"));
        QVERIFY(QFile::link(outside, m_folder + QStringLiteral("/Src/out")));
        QDir().mkpath(m_folder + QStringLiteral("/Dest"));
        QVERIFY(files()
                    .paste({m_folder + QStringLiteral("/Src"), LauncherClipboard::Copy},
                           m_folder + QStringLiteral("/Dest"))
                    .ok);
        const QFileInfo copied(m_folder + QStringLiteral("/Dest/Src/out"));
        QVERIFY(copied.isSymLink());
        QCOMPARE(copied.symLinkTarget(), outside);
        QCOMPARE(tree(m_folder + QStringLiteral("/Dest")), (QStringList{"Src", "Src/a.txt", "Src/out"}));
    }

    // Checks each Send To form. A package gets a shortcut to its file, named with .lnk in place of
    // its hidden extension. A folder sent to the Start Menu gets a launcher shortcut whose
    // argument is the quoted folder path. The same folder sent to Menu gets a plain file shortcut.
    // An existing shortcut is copied byte for byte.
    void sendToWritesTheRightShortcutForm()
    {
        writeFile(m_folder + QStringLiteral("/Blue.olm"));
        QDir().mkpath(m_folder + QStringLiteral("/Games"));
        QVERIFY(writeShortcutFile(m_folder + QStringLiteral("/Tool.lnk"),
                                  fileShortcut(QStringLiteral("/bin/true"))));
        const LauncherFiles commands = files();
        const auto package = launcherItemFor(m_folder, QStringLiteral("Blue.olm"), DisplayMode::Programs);
        const auto games = launcherItemFor(m_folder, QStringLiteral("Games"), DisplayMode::Programs);
        const auto tool = launcherItemFor(m_folder, QStringLiteral("Tool.lnk"), DisplayMode::Programs);
        QVERIFY(package && games && tool);

        QVERIFY(commands.sendTo(m_folder, *package, SendTarget::Desktop).ok);
        QCOMPARE(readShortcutFile(m_root->filePath(QStringLiteral("User/Desktop/Blue.lnk")))->target,
                 m_folder + QStringLiteral("/Blue.olm"));

        QVERIFY(commands.sendTo(m_folder, *games, SendTarget::StartMenu).ok);
        const auto folderForm =
            readShortcutFile(m_root->filePath(QStringLiteral("User/Start Menu/Games.lnk")));
        QVERIFY(folderForm);
        QCOMPARE(folderForm->target, m_root->path() + QStringLiteral("KYRLauncher.exe"));
        QCOMPARE(folderForm->arguments, u'"' + m_folder + QStringLiteral("/Games\""));

        QVERIFY(commands.sendTo(m_folder, *games, SendTarget::Menu).ok);
        QCOMPARE(readShortcutFile(m_root->filePath(QStringLiteral("User/Menu/Games.lnk")))->text(),
                 fileShortcut(m_folder + QStringLiteral("/Games")).text());

        QVERIFY(commands.sendTo(m_folder, *tool, SendTarget::Programs).ok);
        QCOMPARE(m_root->readBytes(QStringLiteral("User/Start Menu/Programs/Tool.lnk")),
                 m_root->readBytes(QStringLiteral("Work/Tool.lnk")));
    }

    void newShortcutPointsAtTheChosenProgram()
    {
        // The shortcut file takes the program's base name without its extension, "my tool.sh"
        // giving "my tool.lnk". Its text is the same form fileShortcut writes. A second call fails
        // because that name is taken.
        QVERIFY(files().newShortcut(m_folder, QStringLiteral("/usr/bin/my tool.sh")).ok);
        const auto shortcut = readShortcutFile(m_folder + QStringLiteral("/my tool.lnk"));
        QVERIFY(shortcut);
        QCOMPARE(shortcut->text(), QStringLiteral("33#\"/usr/bin/my tool.sh\""));
        QVERIFY(!files().newShortcut(m_folder, QStringLiteral("/usr/bin/my tool.sh")).ok);
    }
};

KYR_TEST_MAIN(TestLauncherFiles)
#include "tst_launcher_files.moc"
