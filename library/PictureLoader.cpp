#include "library/PictureLoader.h"

#include "common/NameResolver.h"
#include "platform/Screen.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opens path for reading when it is a regular file, the name looked up ignoring case only when the exact
// one cannot be opened. Folders, devices and named pipes are refused without waiting on them.
bool openRegularFile(const QString &path, QFile &file)
{
    if (path.isEmpty())
        return false;
    const auto tryOpen = [&file](const QString &name) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat info
        {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return true;
    };
    if (tryOpen(path))
        return true;
    const QString found = resolveCaseInsensitive(path);
    return !found.isEmpty() && found != path && tryOpen(found);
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

namespace {

QImage decode(QIODevice &device, QSize maxSize)
{
    const QByteArray format = formatFromHeader(device);
    QImageReader reader(&device, format);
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

} // namespace

QImage loadPicture(const QString &path, QSize maxSize)
{
    QFile file;
    if (!openRegularFile(path, file))
        return {};
    // A small file (every icon-sized picture) is read in one call and decoded from memory; a large one is
    // read as it is decoded.
    if (file.size() <= PictureWholeReadBytes) {
        const QByteArray bytes = file.readAll();
        return file.error() == QFileDevice::NoError ? decodePicture(bytes, maxSize) : QImage();
    }
    return decode(file, maxSize);
}

QImage decodePicture(const QByteArray &bytes, QSize maxSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decode(buffer, maxSize);
}

QImage loadPictureForScreen(const QString &path)
{
    return loadPicture(path, screenSize());
}

} // namespace kyr
