// The platform's icons kept in the picture store from one start to the next: a start finds an icon kept by
// the last one only while nothing it was made from changed, and looks it up afresh after any change that
// could give another picture.
#include "desktop/render/PictureStore.h"
#include "desktop/targets/StoredTargetIcons.h"
#include "platform/FileIcons.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QIcon>
#include <QImage>
#include <QThread>

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int IconSize = 32;
// Files are kept only when they were left alone for this long before the icon was made.
constexpr unsigned long SettleMs = PictureStore::SettledNs / 1000000 + 100;

QByteArray picture(QColor color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray themeIndex(const QByteArray &inherits)
{
    return "[Icon Theme]\nName=Test\nInherits=" + inherits +
           "\nDirectories=16x16/apps,32x32/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n\n"
           "[32x32/apps]\nSize=32\nType=Fixed\n";
}

QByteArray entry(const char *icon)
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=") + icon + '\n';
}

// Two icon themes, "kyrtest" inheriting from "kyrbase", a program whose entry names an icon of them, and the
// store file; the icon theme is set to "kyrtest" searched only there (and in the system's folders).
class Fixture
{
public:
    Fixture()
    {
        write("icons/kyrbase/index.theme", themeIndex("hicolor"));
        write("icons/kyrbase/16x16/apps/kyr-base.png", picture(Qt::blue, 16));
        write("icons/kyrtest/index.theme", themeIndex("kyrbase"));
        write("icons/kyrtest/32x32/apps/kyr-red.png", picture(Qt::red, 32));
        write("icons/kyrtest/32x32/apps/kyr-green.png", picture(Qt::green, 32));
        write("icons/other/index.theme", themeIndex("hicolor"));
        write("icons/other/32x32/apps/kyr-red.png", picture(Qt::yellow, 32));
        write("apps/tool.desktop", entry("kyr-red"));
        write("apps/base.desktop", entry("kyr-base"));
        write("apps/gone.desktop", entry("kyr-green"));
        QIcon::setThemeSearchPaths({m_root.filePath(QStringLiteral("icons"))});
        QIcon::setThemeName(QStringLiteral("kyrtest"));
    }

    QString path(const QString &relative) const { return m_root.filePath(relative); }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QVERIFY(m_root.writeBytes(relative, bytes));
    }

    // One start of the desktop: the icon of target through a store read from and saved to the file.
    // Returns whether the icon had to be drawn.
    bool start(const QString &target, QImage *icon = nullptr) const
    {
        PictureStore store(m_root.filePath(QStringLiteral("icons.pictures")));
        StoredTargetIcons icons;
        icons.setStore(&store);
        const QImage image = icons.icon(path(target), IconSize);
        if (icon)
            *icon = image;
        icons.setStore(nullptr);
        if (!store.save())
            qWarning("the store was not written");
        return icons.drawnCount() > 0;
    }
    // The same for several targets in one start: which of them had to be drawn, and their icons.
    QList<bool> startAll(const QStringList &targets, QList<QImage> &images) const
    {
        PictureStore store(m_root.filePath(QStringLiteral("icons.pictures")));
        StoredTargetIcons icons;
        icons.setStore(&store);
        QList<bool> drawn;
        images.clear();
        for (const QString &target : targets) {
            const int before = icons.drawnCount();
            images.append(icons.icon(path(target), IconSize));
            drawn.append(icons.drawnCount() != before);
        }
        icons.setStore(nullptr);
        if (!store.save())
            qWarning("the store was not written");
        return drawn;
    }

private:
    TempDataRoot m_root;
};

} // namespace

class TestStoredIcons : public QObject
{
    Q_OBJECT

private slots:
    // A change that can give another picture makes the next start look the icon up again; a start after
    // nothing changed takes it from the store, as it was drawn.
    void storedIconIsNeverStale_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("nothing") << "nothing"
                                 << "apps/tool.desktop" << false;
        QTest::newRow("entry names another icon") << "entry"
                                                  << "apps/tool.desktop" << true;
        QTest::newRow("icon file rewritten") << "rewritten"
                                             << "apps/tool.desktop" << true;
        QTest::newRow("icon file replaced") << "replaced"
                                            << "apps/tool.desktop" << true;
        QTest::newRow("better size added to the theme") << "added"
                                                        << "apps/base.desktop" << true;
        QTest::newRow("inherited theme's icon rewritten") << "base rewritten"
                                                          << "apps/base.desktop" << true;
        QTest::newRow("icon theme changed") << "theme"
                                            << "apps/tool.desktop" << true;
        QTest::newRow("program installed") << "installed"
                                           << "apps/new.desktop" << true;
        QTest::newRow("program removed") << "removed"
                                         << "apps/gone.desktop" << true;
    }
    void storedIconIsNeverStale()
    {
        QFETCH(QString, change);
        QFETCH(QString, target);
        QFETCH(bool, drawn);
        Fixture fixture;
        QThread::msleep(SettleMs);
        QImage first;
        QVERIFY(fixture.start(target, &first));
        QVERIFY(!first.isNull());
        // Kept: the very next start finds it.
        QImage again;
        QVERIFY(!fixture.start(target, &again));
        QCOMPARE(again, first);

        if (change == u"entry") {
            fixture.write(QStringLiteral("apps/tool.desktop"), entry("kyr-green"));
        } else if (change == u"rewritten") {
            QFile file(fixture.path(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png")));
            QVERIFY(file.open(QIODevice::ReadWrite)); // in place: the folder is left as it was
            file.write(picture(Qt::magenta, 32));
        } else if (change == u"replaced") {
            fixture.write(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png.new"), picture(Qt::cyan, 32));
            QVERIFY(QFile::remove(fixture.path(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png"))));
            QVERIFY(QFile::rename(fixture.path(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png.new")),
                                  fixture.path(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png"))));
        } else if (change == u"added") {
            fixture.write(QStringLiteral("icons/kyrtest/32x32/apps/kyr-base.png"), picture(Qt::gray, 32));
        } else if (change == u"base rewritten") {
            QFile file(fixture.path(QStringLiteral("icons/kyrbase/16x16/apps/kyr-base.png")));
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write(picture(Qt::darkRed, 16));
        } else if (change == u"theme") {
            QIcon::setThemeName(QStringLiteral("other"));
        } else if (change == u"installed") {
            fixture.write(QStringLiteral("apps/new.desktop"), entry("kyr-green"));
        } else if (change == u"removed") {
            QVERIFY(QFile::remove(fixture.path(QStringLiteral("apps/gone.desktop"))));
        }
        QCOMPARE(fixture.start(target), drawn);
    }

    // Icons kept together share the list of the theme's files: a change to a picture only one of them is made
    // of has that one drawn again, the others still come from the store, and the next start finds the new
    // icon beside the old ones.
    void changeToOneIconsFileLeavesTheOthers()
    {
        Fixture fixture;
        QThread::msleep(SettleMs);
        const QStringList targets{QStringLiteral("apps/tool.desktop"), QStringLiteral("apps/base.desktop"),
                                  QStringLiteral("apps/gone.desktop")};
        QList<QImage> first;
        QCOMPARE(fixture.startAll(targets, first), QList<bool>({true, true, true}));
        QList<QImage> images;
        QCOMPARE(fixture.startAll(targets, images), QList<bool>({false, false, false}));
        QCOMPARE(images, first);

        QFile file(fixture.path(QStringLiteral("icons/kyrtest/32x32/apps/kyr-red.png")));
        QVERIFY(file.open(QIODevice::ReadWrite)); // in place: the folder is left as it was
        file.write(picture(Qt::magenta, 32));
        file.close();
        QList<QImage> changed;
        QCOMPARE(fixture.startAll(targets, changed), QList<bool>({true, false, false}));
        // (What the drawn icon shows is up to the icon loader, which caches pictures within a process.)
        QCOMPARE(changed.mid(1), first.mid(1));
        // The new icon is kept once its file has settled.
        QThread::msleep(SettleMs);
        QCOMPARE(fixture.startAll(targets, images), QList<bool>({true, false, false}));
        QCOMPARE(fixture.startAll(targets, images), QList<bool>({false, false, false}));
        QCOMPARE(images, changed);
    }

    // A program that is not installed shows the "not installed" icon, and that icon is kept as well.
    void missingProgramIconIsKept()
    {
        Fixture fixture;
        QThread::msleep(SettleMs);
        QImage missing;
        QVERIFY(fixture.start(QStringLiteral("apps/none.desktop"), &missing));
        QCOMPARE(missing, fileIconImage(fixture.path(QStringLiteral("apps/none.desktop")), IconSize));
        QVERIFY(!fixture.start(QStringLiteral("apps/none.desktop")));
    }

    // An icon made from files that changed moments before is drawn but not kept: a change within the same
    // tick of the file system's clock would not show in their stamps.
    void unsettledFilesAreNotKept()
    {
        Fixture fixture;
        QVERIFY(fixture.start(QStringLiteral("apps/tool.desktop")));
        QVERIFY(fixture.start(QStringLiteral("apps/tool.desktop")));
    }
};

KYR_TEST_MAIN(TestStoredIcons)
#include "tst_storedicons.moc"
