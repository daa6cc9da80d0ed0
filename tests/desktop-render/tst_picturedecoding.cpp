// Decoding theme pictures: the direct PNG decoder gives the very picture the image reader gives for every
// kind of PNG (or leaves the file to it), and pictures decoded ahead on other threads are the ones asked
// for, never stale, and safe to abandon.
#include "desktop/render/PictureCache.h"
#include "desktop/render/PngDecoder.h"
#include "library/PictureLoader.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

using namespace kyr;

namespace {

// Picks how pixelBytes fills the sample bytes; the planted bytes are copied over either fill
// afterwards.
enum class Fill
{
    // Bytes from a generator seeded only by colour type and depth, so a given kind of PNG gets the
    // same pixels on every run.
    Random,
    Counting, // 16-bit grey: every sample value once in a 256 x 256 picture
};

// A PNG as libpng writes it, with chosen colour type, depth, interlacing and ancillary chunks.
struct PngLayout
{
    int width = 16;
    int height = 12;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    int paletteSize = 0;          // entries; the transparent colour is among them
    std::vector<png_byte> alphas; // palette alphas (tRNS)
    int transparentGrey = -1;     // grey or red=green=blue value of tRNS; -1: none
    bool extraChunks = false;     // gAMA, sRGB, pHYs and text, which must not change the pixels
    Fill fill = Fill::Random;
    int filters = 0;         // PNG_FILTER_* to use; 0: libpng's choice
    bool manyChunks = false; // the pixel data split into many small chunks
    // Bytes written over the start of the first row (the transparent colour, the tRNS colour).
    QByteArray planted;
};

} // namespace

// Lets QTest::addColumn<PngLayout> and QFETCH carry a layout through QVariant.
Q_DECLARE_METATYPE(PngLayout)

namespace {

// Samples per pixel, multiplied by the bit depth to size a row; every colour type not named here
// falls to 4, which covers RGB with alpha.
int channels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// libpng's write callback: the io pointer is the QByteArray given in writePng, so the whole file
// collects in memory.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Nothing to flush when writing into a byte array.
void flushNothing(png_structp) {}

// Returns the packed rows back to back, height times rowBytes bytes.
std::vector<png_byte> pixelBytes(const PngLayout &layout, size_t rowBytes)
{
    std::vector<png_byte> bytes(rowBytes * size_t(layout.height));
    if (layout.fill == Fill::Counting) {
        // Each pair holds i/2 big-endian: bytes 0 and 1 hold 0, bytes 2 and 3 hold 1. In a 256 x
        // 256 grey 16-bit picture (131072 bytes) sample k thus has value k, 0 through 65535. The
        // bound skips a last odd byte.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            bytes[i] = png_byte((i / 2) >> 8);
            bytes[i + 1] = png_byte(i / 2);
        }
    } else {
        // For example, 8-bit RGB (colour type 2) seeds 208 and 8-bit RGBA (type 6) seeds 608.
        QRandomGenerator random(quint32(layout.colorType * 100 + layout.bitDepth));
        for (png_byte &byte : bytes)
            byte = png_byte(random.bounded(256));
    }
    // planted must not be longer than the pixel bytes; an empty one copies nothing.
    std::memcpy(bytes.data(), layout.planted.constData(), size_t(layout.planted.size()));
    return bytes;
}

// libpng reports an error by a longjmp back to this setjmp. Returning false then lets writePng
// destroy the structs either way and hand back an empty array.
bool writeRows(png_structp png, png_infop info, const PngLayout &layout, std::vector<png_bytep> &rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Turns off libpng's check of palette indices, because random bytes give indices past the
    // palette. For example, an 8-bit palette of 40 entries gets indices up to 255.
    png_set_check_for_invalid_index(png, 0);
    if (layout.filters != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filters);
    // libpng emits an IDAT chunk each time its compression buffer fills, so a 64-byte buffer
    // splits the pixel data into many chunks.
    if (layout.manyChunks)
        png_set_compression_buffer_size(png, 64);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth,
                 layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(size_t(layout.paletteSize));
    for (int i = 0; i < layout.paletteSize; ++i)
        palette[size_t(i)] = png_color{png_byte(i * 53), png_byte(255 - i * 17), png_byte(i * 101)};
    if (layout.paletteSize > 1)
        palette[1] = png_color{0, 128, 128}; // the transparent colour
    if (layout.paletteSize > 0)
        png_set_PLTE(png, info, palette.data(), layout.paletteSize);
    // The one value goes into grey and all three colour fields, so the same struct serves grey and
    // RGB files. A transparentGrey of -1 clamps to 0, but the struct is then not used.
    png_color_16 grey{};
    grey.gray = grey.red = grey.green = grey.blue = png_uint_16(std::max(layout.transparentGrey, 0));
    // Palette alphas win over a grey value; palette entries past the last alpha stay opaque, as
    // PNG defines.
    if (!layout.alphas.empty())
        png_set_tRNS(png, info, layout.alphas.data(), int(layout.alphas.size()), nullptr);
    else if (layout.transparentGrey >= 0)
        png_set_tRNS(png, info, nullptr, 0, &grey);
    if (layout.extraChunks) {
        png_set_gAMA(png, info, 0.6);
        png_set_pHYs(png, info, 3780, 2835, PNG_RESOLUTION_METER);
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_zTXt;
        text.key = const_cast<char *>("Comment");
        text.text = const_cast<char *>("drawn for the tests");
        png_set_text(png, info, &text, 1);
    }
    // png_write_image runs the interlace passes itself, so the same full rows serve Adam7 files.
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

QByteArray writePng(const PngLayout &layout)
{
    QByteArray out;
    // No error handlers are given, so libpng's errors longjmp to the jmpbuf set in writeRows.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // Bits per row rounded up to whole bytes. For example, a 37-wide 4-bit palette row needs 148
    // bits, and (148 + 7) / 8 gives 19 bytes.
    const size_t rowBytes =
        (size_t(layout.width) * size_t(channels(layout.colorType) * layout.bitDepth) + 7) / 8;
    std::vector<png_byte> pixels = pixelBytes(layout, rowBytes);
    // Row pointers point into pixels, which must outlive writeRows.
    std::vector<png_bytep> rows(size_t(layout.height));
    for (int y = 0; y < layout.height; ++y)
        rows[size_t(y)] = pixels.data() + size_t(y) * rowBytes;
    const bool written = writeRows(png, info, layout, rows);
    png_destroy_write_struct(&png, &info);
    // An empty array marks failure; the tests check for it.
    return written ? out : QByteArray();
}

// The file with its grey tRNS value replaced, which libpng would not write.
QByteArray withTransparentGrey(QByteArray png, quint16 value)
{
    // Expects a tRNS chunk holding a two-byte grey value, which starts right after the four type
    // bytes.
    const qsizetype type = png.indexOf("tRNS");
    png[type + 4] = char(value >> 8);
    png[type + 5] = char(value);
    // The CRC covers the type and the data, 4 + 2 bytes, and is stored big-endian in the next four
    // bytes.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + type), 6);
    for (int i = 0; i < 4; ++i)
        png[type + 6 + i] = char(crc >> (24 - 8 * i));
    return png;
}

PngLayout layout(int colorType, int bitDepth)
{
    PngLayout made;
    made.colorType = colorType;
    made.bitDepth = bitDepth;
    return made;
}

PngLayout palette(int bitDepth, int entries, std::vector<png_byte> alphas = {})
{
    PngLayout made = layout(PNG_COLOR_TYPE_PALETTE, bitDepth);
    made.paletteSize = entries;
    made.alphas = std::move(alphas);
    return made;
}

PngLayout transparentGrey(int colorType, int bitDepth, int value)
{
    PngLayout made = layout(colorType, bitDepth);
    made.transparentGrey = value;
    return made;
}

// Sets the width to 29, whatever width the layout had.
PngLayout filtered(PngLayout made, int filters, bool manyChunks = false)
{
    made.filters = filters;
    made.manyChunks = manyChunks;
    made.width = 29;
    return made;
}

// Sets a 37 x 21 size, whatever size the layout had.
PngLayout interlaced(PngLayout made)
{
    made.interlaced = true;
    made.width = 37;
    made.height = 21;
    return made;
}

// Compares the format and size first, then every pixel. A failed check returns from this helper
// only, and QTest still records the failure.
void comparePictures(const QImage &actual, const QImage &expected)
{
    QCOMPARE(actual.format(), expected.format());
    QCOMPARE(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        // Reading lines as QRgb assumes 32 bits per pixel; the formats were already found equal.
        const auto *got = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *wanted = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (got[x] != wanted[x])
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3, the reader gives %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got[x], 8, 16, QChar(u'0'))
                                     .arg(wanted[x], 8, 16, QChar(u'0'))));
        }
    }
    // Dots per metre must match too, so the pHYs chunk is read as the reader reads it.
    QCOMPARE(actual.dotsPerMeterX(), expected.dotsPerMeterX());
    QCOMPARE(actual.dotsPerMeterY(), expected.dotsPerMeterY());
}

// Square ARGB picture with varied colour and alpha; its top-left pixel is TransparentColor.
QImage testPicture(int side, int hue)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y,
                           qRgba((x * 9 + hue) % 256, (y * 5 + hue) % 256, hue % 256, (x * y + 40) % 256));
    }
    image.setPixel(0, 0, TransparentColor);
    return image;
}

} // namespace

class TestPictureDecoding : public QObject
{
    Q_OBJECT

private slots:
    void pngKindsDecodeAsTheReaderDoes_data()
    {
        QTest::addColumn<PngLayout>("layout");
        QTest::addColumn<QSize>("maxSize");
        // A default QSize for every row but the last, which fits an interlaced 37 x 21 picture
        // into 20 x 20.
        const QSize whole;
        PngLayout counting = layout(PNG_COLOR_TYPE_GRAY, 16);
        counting.width = counting.height = 256;
        counting.fill = Fill::Counting;
        PngLayout transparentColour = layout(PNG_COLOR_TYPE_RGB, 8);
        // The first pixel gets the palette's transparent colour and the next one a colour one step
        // away from it.
        transparentColour.planted = QByteArray("\x00\x80\x80\x00\x80\x81", 6);
        PngLayout transparentRgb = transparentGrey(PNG_COLOR_TYPE_RGB, 8, 200);
        // The first pixel equals the tRNS value of 200 and the next one differs from it.
        transparentRgb.planted = QByteArray("\xc8\xc8\xc8\x00\x80\x80", 6);
        PngLayout transparentGrey16 = transparentGrey(PNG_COLOR_TYPE_GRAY, 16, 0x4321);
        // The first sample equals the tRNS value and the next sample is one higher.
        transparentGrey16.planted = QByteArray("\x43\x21\x43\x22", 4);
        PngLayout withChunks = layout(PNG_COLOR_TYPE_RGB_ALPHA, 8);
        withChunks.extraChunks = true;

        QTest::newRow("palette 8-bit, alphas, indices beyond it")
            << palette(8, 40, {0, 255, 128, 7}) << whole;
        QTest::newRow("palette 4-bit") << palette(4, 16) << whole;
        // Three entries in 2 bits leave index 3 past the palette; the single alpha covers entry 0
        // only.
        QTest::newRow("palette 2-bit, short") << palette(2, 3, {90}) << whole;
        QTest::newRow("palette 1-bit") << palette(1, 2) << whole;
        QTest::newRow("grey 1-bit") << layout(PNG_COLOR_TYPE_GRAY, 1) << whole;
        QTest::newRow("grey 2-bit, transparent") << transparentGrey(PNG_COLOR_TYPE_GRAY, 2, 1) << whole;
        QTest::newRow("grey 4-bit") << layout(PNG_COLOR_TYPE_GRAY, 4) << whole;
        QTest::newRow("grey 8-bit") << layout(PNG_COLOR_TYPE_GRAY, 8) << whole;
        QTest::newRow("grey 8-bit, transparent") << transparentGrey(PNG_COLOR_TYPE_GRAY, 8, 77) << whole;
        QTest::newRow("grey 16-bit, every value") << counting << whole;
        QTest::newRow("grey 16-bit, transparent") << transparentGrey16 << whole;
        QTest::newRow("grey+alpha 8-bit") << layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8) << whole;
        QTest::newRow("grey+alpha 16-bit") << layout(PNG_COLOR_TYPE_GRAY_ALPHA, 16) << whole;
        QTest::newRow("RGB 8-bit, transparent colour") << transparentColour << whole;
        QTest::newRow("RGB 8-bit, tRNS") << transparentRgb << whole;
        QTest::newRow("RGB 16-bit") << layout(PNG_COLOR_TYPE_RGB, 16) << whole;
        QTest::newRow("RGBA 8-bit") << layout(PNG_COLOR_TYPE_RGB_ALPHA, 8) << whole;
        QTest::newRow("RGBA 16-bit") << layout(PNG_COLOR_TYPE_RGB_ALPHA, 16) << whole;
        QTest::newRow("RGBA, colour space and text chunks") << withChunks << whole;
        QTest::newRow("filter sub, RGB") << filtered(layout(PNG_COLOR_TYPE_RGB, 8), PNG_FILTER_SUB) << whole;
        QTest::newRow("filter sub, RGBA")
            << filtered(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8), PNG_FILTER_SUB) << whole;
        QTest::newRow("filter up, grey+alpha")
            << filtered(layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8), PNG_FILTER_UP) << whole;
        QTest::newRow("filter average, RGBA")
            << filtered(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8), PNG_FILTER_AVG) << whole;
        QTest::newRow("filter Paeth, palette, many chunks")
            << filtered(palette(8, 200), PNG_FILTER_PAETH, true) << whole;
        QTest::newRow("interlaced RGBA") << interlaced(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8)) << whole;
        QTest::newRow("interlaced palette 4-bit") << interlaced(palette(4, 9, {0, 30})) << whole;
        QTest::newRow("interlaced grey 16-bit") << interlaced(layout(PNG_COLOR_TYPE_GRAY, 16)) << whole;
        QTest::newRow("reduced to fit") << interlaced(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8)) << QSize(20, 20);
    }

    void pngKindsDecodeAsTheReaderDoes()
    {
        QFETCH(PngLayout, layout);
        QFETCH(QSize, maxSize);
        // Each row is written by libpng and decoded both ways. An empty optional would mean the
        // direct decoder left the file to the reader, which fails the row.
        const QByteArray bytes = writePng(layout);
        QVERIFY(!bytes.isEmpty());
        const std::optional<QImage> decoded = decodePngPicture(bytes, maxSize);
        QVERIFY2(decoded, "left to the reader");
        const QImage expected = decodePicture(bytes, maxSize);
        QVERIFY(!expected.isNull());
        comparePictures(*decoded, expected);
    }

    // Damaged files and rare kinds go to the image reader, so they load (or fail) exactly as before.
    void leftToTheReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // XOR with 0x55 alters a byte early in the first IDAT chunk's data, so that chunk's CRC no
        // longer matches.
        const QByteArray good = writePng(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8));
        QByteArray badCrc = good;
        badCrc[good.indexOf("IDAT") + 6] = char(badCrc[good.indexOf("IDAT") + 6] ^ 0x55);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(testPicture(8, 3).save(&buffer, "BMP"));

        QTest::newRow("BMP") << bmp;
        // Just the 8-byte PNG signature.
        QTest::newRow("signature only") << good.left(8);
        // Drops the 12-byte IEND chunk and the 18 bytes before it.
        QTest::newRow("cut in the pixels") << good.left(good.size() - 30);
        QTest::newRow("damaged pixel data") << badCrc;
        // Random 1-bit indices include 1, which is past a palette of one entry.
        QTest::newRow("1-bit palette of one colour") << writePng(palette(1, 1));
        QTest::newRow("transparent grey beyond its depth")
            << withTransparentGrey(writePng(transparentGrey(PNG_COLOR_TYPE_GRAY, 2, 1)), 9);
        PngLayout transparentRgb16 = transparentGrey(PNG_COLOR_TYPE_RGB, 16, 0x1234);
        transparentRgb16.planted = QByteArray("\x12\x34\x12\x34\x12\x34", 6);
        QTest::newRow("RGB 16-bit, tRNS") << writePng(transparentRgb16);
        // A second palette after the pixels is an error to the reader, read only with the end's chunks.
        QByteArray twoPalettes = writePng(palette(8, 3));
        // A chunk starts with its 4-byte length before the type, and its whole size is the length
        // plus 12 (length, type and CRC). Three entries make 9 data bytes, so the chunk is 21
        // bytes.
        const qsizetype paletteAt = twoPalettes.indexOf("PLTE") - 4;
        const QByteArray paletteChunk =
            twoPalettes.mid(paletteAt, qFromBigEndian<quint32>(twoPalettes.constData() + paletteAt) + 12);
        // Inserted before the final 12 bytes, which are the IEND chunk, so the copy comes after
        // the pixel data.
        twoPalettes.insert(twoPalettes.size() - 12, paletteChunk);
        QTest::newRow("a second palette after the pixels") << twoPalettes;
    }

    void leftToTheReader()
    {
        QFETCH(QByteArray, bytes);
        // An empty optional means the file goes on to the image reader.
        QVERIFY(!decodePngPicture(bytes, {}));
    }

    // Pictures started ahead are the pictures asked for, each decoded once; those not asked for in the pass
    // are kept for the next.
    void preloadedPicturesAreTheOnesAskedFor()
    {
        QTemporaryDir dir;
        constexpr int Count = 12;
        // Pictures with sides from 10 to 21, so that a mix-up shows in the size.
        for (int i = 0; i < Count; ++i)
            QVERIFY(testPicture(10 + i, i * 20).save(dir.filePath(QStringLiteral("p%1.png").arg(i)), "PNG"));
        PictureCache cache;
        cache.beginPass();
        for (int i = 0; i < Count; ++i)
            cache.preload(dir.path(), QStringLiteral("p%1.png").arg(i));
        // A missing file may be preloaded; the final count shows that it is never counted as a
        // decode.
        cache.preload(dir.path(), QStringLiteral("missing.png"));
        // The first pass asks only for p11 down to p6, against the order they were preloaded in.
        for (int i = Count - 1; i >= Count / 2; --i) {
            const QString name = QStringLiteral("p%1.png").arg(i);
            comparePictures(cache.picture(dir.path(), name), loadPicture(dir.filePath(name), {}));
        }
        // The second pass asks for all 12; p0 to p5, preloaded in the first pass but not asked for
        // there, must come from that work.
        cache.beginPass();
        for (int i = 0; i < Count; ++i) {
            const QString name = QStringLiteral("p%1.png").arg(i);
            comparePictures(cache.picture(dir.path(), name), loadPicture(dir.filePath(name), {}));
        }
        // Twelve files plus one missing file, each picture decoded exactly once.
        QCOMPARE(cache.decodeCount(), Count);
    }

    // A picture rewritten after it was decoded ahead is decoded again in the next pass, and a cache
    // emptied or destroyed while pictures are being decoded gives them up safely.
    void preloadsAreNeverStaleAndCanBeAbandoned()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        QVERIFY(testPicture(12, 0).save(path, "PNG"));
        PictureCache cache;
        cache.beginPass();
        cache.preload(dir.path(), QStringLiteral("a.png"));
        // The first pass serves the 12-pixel picture.
        QCOMPARE(cache.picture(dir.path(), QStringLiteral("a.png")).width(), 12);
        // The same file is rewritten with another size and hue, so a stale picture would show.
        QVERIFY(testPicture(14, 90).save(path, "PNG"));
        cache.beginPass();
        cache.preload(dir.path(), QStringLiteral("a.png"));
        comparePictures(cache.picture(dir.path(), QStringLiteral("a.png")), loadPicture(path, {}));

        for (int i = 0; i < 8; ++i)
            QVERIFY(testPicture(30, i).save(dir.filePath(QStringLiteral("b%1.png").arg(i)), "PNG"));
        {
            // Lets its preloads run, clears it, asks again, then preloads once more and leaves
            // scope with those decodes possibly still running.
            PictureCache abandoned;
            abandoned.beginPass();
            for (int i = 0; i < 8; ++i)
                abandoned.preload(dir.path(), QStringLiteral("b%1.png").arg(i));
            abandoned.clear();
            // After clear, the cache still gives a picture on request.
            QCOMPARE(abandoned.picture(dir.path(), QStringLiteral("b3.png")).width(), 30);
            for (int i = 0; i < 8; ++i)
                abandoned.preload(dir.path(), QStringLiteral("b%1.png").arg(i));
        }
    }
};

KYR_TEST_MAIN_CORE(TestPictureDecoding)
#include "tst_picturedecoding.moc"
