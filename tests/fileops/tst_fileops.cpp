/*
 * Tests the folder operations on real files in a temporary data root: deleting, emptying, copying
 * and moving trees, the trash-empty check, file existence and storage-card detection. Each
 * operation returns 1 or 0. Every test builds its own TreeFixture, so no test sees another's
 * files. The checks cover dangerous or self-overlapping paths, which must be refused, and links,
 * which must be copied or removed but never followed. After each refusal the test checks that the
 * tree and keep.txt are left exactly as they were.
 */
#include "library/fileops/FolderOperations.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

using namespace kyr;

namespace {

// A data root with a small tree in it: tree/a.txt, tree/sub/b.txt, tree/sub/deeper/c.txt.
struct TreeFixture
{
    // root is declared first so it is constructed before tree, whose initialiser calls
    // root.filePath.
    test::TempDataRoot root;
    QString tree = root.filePath(QStringLiteral("tree"));

    TreeFixture()
    {
        // The results of writeBytes are not checked here; a failed write shows up later as a
        // contents mismatch.
        root.writeBytes(QStringLiteral("tree/a.txt"), "a");
        root.writeBytes(QStringLiteral("tree/sub/b.txt"), "b");
        root.writeBytes(QStringLiteral("tree/sub/deeper/c.txt"), "c");
        // keep.txt lies beside the tree, so its survival shows that an operation did not reach the
        // data root itself.
        root.writeBytes(QStringLiteral("keep.txt"), "keep");
    }
    QString path(const QString &relative) const { return root.filePath(relative); }
    // Every entry below a folder, relative to it, sorted.
    QStringList contents(const QString &relative) const
    {
        const QString folder = path(relative);
        QStringList entries;
        // Hidden and system entries are included so nothing escapes the comparison. Without
        // FollowSymlinks, links are listed but not descended into.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(folder).relativeFilePath(it.next());
        // Sorting makes the comparison independent of directory iteration order.
        entries.sort();
        return entries;
    }
};

// Folders are listed as entries alongside the files; the list is already sorted, matching what
// contents() returns.
const QStringList TreeContents{QStringLiteral("a.txt"), QStringLiteral("sub"), QStringLiteral("sub/b.txt"),
                               QStringLiteral("sub/deeper"), QStringLiteral("sub/deeper/c.txt")};

} // namespace

class FileOpsTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesDangerousPaths_data()
    {
        QTest::addColumn<QString>("path"); // "<root>" is the data root
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "tree";
        QTest::newRow("file system root") << "/";
        // "//tmp/..//" names the file system root once "/tmp/.." is resolved.
        QTest::newRow("file system root, spelled long") << "//tmp/..//";
        QTest::newRow("data root") << "<root>";
        // "<root>/tree/.." resolves to the data root itself.
        QTest::newRow("data root, spelled long") << "<root>/tree/..";
    }
    void refusesDangerousPaths()
    {
        QFETCH(QString, path);
        TreeFixture fixture;
        path.replace(QStringLiteral("<root>"), fixture.root.path());
        QCOMPARE(deleteFolder(path), 0);
        QCOMPARE(emptyFolder(path), 0);
        QCOMPARE(copyFolder(path, fixture.path(QStringLiteral("copy"))), 0);
        QCOMPARE(moveFolder(path, fixture.path(QStringLiteral("moved"))), 0);
        // The dangerous path is used as the copy destination here, and the call must still be
        // refused.
        QCOMPARE(copyFolder(fixture.tree, path), 0);
        QCOMPARE(fixture.contents(QStringLiteral("tree")), TreeContents);
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("keep.txt"))));
        QVERIFY(!QFile::exists(fixture.path(QStringLiteral("copy"))));
    }

    void refusesCopyIntoItsOwnTree()
    {
        TreeFixture fixture;
        QCOMPARE(copyFolder(fixture.tree, fixture.path(QStringLiteral("tree/sub/copy"))), 0);
        QCOMPARE(moveFolder(fixture.tree, fixture.path(QStringLiteral("tree/sub"))), 0);
        // Copying a folder onto itself counts as copying into its own tree.
        QCOMPARE(copyFolder(fixture.tree, fixture.tree), 0);
        // Through a link into the tree as well.
        QVERIFY(QFile::link(fixture.path(QStringLiteral("tree/sub")), fixture.path(QStringLiteral("alias"))));
        QCOMPARE(copyFolder(fixture.tree, fixture.path(QStringLiteral("alias/copy"))), 0);
        QCOMPARE(fixture.contents(QStringLiteral("tree")), TreeContents);
        // A sibling whose name starts the same is not inside.
        QCOMPARE(copyFolder(fixture.tree, fixture.path(QStringLiteral("tree2"))), 1);
        QCOMPARE(fixture.contents(QStringLiteral("tree2")), TreeContents);
    }

    void neverFollowsLinks()
    {
        TreeFixture fixture;
        QVERIFY(fixture.root.writeBytes(QStringLiteral("outside/precious.txt"), "p"));
        QVERIFY(
            QFile::link(fixture.path(QStringLiteral("outside")), fixture.path(QStringLiteral("tree/link"))));
        QCOMPARE(copyFolder(fixture.tree, fixture.path(QStringLiteral("copy"))), 1);
        QVERIFY(QFileInfo(fixture.path(QStringLiteral("copy/link"))).isSymLink()); // copied as a link
        // Deleting the tree removes the link itself but not the outside folder it points to.
        QCOMPARE(deleteFolder(fixture.tree), 1);
        QVERIFY(!QFileInfo::exists(fixture.tree));
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("outside/precious.txt"))));
        // A link given as the folder itself is not a folder to delete.
        QCOMPARE(deleteFolder(fixture.path(QStringLiteral("copy/link"))), 0);
        QVERIFY(QFile::exists(fixture.path(QStringLiteral("outside/precious.txt"))));
    }

    void deletesAndEmpties()
    {
        TreeFixture fixture;
        // A missing folder counts as a failure, not as something already deleted.
        QCOMPARE(deleteFolder(fixture.path(QStringLiteral("missing"))), 0);
        // Emptying keeps the folder itself, as the isDir check below shows.
        QCOMPARE(emptyFolder(fixture.tree), 1);
        QVERIFY(QFileInfo(fixture.tree).isDir());
        QCOMPARE(fixture.contents(QStringLiteral("tree")), QStringList());
        QCOMPARE(deleteFolder(fixture.tree), 1);
        QVERIFY(!QFileInfo::exists(fixture.tree));
    }

    void movesWholeTrees_data()
    {
        QTest::addColumn<bool>("destinationExists");
        QTest::newRow("new destination") << false;
        QTest::newRow("into an existing folder") << true;
    }
    void movesWholeTrees()
    {
        QFETCH(bool, destinationExists);
        TreeFixture fixture;
        if (destinationExists)
            QVERIFY(fixture.root.writeBytes(QStringLiteral("moved/other.txt"), "o"));
        QCOMPARE(moveFolder(fixture.tree, fixture.path(QStringLiteral("moved"))), 1);
        QVERIFY(!QFileInfo::exists(fixture.tree));
        QStringList expected = TreeContents;
        if (destinationExists)
            expected = QStringList(expected) << QStringLiteral("other.txt");
        expected.sort();
        QCOMPARE(fixture.contents(QStringLiteral("moved")), expected);
    }

    void copyNeverReplacesAndReportsOnce()
    {
        TreeFixture fixture;
        QVERIFY(fixture.root.writeBytes(QStringLiteral("copy/a.txt"), "mine"));
        QStringList reported;
        // The third argument receives report texts; one skipped file must give exactly one report.
        const int result = copyFolder(fixture.tree, fixture.path(QStringLiteral("copy")),
                                      [&](const QString &text) { reported << text; });
        QCOMPARE(result, 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!reported.first().isEmpty());
        QCOMPARE(fixture.root.readBytes(QStringLiteral("copy/a.txt")), QByteArray("mine"));
        QCOMPARE(fixture.contents(QStringLiteral("tree")), TreeContents); // the source is untouched
        // A move that cannot copy a file keeps that file and its folder.
        QCOMPARE(moveFolder(fixture.tree, fixture.path(QStringLiteral("copy"))), 0);
        QCOMPARE(fixture.root.readBytes(QStringLiteral("tree/a.txt")), QByteArray("a"));
    }

    void trash()
    {
        test::TempDataRoot root;
        const QString trash = root.filePath(QStringLiteral("User/Trash"));
        // A missing trash folder is created, and is reported as empty.
        QCOMPARE(isTrashEmpty(trash), 1); // a missing trash folder is made, and is empty
        QVERIFY(QFileInfo(trash).isDir());
        // A hidden file alone is enough to make the trash non-empty.
        QVERIFY(root.writeBytes(QStringLiteral("User/Trash/.hidden"), "x"));
        QCOMPARE(isTrashEmpty(trash), 0);
        QCOMPARE(isTrashEmpty(QString()), 0); // no folder named: never reported empty
        // A relative path is refused and reported as not empty.
        QCOMPARE(isTrashEmpty(QStringLiteral("User/Trash")), 0);
    }

    void filesExist()
    {
        test::TempDataRoot root;
        QVERIFY(root.writeBytes(QStringLiteral("f"), "x"));
        // A named pipe exists on disk but is not a regular file.
        QVERIFY(::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
        QCOMPARE(doesFileExist(root.filePath(QStringLiteral("f"))), 1);
        // A folder does not count as a file.
        QCOMPARE(doesFileExist(root.path()), 0);
        QCOMPARE(doesFileExist(root.filePath(QStringLiteral("missing"))), 0);
        QCOMPARE(doesFileExist(root.filePath(QStringLiteral("pipe"))), 0); // and does not wait for a writer
        QCOMPARE(doesFileExist(QString()), 0);
    }

    void storageCardsAreRemovableMountPoints()
    {
        QCOMPARE(isStorageCard(QStringLiteral("/")), 0);
        // Every mount below "/" stands in for a card mounted below the mount roots.
        setStorageCardMountRoots({QStringLiteral("/")});
        const QStringList cards = storageCardFolders();
        // The roots are reset before the QSKIP check, because QSKIP returns at once and would
        // otherwise leave the roots set for later tests.
        setStorageCardMountRoots({});
        if (cards.isEmpty())
            QSKIP("no mount below / on this machine");
        // Results are gathered into locals and the roots reset before any QCOMPARE, because a
        // failing compare returns early.
        setStorageCardMountRoots({QStringLiteral("/")});
        const QString card = cards.first();
        const int whole = isStorageCard(card);
        const int withSlash = isStorageCard(card + QStringLiteral("/"));
        // A folder inside a card is not itself a card; only the mount point, with or without a
        // trailing slash, is.
        const int inside = isStorageCard(card + QStringLiteral("/DCIM"));
        const int root = isStorageCard(QStringLiteral("/"));
        const int empty = isStorageCard(QString());
        setStorageCardMountRoots({});
        QCOMPARE(whole, 1);
        QCOMPARE(withSlash, 1);
        QCOMPARE(inside, 0);
        QCOMPARE(root, 0);
        QCOMPARE(empty, 0);
    }
};

KYR_TEST_MAIN_CORE(FileOpsTest)
#include "tst_fileops.moc"
