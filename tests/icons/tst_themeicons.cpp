/*
 * Exercises how a custom icon is picked for a path from a theme folder, and the helper that blends
 * one image over another. initTestCase builds a shared temporary tree of theme pictures, plain
 * files, a folder, a storage-card folder and two shortcut files. Each choice row gives a path, an
 * icon size and the expected kind and path, and is checked twice: once letting chooseCustomIcon
 * read the theme itself, and once with a ThemeIconFolder read beforehand. Separate tests compare
 * ThemeIconFolder lookups with resolveCaseInsensitive, and check drawTranslucent's blending, key
 * colour, clipping and refusals.
 */
#include "common/NameResolver.h"
#include "common/Shortcut.h"
#include "library/icons/ThemeIcons.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace kyr;

// Registered so data rows can carry CustomIconChoice values in a column.
Q_DECLARE_METATYPE(CustomIconChoice)

class ThemeIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // m_root is built with the test object, so a failure to make its temporary folder is
        // caught before any file is written.
        QVERIFY(m_root.isValid());
        // Paths are formed by appending names to base with no separator, so path() is expected to
        // end in one.
        const QString base = m_root.path();
        for (const char *name :
             {"Theme/Icons/prog_LARGE.png", "Theme/Icons/type_txt_small.png",
              "Theme/Icons/type_folderlink_large.png", "Theme/Icons/type_storagecard_mounted_large.png",
              "files/prog", "files/doc.txt"})
            QVERIFY(m_root.writeBytes(QString::fromLatin1(name), "x"));
        // Only the presence of the files above matters, since each holds a single byte; these two
        // folders are made empty.
        QVERIFY(QDir().mkpath(base + "files/dir"));
        QVERIFY(QDir().mkpath(base + "card"));
        // Each shortcut points at an absolute path inside the tree; the file shortcut's target
        // path is what the choice rows later expect back.
        QVERIFY(writeShortcutFile(base + "files/dirlink.lnk", {33, base + "files/dir", {}}));
        QVERIFY(writeShortcutFile(base + "files/doclink.lnk", {33, base + "files/doc.txt", {}}));
    }

    void choice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<CustomIconChoice>("expected");
        const QString base = m_root.path();
        const QString icons = base + "Theme/Icons/";
        using C = CustomIconChoice;
        // Size 0 picks the large pictures and 1 the small ones, as the _LARGE and _small names in
        // the rows show. The item picture is found even though its name is in upper case.
        QTest::newRow("item icon, any case") << "files/prog" << 0 << C{C::Picture, icons + "prog_LARGE.png"};
        QTest::newRow("type icon") << "files/doc.txt" << 1 << C{C::Picture, icons + "type_txt_small.png"};
        // There is no type_txt_large picture, so the large request falls back to the platform icon
        // of the file itself.
        QTest::newRow("no theme icon") << "files/doc.txt" << 0 << C{C::PlatformIcon, base + "files/doc.txt"};
        // A plain folder gets no custom choice at the large size, but gets the platform icon at
        // the small one.
        QTest::newRow("plain folder large") << "files/dir" << 0 << C{};
        QTest::newRow("plain folder small") << "files/dir" << 1 << C{C::PlatformIcon, base + "files/dir"};
        QTest::newRow("shortcut to a folder")
            << "files/dirlink.lnk" << 0 << C{C::Picture, icons + "type_folderlink_large.png"};
        // There is no small folder-link picture, so the folder shortcut falls back to the folder
        // icon kind with an empty path.
        QTest::newRow("shortcut to a folder, no picture") << "files/dirlink.lnk" << 1 << C{C::FolderIcon, {}};
        // A shortcut to a file is reported with its target's path, not the .lnk path.
        QTest::newRow("shortcut to a file")
            << "files/doclink.lnk" << 1 << C{C::PlatformIcon, base + "files/doc.txt"};
        // A path that does not exist behaves like the plain folder: nothing at the large size, the
        // platform icon at the small one.
        QTest::newRow("missing large") << "files/missing" << 0 << C{};
        QTest::newRow("missing small") << "files/missing" << 1 << C{C::PlatformIcon, base + "files/missing"};
        // The card is recognised only through the isCard predicate passed in choice(), not by
        // anything on disk.
        QTest::newRow("storage card")
            << "card" << 0 << C{C::Picture, icons + "type_storagecard_mounted_large.png"};
        QTest::newRow("storage card, no picture") << "card" << 1 << C{};
    }

    void choice()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(CustomIconChoice, expected);
        const QString base = m_root.path();
        // The predicate captures base by value and treats exactly base + card as a storage card.
        const auto isCard = [base](const QString &p) { return p == base + "card"; };
        const CustomIconChoice chosen =
            chooseCustomIcon(base + path, QStringLiteral(".png"), IconSize(size), base + "Theme", isCard);
        QCOMPARE(chosen.kind, expected.kind);
        QCOMPARE(chosen.path, expected.path);
        // The icon folder read beforehand chooses the same.
        const ThemeIconFolder folder(base + "Theme");
        const CustomIconChoice listed = chooseCustomIcon(base + path, QStringLiteral(".png"), IconSize(size),
                                                         base + "Theme", isCard, &folder);
        QCOMPARE(listed.kind, expected.kind);
        QCOMPARE(listed.path, expected.path);
    }

    // The folder read once finds what the case-insensitive resolver finds, name by name.
    void iconFolderFindsAsResolver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("exact, with a case twin") << "a_large.png";
        QTest::newRow("exact upper, with a case twin") << "A_LARGE.png";
        QTest::newRow("neither spelling: first in name order") << "A_Large.png";
        QTest::newRow("only in other case") << "B_SMALL.PNG";
        QTest::newRow("missing") << "c_large.png";
        QTest::newRow("a folder") << "dir_large.png";
    }

    void iconFolderFindsAsResolver()
    {
        QFETCH(QString, name);
        // Each row makes its own root, so the case twins here do not mix with the shared tree from
        // initTestCase.
        test::TempDataRoot root;
        for (const char *file :
             {"Theme/icons/a_large.png", "Theme/icons/A_LARGE.png", "Theme/icons/b_small.png"})
            QVERIFY(root.writeBytes(QString::fromLatin1(file), "x"));
        // A folder named like a picture checks that the lookup and the resolver treat directories
        // alike.
        QVERIFY(QDir().mkpath(root.path() + "Theme/icons/dir_large.png"));
        const ThemeIconFolder folder(root.path() + "Theme");
        // The files live under Theme/icons but the resolver is asked for Theme/Icons, so the
        // folder's letter case must also be matched without regard to case.
        QCOMPARE(folder.find(name), resolveCaseInsensitive(root.path() + "Theme/Icons/" + name));
        // A theme root that does not exist yields an empty string for every name.
        QCOMPARE(ThemeIconFolder(root.path() + "Missing").find(name), QString());
    }

    void noThemeRootNoIcon()
    {
        // An empty theme root gives no choice, even for a path that has an item picture in the
        // shared tree.
        QCOMPARE(chooseCustomIcon(m_root.path() + "files/prog", ".png", IconSize::Small, QString()).kind,
                 CustomIconChoice::None);
    }

    void translucent_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QRgb>("overSource");
        QTest::addColumn<QRgb>("overKey");
        // Every row blends over a destination filled with this colour, so opacity 0 must leave it
        // unchanged.
        const QRgb dst = qRgb(201, 10, 0);
        QTest::newRow("opaque") << 100 << qRgb(101, 20, 255) << dst;
        QTest::newRow("invisible") << 0 << dst << dst;
        // 201 * 50 / 100 + 101 * 50 / 100 = 100 + 50; the key pixel loses at most one unit.
        QTest::newRow("half") << 50 << qRgb(150, 15, 127) << qRgb(200, 10, 0);
    }

    void translucent()
    {
        QFETCH(int, opacity);
        QFETCH(QRgb, overSource);
        QFETCH(QRgb, overKey);
        // The destination is 5 by 2 and the source 3 by 1, so the blend touches only row 0,
        // columns 1 to 3. Columns 0 and 4 and all of row 1 keep the fill colour.
        QImage destination(5, 2, QImage::Format_RGB32);
        destination.fill(qRgb(201, 10, 0));
        QImage source(3, 1, QImage::Format_RGB32);
        source.fill(qRgb(101, 20, 255));
        // This middle source pixel is the one the key colour passed below matches, as the overKey
        // expectation at destination column 2 shows.
        source.setPixel(1, 0, qRgb(0, 128, 128));
        // Source columns 0 to 2 land on destination columns 1 to 3 of row 0, and the call must
        // report success.
        QVERIFY(drawTranslucent(destination, source, 1, 0, 0, 0, opacity, 3, 1, 0x808000));
        // At 50 percent, integer division gives green 10 * 50 / 100 + 20 * 50 / 100 = 5 + 10 = 15
        // and blue 0 + 255 * 50 / 100 = 127, matching the half row.
        QCOMPARE(destination.pixel(1, 0), overSource);
        QCOMPARE(destination.pixel(2, 0), overKey);    // the key colour shows the destination
        QCOMPARE(destination.pixel(3, 0), overSource); // a width of 3 is blended whole
        QCOMPARE(destination.pixel(0, 0), qRgb(201, 10, 0));
        QCOMPARE(destination.pixel(1, 1), qRgb(201, 10, 0));
    }

    void translucentClipsAndRefusesEmpty()
    {
        QImage destination(4, 4, QImage::Format_RGB32);
        destination.fill(Qt::black);
        QImage source(4, 4, QImage::Format_RGB32);
        source.fill(Qt::white);
        // A 10 by 10 area placed at 2,2 on a 4 by 4 image is clipped to columns and rows 2 and 3
        // and still counts as success; pixel 1,1 outside it stays black.
        QVERIFY(drawTranslucent(destination, source, 2, 2, 0, 0, 100, 10, 10, 0));
        QCOMPARE(destination.pixel(3, 3), qRgb(255, 255, 255));
        QCOMPARE(destination.pixel(1, 1), qRgb(0, 0, 0));
        QImage empty;
        // An empty destination, or a zero width, makes the call return false.
        QVERIFY(!drawTranslucent(empty, source, 0, 0, 0, 0, 50, 1, 1, 0));
        QVERIFY(!drawTranslucent(destination, source, 0, 0, 0, 0, 50, 0, 1, 0));
    }

private:
    test::TempDataRoot m_root;
};

KYR_TEST_MAIN(ThemeIconsTest)
#include "tst_themeicons.moc"
