// The desktop shows the page model: page 1 at start, and pages and layers switched through it (here by the
// protocol's page command) are drawn and told to the taskbar.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"
#include "desktop/shell/Desktop.h"
#include "platform/MessageBus.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace kyr;

namespace {

constexpr QRgb PageOneColour = qRgb(220, 30, 30);
constexpr QRgb PageTwoColour = qRgb(30, 200, 60);

// A page with one custom image at (20, 20): a picture of the page's own colour in the page folder.
bool writePage(const QString &themeFolder, int page, QRgb colour)
{
    const QString folder = pageFolderPath(themeFolder, page);
    QDir().mkpath(folder);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(colour);
    PageLayout layout;
    layout.slotTable.set(1, SlotEdges{20, 20, 40, 40}, SlotKindCustomImage);
    SlotRecord slot;
    slot.target = QStringLiteral("/nowhere/Mark");
    return picture.save(folder + QStringLiteral("/Mark.png"), "PNG") &&
           writeSlotFile(slotFilePath(folder, 1), slot) &&
           writePageLayout(pageLayoutPath(themeFolder, page), layout);
}

// How much of the file at path this process holds in memory, in KiB (/proc/self/smaps).
qint64 residentKiB(const QString &path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = path.toLocal8Bit();
    qint64 resident = 0;
    bool ofPath = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.contains(" r") && line.indexOf('-') > 0 && line.indexOf('-') < 17 &&
            !line.startsWith("Rss:"))
            ofPath = line.contains(name);
        else if (ofPath && line.startsWith("Rss:"))
            resident += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return resident;
}

qint64 pageAndLayer(int page, int layer)
{
    return page + layer * 65536;
}

} // namespace

class DesktopPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void pagesAndLayersThroughTheModel()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        const QString theme = root.filePath(QStringLiteral("Themes/Test/Desk"));
        QVERIFY(writePage(theme, 1, PageOneColour));
        QVERIFY(writePage(theme, 2, PageTwoColour));

        int taskbarTold = 0;
        WindowEndpoint taskbar;
        WindowHandlers handlers;
        handlers.post = [&](quint32 message, qint64 code, qint64) {
            if (message == MessageUser && code == TaskbarPageChanged)
                ++taskbarTold;
        };
        QCOMPARE(taskbar.claim(QString::fromUtf16(TaskbarWindowClass), handlers),
                 WindowEndpoint::Claim::Owned);

        Desktop desktop(screenGeometry());
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        QCOMPARE(desktop.model().page(), 1);
        QCOMPARE(desktop.frame().pixel(25, 25), PageOneColour);

        desktop.answerPost(MessageUser, DesktopChangePageLayer, pageAndLayer(2, 0));
        QTRY_COMPARE(desktop.answerNumber(DesktopGetPage), 2);
        QCOMPARE(desktop.frame().pixel(25, 25), PageTwoColour);
        QTRY_COMPARE(taskbarTold, 1);

        // The same page on another layer only changes the layer, and tells the taskbar once more.
        desktop.answerPost(MessageUser, DesktopChangePageLayer, pageAndLayer(2, 1));
        QTRY_COMPARE(desktop.answerNumber(DesktopGetLayer), 1);
        QCOMPARE(desktop.model().history().count(), 2);
        QTRY_COMPARE(taskbarTold, 2);

        // Numbers out of range change nothing.
        desktop.answerPost(MessageUser, DesktopChangePageLayer, pageAndLayer(100, 0));
        desktop.answerPost(MessageUser, DesktopChangePageLayer, pageAndLayer(1, 100));
        QTest::qWait(50);
        QCOMPARE(desktop.model().page(), 2);
        QCOMPARE(desktop.model().layer(), 1);

        QVERIFY(desktop.model().goBack());
        QCOMPARE(desktop.model().page(), 1);
        QCOMPARE(desktop.frame().pixel(25, 25), PageOneColour);
    }

    // The pictures of the first frame are kept for the next start, which copies them instead of decoding
    // them, and only for as long as their files do not change.
    void startPicturesAreKeptWhileUnchanged()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root, qRgb(10, 10, 10)));
        const QString theme = root.filePath(QStringLiteral("Themes/Test/Desk"));
        QVERIFY(writePage(theme, 1, PageOneColour));
        // A file changed less than a second before it is decoded is never kept (it may change again
        // within the same tick of the file system's clock).
        QTest::qWait(1100);
        const QString store = startPicturesFile();
        QCOMPARE(store, root.filePath(QStringLiteral("Cache/desktop-start.pictures")));

        const auto start = [&](QRgb background, QRgb picture, int decodes) {
            Desktop desktop(screenGeometry());
            desktop.keepStartPictures(store);
            QVERIFY(desktop.load(root.path()));
            QCOMPARE(desktop.frame().pixel(5, 5), background);
            QCOMPARE(desktop.frame().pixel(25, 25), picture);
            QCOMPARE(desktop.composer().pictures().decodeCount(), decodes);
            const QDateTime before = QFileInfo(store).lastModified();
            // Written a moment after the first frame, when anything changed.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(store).lastModified() != before, 5000);
        };
        start(qRgb(10, 10, 10), PageOneColour, 1);
        {
            Desktop desktop(screenGeometry());
            desktop.keepStartPictures(store);
            QVERIFY(desktop.load(root.path()));
            QCOMPARE(desktop.frame().pixel(25, 25), PageOneColour);
            QCOMPARE(desktop.composer().pictures().decodeCount(), 0);
            QVERIFY(residentKiB(store) > 0);
            // Once the store is saved (here: found unchanged), its file and copies are let go while the
            // desktop runs on: the desktop image is read from the file again where it is drawn.
            QTRY_COMPARE_WITH_TIMEOUT(residentKiB(store), 0, 5000);
            QCOMPARE(desktop.frame().pixel(25, 25), PageOneColour);
            desktop.fullRefresh();
            QCOMPARE(desktop.frame().pixel(5, 5), qRgb(10, 10, 10));
            QCOMPARE(desktop.frame().pixel(25, 25), PageOneColour);
        }

        // Rewritten in place, the picture and the desktop image are decoded again.
        QVERIFY(writePage(theme, 1, PageTwoColour));
        QVERIFY(test::writeDesktopTheme(root, qRgb(200, 200, 0)));
        QTest::qWait(1100);
        start(qRgb(200, 200, 0), PageTwoColour, 1);
    }
};

KYR_TEST_MAIN(DesktopPagesTest)
#include "tst_desktoppages.moc"
