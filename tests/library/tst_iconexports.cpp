// The icon exports as programs call them: icons from picture files, the theme's own icons, and drawing one
// picture over another at an opacity.
#include "library/include/KYRLib.h"

#include "platform/MessageBus.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QImage>

#include <memory>

using namespace kyr;

namespace {

// Gives the string's UTF-16 units in the char16_t form the C exports take. The pointer lasts only
// while the QString lives unchanged, so each caller passes a string that outlives the call.
const char16_t *units(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

QImage pixelsOf(const KYR_BitmapInfo &info)
{
    // Wraps the library's pixel memory in place, in premultiplied ARGB32, then copies it, so the
    // returned image stays valid after the bitmap or icon is freed.
    return QImage(info.pixels, info.width, info.height, info.stride, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

QImage iconImage(KYR_Icon *icon)
{
    KYR_BitmapInfo info{};
    // A failed query gives a null image, which then fails the later size and pixel comparisons.
    return KYR_GetIconInfo(icon, &info) ? pixelsOf(info) : QImage();
}

// Frees library bitmaps, and below icons, through their own exports when the owning unique_ptr
// goes out of scope.
struct BitmapDeleter
{
    void operator()(KYR_Bitmap *bitmap) const { KYR_FreeBitmap(bitmap); }
};
using Bitmap = std::unique_ptr<KYR_Bitmap, BitmapDeleter>;

struct IconDeleter
{
    void operator()(KYR_Icon *icon) const { KYR_DestroyIcon(icon); }
};
using Icon = std::unique_ptr<KYR_Icon, IconDeleter>;

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class IconExportsTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function, so each test writes into a fresh temporary data
    // root.
    void init() { m_root = std::make_unique<test::TempDataRoot>(); }

    // Stores the image as a PNG in the data root and loads it back through the library. A failed
    // save gives a null Bitmap, which callers check with QVERIFY.
    Bitmap bitmap(const QString &name, const QImage &image)
    {
        const QString path = m_root->filePath(name);
        if (!image.save(path, "PNG"))
            return nullptr;
        return Bitmap(KYR_SHLoadDIBitmap(units(path)));
    }

    // An 8 x 8 picture in the key colour 0, 128, 128 with the pixel at 3, 3 one blue unit off.
    // Only exact key pixels lose their alpha, so the corners come back with alpha 0 and 3, 3 keeps
    // its colour.
    void iconFromFileKeepsOnlyTheKeyColourTransparent()
    {
        QImage picture = solid(8, 8, qRgb(0, 128, 128));
        picture.setPixel(3, 3, qRgb(0, 128, 129));
        const QString path = m_root->filePath(QStringLiteral("i.png"));
        QVERIFY(picture.save(path, "PNG"));
        const Icon icon(KYR_LoadIconFromFile(units(path)));
        const QImage image = iconImage(icon.get());
        QCOMPARE(image.size(), QSize(8, 8));
        QCOMPARE(image.pixel(3, 3), qRgb(0, 128, 129));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(7, 7)), 0);
        // A missing file gives no icon, and destroying a null icon must return without effect.
        QCOMPARE(KYR_LoadIconFromFile(u"/no/such.png"), nullptr);
        KYR_DestroyIcon(nullptr);
    }

    // Each part: destination * (100 - p) / 100 + source * p / 100 in whole numbers; key pixels of the source
    // leave the destination; the whole rectangle is blended, whatever its width.
    void translucentDrawing_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRgb>("blended");
        QTest::addColumn<QRgb>("kept"); // under a key pixel: the two truncations may take one unit
        QTest::newRow("opaque") << 100 << 4 << qRgb(10, 20, 250) << qRgb(200, 100, 50);
        QTest::newRow("unchanged") << 0 << 4 << qRgb(200, 100, 50) << qRgb(200, 100, 50);
        QTest::newRow("half, odd width") << 50 << 7 << qRgb(105, 60, 150) << qRgb(200, 100, 50);
        QTest::newRow("third") << 33 << 3 << qRgb(137, 73, 115) << qRgb(200, 100, 49);
        QTest::newRow("beyond 100") << 150 << 4 << qRgb(10, 20, 250) << qRgb(200, 100, 50);
    }
    // The 10 x 10 source has the key colour at 1, 0 and is drawn at 2, 2 of the 12 x 12
    // destination, width pixels wide and 3 high. In the 50 row, red is 200 * 50 / 100 + 10 * 50 /
    // 100 = 105. Under the key pixel, at 3, 2, the destination mixes with itself: in the 33 row,
    // blue is 50 * 67 / 100 + 50 * 33 / 100 = 33 + 16 = 49.
    void translucentDrawing()
    {
        QFETCH(int, opacity);
        QFETCH(int, width);
        QFETCH(QRgb, blended);
        QFETCH(QRgb, kept);
        QImage over = solid(10, 10, qRgb(10, 20, 250));
        over.setPixel(1, 0, qRgb(0, 128, 128));
        const Bitmap source = bitmap(QStringLiteral("s.png"), over);
        const Bitmap destination = bitmap(QStringLiteral("d.png"), solid(12, 12, qRgb(200, 100, 50)));
        QVERIFY(source && destination);
        QCOMPARE(
            KYR_DrawTranslucent(source.get(), destination.get(), 2, 2, 0, 0, opacity, width, 3, 0x00808000u),
            1);
        KYR_BitmapInfo info{};
        QVERIFY(KYR_GetBitmapInfo(destination.get(), &info));
        const QImage result = pixelsOf(info);
        // Checks the first and last blended pixels, then one pixel right of the rectangle and one
        // below it, which keep the destination colour.
        QCOMPARE(result.pixel(2, 2), blended);
        QCOMPARE(result.pixel(2 + width - 1, 4), blended);
        QCOMPARE(result.pixel(3, 2), kept);
        QCOMPARE(result.pixel(2 + width, 2), qRgb(200, 100, 50));
        QCOMPARE(result.pixel(2, 5), qRgb(200, 100, 50));
    }

    void translucentDrawingStaysInsideBothBitmaps()
    {
        const Bitmap source = bitmap(QStringLiteral("s.png"), solid(4, 4, qRgb(0, 0, 0)));
        const Bitmap destination = bitmap(QStringLiteral("d.png"), solid(4, 4, qRgb(200, 200, 200)));
        // Offsets 2, -3 and -5, 1 with a 400 x 400 rectangle reach past both 4 x 4 bitmaps. The
        // call still succeeds, and pixel 0, 0 keeps its grey.
        QCOMPARE(KYR_DrawTranslucent(source.get(), destination.get(), 2, -3, -5, 1, 100, 400, 400, 0), 1);
        KYR_BitmapInfo info{};
        QVERIFY(KYR_GetBitmapInfo(destination.get(), &info));
        QCOMPARE(pixelsOf(info).pixel(0, 0), qRgb(200, 200, 200));
        // A null source and a zero width are refused with 0.
        QCOMPARE(KYR_DrawTranslucent(nullptr, destination.get(), 0, 0, 0, 0, 50, 1, 1, 0), 0);
        QCOMPARE(KYR_DrawTranslucent(source.get(), destination.get(), 0, 0, 0, 0, 50, 0, 1, 0), 0);
    }

    void customIconsComeFromTheRunningDesktopsTheme()
    {
        // The theme holds Icons/Player_large.png, red 6 x 6, and Icons/TYPE_txt_small.png, green 5
        // x 5. The icons are asked for the two files under files/.
        const QString themeRoot = m_root->filePath(QStringLiteral("Themes/Blue"));
        const QString file = m_root->filePath(QStringLiteral("files/Player"));
        QVERIFY(m_root->writeBytes(QStringLiteral("files/Player"), "x"));
        QVERIFY(m_root->writeBytes(QStringLiteral("files/notes.txt"), "x"));
        QVERIFY(QDir().mkpath(themeRoot + QStringLiteral("/Icons")));
        QVERIFY(solid(6, 6, qRgb(250, 0, 0)).save(themeRoot + QStringLiteral("/Icons/Player_large.png")));
        QVERIFY(solid(5, 5, qRgb(0, 250, 0)).save(themeRoot + QStringLiteral("/Icons/TYPE_txt_small.png")));

        QCOMPARE(KYR_GetCustomIcon(units(file), u".png", 0), nullptr); // no desktop, no theme
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (scripts/test.sh runs the tests under dbus-run-session)");
        WindowEndpoint desktop;
        WindowHandlers handlers;
        handlers.text = [themeRoot](quint32 code) { return code == 6678 ? themeRoot : QString(); };
        QCOMPARE(desktop.claim(QStringLiteral("KYRTop"), handlers), WindowEndpoint::Claim::Owned);

        // With 0, the red Player_large picture comes back for the file named Player. With 1, the
        // green TYPE_txt_small picture comes back for notes.txt, and with 2 there is no icon.
        const Icon item(KYR_GetCustomIcon(units(file), u".png", 0));
        QCOMPARE(iconImage(item.get()).pixel(0, 0), qRgb(250, 0, 0));
        const Icon type(
            KYR_GetCustomIcon(units(m_root->filePath(QStringLiteral("files/notes.txt"))), u".png", 1));
        QCOMPARE(iconImage(type.get()).pixel(0, 0), qRgb(0, 250, 0));
        QCOMPARE(KYR_GetCustomIcon(units(file), u".png", 2), nullptr);
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN(IconExportsTest)
#include "tst_iconexports.moc"
