// Decodes the input as a PNG theme picture through the direct decoder. Whatever the bytes, it must stay
// within defined arithmetic and memory, and any picture it gives must be the image reader's, to the pixel
// (the colour space the reader notes from the file is not drawn with, and not kept).
#include "desktop/render/PngDecoder.h"
#include "library/PictureLoader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool samePixels(const QImage &one, const QImage &other)
{
    if (one.format() != other.format() || one.size() != other.size())
        return false;
    const size_t bytes = size_t(one.width()) * size_t(one.depth() / 8);
    for (int y = 0; y < one.height(); ++y) {
        if (std::memcmp(one.constScanLine(y), other.constScanLine(y), bytes) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_png";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QImage> decoded = kyr::decodePngPicture(bytes, QSize(64, 64));
    if (!decoded)
        return 0;
    const QImage expected = kyr::decodePicture(bytes, QSize(64, 64));
    if (!samePixels(*decoded, expected))
        std::abort();
    return 0;
}
