#include "library/PictureLoader.h"

#include "common/NameResolver.h"
#include "platform/Screen.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kyr {

namespace {

// The formats a picture file can hold, told apart by their first bytes.
struct Signature
{
    const char *bytes;
    int length;
    const char *format;
};

constexpr Signature Signatures[] = {
    {"\x89PNG\r\n\x1a\n", 8, "png"},
    {"\xff\xd8\xff", 3, "jpeg"},
    {"GIF8", 4, "gif"},
    {"BM", 2, "bmp"},
};
constexpr int LongestSignature = 8;

// The format named by the header; empty when it is none of the four, and every reader is asked instead.
QByteArray formatFromHeader(QIODevice &device)
{
    const QByteArray head = device.peek(LongestSignature);
    for (const Signature &signature : Signatures) {
        if (head.startsWith(QByteArrayView(signature.bytes, signature.length)))
            return signature.format;
    }
    return {};
}

// One pass over 32-bit pixels: the transparent colour becomes transparent, and the rest premultiplied when
// the pixels come straight (an opaque pixel is the same either way).
void clearTransparentColor(QImage &image, bool premultiply)
{
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const int width = image.width();
    const int height = image.height();
    QRgb *line = reinterpret_cast<QRgb *>(image.bits());
    for (int y = 0; y < height; ++y, line += stride) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            if (pixel == TransparentColor)
                line[x] = 0;
            else if (premultiply && qAlpha(pixel) != 255)
                line[x] = qPremultiply(pixel);
        }
    }
}

// The picture as premultiplied ARGB with the transparent colour as alpha, in as few passes as its format
// allows: a palette is changed in its table, 32-bit pixels in place.
QImage premultipliedWithTransparency(QImage image)
{
    if (image.isNull())
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QList<QRgb> table = image.colorTable();
        for (QRgb &colour : table) {
            if (colour == TransparentColor)
                colour = 0;
        }
        image.setColorTable(table);
        return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    bool premultiply = false;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    case QImage::Format_ARGB32:
        premultiply = true;
        break;
    default:
        image = std::move(image).convertToFormat(QImage::Format_ARGB32);
        premultiply = true;
        break;
    }
    clearTransparentColor(image, premultiply);
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

QImage withTransparentColorAsAlpha(QImage image)
{
    if (image.isNull())
        return image;
    image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    clearTransparentColor(image, false);
    return image;
}

QImage loadPicture(const QString &path, QSize maxSize)
{
    const QString found = resolveCaseInsensitive(path);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return {};
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray format = formatFromHeader(file);
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    reader.setAllocationLimit(PictureAllocationLimitMb);
    // The transparent colour becomes alpha before any reduction, so that smoothing blends it away cleanly
    // instead of leaving a fringe of nearly-transparent-coloured pixels.
    QImage image = premultipliedWithTransparency(reader.read());
    if (image.isNull())
        return {};
    if (!maxSize.isEmpty() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage loadPictureForScreen(const QString &path)
{
    return loadPicture(path, screenSize());
}

} // namespace kyr
