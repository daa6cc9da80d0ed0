/*
 * Tests the library's inner parts directly, without its exports. These are the language table
 * parser and the choice of language file, and the picture loader with its format detection,
 * reduction to a maximum size, key colour to transparency and refusals. The mapping of an image's
 * pages before drawing is tested too. Each test makes its own temporary data root, so no files are
 * shared, and the page residency check skips itself where the kernel cannot populate pages on
 * request.
 */
#include "common/TextWriter.h"
#include "library/ImagePages.h"
#include "library/Language.h"
#include "library/PictureLoader.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace kyr;

namespace {

// Maps one anonymous page and asks the kernel to populate it. The answer is false if mmap fails or
// madvise rejects the advice, and the page is unmapped either way.
bool kernelMapsPagesAhead()
{
    const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
    void *page = mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return false;
    const bool mapped = madvise(page, pageSize, MADV_POPULATE_WRITE) == 0;
    munmap(page, pageSize);
    return mapped;
}

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes the image in the named format into memory. A failed save leaves the bytes empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class LibraryCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void languageFileLines()
    {
        // Each line is an id, a tab and the text. Comment lines, a non-numeric id and an empty
        // line add no text, and backslash escapes for newline, tab and backslash become those
        // characters. A carriage return before the newline is dropped, and the last line needs no
        // line end.
        const auto table = LanguageTable::parse("# a comment\n"
                                                "1\tOne\n"
                                                "2\tTwo\\nlines\\tand a \\\\ backslash\r\n"
                                                "x\tnot a number\n"
                                                "3\n"
                                                "\n"
                                                "4\t\n"
                                                "1\tOne again\n"
                                                "5\tLast line \xe2\x82\xac");
        QCOMPARE(table.text(1), QStringLiteral("One again"));
        QCOMPARE(table.text(2), QStringLiteral("Two\nlines\tand a \\ backslash"));
        QCOMPARE(table.text(3), QString());
        QCOMPARE(table.text(4), QString());
        QCOMPARE(table.text(5), QStringLiteral("Last line \u20ac"));
        QCOMPARE(table.text(99), QString());
        QCOMPARE(table.size(), 4);
    }

    void languageChoice_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("name");
        // The first word of the first non-blank line names the language, and no file means
        // English. An empty file or a path gives an empty name, and languageFilePath is then empty
        // too.
        QTest::newRow("missing file") << false << QString() << "English";
        QTest::newRow("first word only") << true << "Deutsch Schweiz\nx"
                                         << "Deutsch";
        QTest::newRow("leading blanks") << true << "  \nFrancais"
                                        << "Francais";
        QTest::newRow("empty file") << true << QString() << QString();
        QTest::newRow("a path is no name") << true << "../../etc/x" << QString();
        QTest::newRow("absolute path") << true << "/tmp/x" << QString();
    }

    void languageChoice()
    {
        QFETCH(bool, present);
        QFETCH(QString, content);
        QFETCH(QString, name);
        test::TempDataRoot root;
        if (present)
            QVERIFY(root.writeUtf16(QStringLiteral("Config/language.dat"), content));
        QCOMPARE(languageName(root.path()), name);
        QCOMPARE(languageFilePath(root.path(), name).isEmpty(), name.isEmpty());
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QSize>("loadedSize");
        const QImage wide = solid(QSize(480, 200), qRgb(200, 10, 10));
        QTest::newRow("fits") << encoded(wide, "PNG") << "a.png" << QSize(480, 640) << QSize(480, 200);
        // The tighter limit sets one scale for both sides. 480 x 200 into 240 x 320 halves on
        // width to 240 x 100, and 100 x 640 halves on height to 50 x 320.
        QTest::newRow("reduced keeping the aspect ratio")
            << encoded(wide, "PNG") << "a.png" << QSize(240, 320) << QSize(240, 100);
        QTest::newRow("tall reduced") << encoded(solid(QSize(100, 640), qRgb(1, 2, 3)), "PNG") << "t.png"
                                      << QSize(240, 320) << QSize(50, 320);
        QTest::newRow("no screen keeps the size")
            << encoded(wide, "PNG") << "a.png" << QSize() << QSize(480, 200);
        // The contents, not the name, decide the format, so BMP bytes in a .png file still load.
        QTest::newRow("BMP named .png")
            << encoded(wide, "BMP") << "b.png" << QSize(480, 640) << QSize(480, 200);
        // Qt writes no GIF: a 1 x 1 one by hand.
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                             ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                             35);
        QTest::newRow("GIF") << gif << "c.gif" << QSize(480, 640) << QSize(1, 1);
        QTest::newRow("JPEG") << encoded(wide, "JPEG") << "d.jpg" << QSize(240, 320) << QSize(240, 100);
        QTest::newRow("not a picture")
            << QByteArray("hello, not a picture") << "e.png" << QSize(240, 320) << QSize();
        QTest::newRow("truncated PNG")
            << encoded(wide, "PNG").left(60) << "f.png" << QSize(240, 320) << QSize();
        QTest::newRow("empty file") << QByteArray() << "g.png" << QSize(240, 320) << QSize();
    }

    void pictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QSize, maxSize);
        QFETCH(QSize, loadedSize);
        test::TempDataRoot root;
        QVERIFY(root.writeBytes(fileName, bytes));
        const QImage image = loadPicture(root.filePath(fileName), maxSize);
        // A null image is expected exactly where the loaded size is invalid, and every loaded
        // picture is premultiplied ARGB32.
        QCOMPARE(image.isNull(), !loadedSize.isValid());
        if (!image.isNull()) {
            QCOMPARE(image.size(), loadedSize);
            QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }

    void transparentColourBecomesAlpha_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QImage::Format>("stored");
        QTest::newRow("opaque BMP") << "key.bmp" << QImage::Format_RGB32;
        QTest::newRow("PNG with alpha") << "key.png" << QImage::Format_ARGB32;
        QTest::newRow("PNG with a palette") << "pal.png" << QImage::Format_Indexed8;
    }

    void transparentColourBecomesAlpha()
    {
        QFETCH(QString, fileName);
        QFETCH(QImage::Format, stored);
        test::TempDataRoot root;
        // The key pixels at 0, 0 and 3, 1 must load as an all-zero word, whichever of the three
        // formats stored them.
        QImage picture = solid(QSize(4, 2), qRgb(0, 128, 128)).convertToFormat(QImage::Format_ARGB32);
        picture.setPixel(1, 0, qRgb(0, 128, 129)); // a near miss stays opaque
        picture.setPixel(2, 1, qRgb(255, 255, 255));
        const bool withAlpha = stored == QImage::Format_ARGB32;
        if (withAlpha)
            picture.setPixel(2, 0, qRgba(200, 100, 50, 128)); // half transparent: comes premultiplied
        // A palette holding exactly the colours used, so that none is approximated.
        const QList<QRgb> palette{qRgb(0, 128, 128), qRgb(0, 128, 129), qRgb(255, 255, 255)};
        picture = stored == QImage::Format_Indexed8
                      ? picture.convertToFormat(stored, palette, Qt::AvoidDither)
                      : picture.convertToFormat(stored);
        QVERIFY(picture.save(root.filePath(fileName)));
        const QImage image = loadPicture(root.filePath(fileName), QSize(240, 320));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.pixel(0, 0), 0u);
        QCOMPARE(image.pixel(3, 1), 0u);
        QCOMPARE(image.pixel(1, 0), qRgb(0, 128, 129));
        QCOMPARE(image.pixel(2, 1), qRgb(255, 255, 255));
        if (withAlpha)
            QCOMPARE(reinterpret_cast<const QRgb *>(image.constScanLine(0))[2],
                     qPremultiply(qRgba(200, 100, 50, 128)));
    }

    void reducedPictureHasNoKeyColourFringe()
    {
        test::TempDataRoot root;
        // Left half light, right half key colour. 480 x 480 fits 240 x 320 by halving, to 240 x
        // 240.
        QImage picture = solid(QSize(480, 480), qRgb(0, 128, 128));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 240; ++x)
                picture.setPixel(x, y, qRgb(250, 250, 250));
        QVERIFY(picture.save(root.filePath(QStringLiteral("half.png")), "PNG"));
        const QImage image = loadPicture(root.filePath(QStringLiteral("half.png")), QSize(240, 320));
        QCOMPARE(image.size(), QSize(240, 240));
        for (int x = 0; x < image.width(); ++x) {
            // Row 100 crosses the boundary, and any pixel with alpha must have green above 200.
            const QRgb pixel = image.pixel(x, 100);
            // Opaque pixels are the light half; the rest fades out without ever showing the key colour.
            QVERIFY2(qAlpha(pixel) == 0 || qGreen(pixel) > 200, qPrintable(QString::number(x)));
        }
    }

    void pictureLookupAndNonFiles()
    {
        test::TempDataRoot root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("Icons"))));
        QVERIFY(
            solid(QSize(8, 8), qRgb(9, 9, 9)).save(root.filePath(QStringLiteral("Icons/Folder.PNG")), "PNG"));
        // Theme pictures were named on case-insensitive systems.
        QCOMPARE(loadPicture(root.filePath(QStringLiteral("icons/folder.png")), QSize()).size(), QSize(8, 8));
        // A directory, a missing file, the device /dev/zero and an empty path all give a null
        // image.
        QVERIFY(loadPicture(root.filePath(QStringLiteral("Icons")), QSize()).isNull());
        QVERIFY(loadPicture(root.filePath(QStringLiteral("missing.png")), QSize()).isNull());
        QVERIFY(loadPicture(QStringLiteral("/dev/zero"), QSize()).isNull());
        QVERIFY(loadPicture(QString(), QSize()).isNull());
    }

    void hugePictureIsRefused()
    {
        // 20000 x 20000 pixels would need 1.6 GB: the header alone says so, and nothing is decoded.
        test::TempDataRoot root;
        QImage header(1, 1, QImage::Format_RGB32);
        header.fill(Qt::black);
        QByteArray bmp = encoded(header, "BMP");
        const qint32 side = 20000;
        // Offsets 18 and 22 are the width and height fields of the BMP info header after the
        // 14-byte file header. The file still holds one pixel.
        memcpy(bmp.data() + 18, &side, 4);
        memcpy(bmp.data() + 22, &side, 4);
        QVERIFY(root.writeBytes(QStringLiteral("huge.bmp"), bmp));
        QVERIFY(loadPicture(root.filePath(QStringLiteral("huge.bmp")), QSize(240, 320)).isNull());
    }
    // Mapping an image's pages ahead of drawing leaves what it shows alone, and maps every page of it.
    void imagePagesMappedWithPixelsKept()
    {
        QImage drawn(480, 640, QImage::Format_RGB32);
        drawn.fill(qRgb(12, 34, 56));
        drawn.setPixel(479, 639, qRgb(1, 2, 3));
        mapImagePages(drawn);
        // The pixels set before mapping, the last one at 479, 639 included, must be unchanged.
        QCOMPARE(drawn.pixel(0, 0), qRgb(12, 34, 56));
        QCOMPARE(drawn.pixel(479, 639), qRgb(1, 2, 3));

        QImage fresh(480, 640, QImage::Format_RGB32);
        // Runs even where populating is unsupported, so mapImagePages must cope there. Only the
        // residency check is skipped.
        mapImagePages(fresh);
        if (!kernelMapsPagesAhead())
            QSKIP("this kernel maps pages only by faults");
        const auto pageSize = quintptr(sysconf(_SC_PAGESIZE));
        // mincore needs a page-aligned start, so the range begins at the page holding the first
        // byte, and the count rounds up. With 4096-byte pages, 480 * 640 * 4 = 1228800 bytes is
        // exactly 300 pages, or 301 if the pixels start inside a page.
        const quintptr start = quintptr(fresh.constBits()) - quintptr(fresh.constBits()) % pageSize;
        const quintptr end = quintptr(fresh.constBits()) + quintptr(fresh.sizeInBytes());
        std::vector<unsigned char> resident(size_t((end - start + pageSize - 1) / pageSize));
        QCOMPARE(mincore(reinterpret_cast<void *>(start), size_t(end - start), resident.data()), 0);
        // mincore marks a resident page by the low bit of its byte, and every page must be
        // resident.
        QVERIFY(std::all_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }));
    }
};

KYR_TEST_MAIN(LibraryCoreTest)
#include "tst_librarycore.moc"
