#include "desktop/render/PngDecoder.h"

#include "library/PictureLoader.h"

#include <QSysInfo>

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace kyr {

namespace {

constexpr size_t SignatureBytes = 8;
// Larger pictures are left to the image reader, which refuses those beyond its allocation limit; no
// picture of this many pixels reaches that limit in any format the reader decodes into.
constexpr qint64 MaxPixels = qint64(PictureAllocationLimitMb) * 1024 * 1024 / 8;
constexpr int PaletteEntries = 256;
constexpr int Opaque = 255;

// Chunks that cannot change the pixels drawn: not read at all (compressed ones would be inflated).
constexpr png_byte IgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0eXIf\0sPLT\0hIST\0tIME";
constexpr int IgnoredChunkCount = 8;

struct Source
{
    const png_byte *data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readSource(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct ReadStruct
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The functions that call libpng hold only plain values: an error jumps out of them.
bool readHeader(png_structp png, png_infop info, Source *source)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, readSource);
    png_set_sig_bytes(png, int(SignatureBytes));
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, IgnoredChunkCount);
    png_read_info(png, info);
    return true;
}

// Sets libpng to give 8-bit blue, green, red, alpha pixels, as the image reader's conversions end up
// with: grey widened exactly, 16-bit samples rounded.
void askForArgb(png_structp png, int colorType, int bitDepth, bool transparentEntry)
{
    png_set_expand(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparentEntry)
        png_set_filler(png, Opaque, PNG_FILLER_AFTER);
    png_set_bgr(png);
}

bool readPixels(png_structp png, png_infop info, png_bytepp rows, size_t rowBytes, bool palette,
                int colorType, int bitDepth, bool transparentEntry)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (palette) {
        png_set_packing(png);
    } else {
        askForArgb(png, colorType, bitDepth, transparentEntry);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > rowBytes)
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The palette as the image reader's table: entries beyond it show the first one; then the transparent
// colour cleared and premultiplied like every other pixel.
bool paletteTable(png_structp png, png_infop info, std::array<QRgb, PaletteEntries> &table, int &count)
{
    png_colorp colours = nullptr;
    if (!png_get_PLTE(png, info, &colours, &count) || count < 1 || count > PaletteEntries)
        return false;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    if (!png_get_tRNS(png, info, &alphas, &alphaCount, &unused) || !alphas)
        alphaCount = 0;
    for (int i = 0; i < count; ++i) {
        const int alpha = i < alphaCount ? alphas[i] : Opaque;
        const QRgb colour = qRgba(colours[i].red, colours[i].green, colours[i].blue, alpha);
        table[size_t(i)] = colour == TransparentColor ? 0 : qPremultiply(colour);
    }
    for (int i = count; i < PaletteEntries; ++i)
        table[size_t(i)] = table[0];
    return true;
}

// Each row holds one index byte a pixel at its start; widened in place from the right.
void expandIndices(QImage &image, const std::array<QRgb, PaletteEntries> &table)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *indices = reinterpret_cast<const uchar *>(line);
        for (int x = width - 1; x >= 0; --x)
            line[x] = table[indices[x]];
    }
}

void clearAndPremultiply(QImage &image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            if (pixel == TransparentColor)
                line[x] = 0;
            else if (qAlpha(pixel) != Opaque)
                line[x] = qPremultiply(pixel);
        }
    }
}

// A transparent colour the image reader does not match against the pixels the way libpng does: a grey
// beyond the bit depth, or any in 16-bit colour pictures (the reader gives such pixels a partial alpha).
bool hasUnmatchedTransparentColour(png_structp png, png_infop info, int colorType, int bitDepth)
{
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (!png_get_tRNS(png, info, &alphas, &count, &colour) || !colour)
        return false;
    if (colorType == PNG_COLOR_TYPE_RGB)
        return bitDepth == 16;
    return colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 16 && colour->gray > (1 << bitDepth) - 1;
}

} // namespace

std::optional<QImage> decodePngPicture(const QByteArray &bytes, QSize maxSize)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return std::nullopt; // the pixels are laid out for a little-endian QImage
    const auto *data = reinterpret_cast<const png_byte *>(bytes.constData());
    if (size_t(bytes.size()) < SignatureBytes || png_sig_cmp(data, 0, SignatureBytes) != 0)
        return std::nullopt;
    ReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!read.png)
        return std::nullopt;
    read.info = png_create_info_struct(read.png);
    Source source{data, size_t(bytes.size()), SignatureBytes};
    if (!read.info || !readHeader(read.png, read.info, &source))
        return std::nullopt;

    const png_uint_32 width = png_get_image_width(read.png, read.info);
    const png_uint_32 height = png_get_image_height(read.png, read.info);
    const int colorType = png_get_color_type(read.png, read.info);
    const int bitDepth = png_get_bit_depth(read.png, read.info);
    if (width == 0 || height == 0 || qint64(width) * qint64(height) > MaxPixels)
        return std::nullopt;
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
    std::array<QRgb, PaletteEntries> table{};
    if (palette) {
        int count = 0;
        if (!paletteTable(read.png, read.info, table, count))
            return std::nullopt;
        // The reader keeps a 1-bit picture's palette as two colours, whatever the file holds.
        if (bitDepth == 1 && count < 2)
            return std::nullopt;
    } else if (hasUnmatchedTransparentColour(read.png, read.info, colorType, bitDepth)) {
        return std::nullopt;
    }
    const bool transparentEntry = png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;

    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    const auto rows = std::make_unique<png_bytep[]>(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = image.scanLine(int(y));
    if (!readPixels(read.png, read.info, rows.get(), size_t(image.bytesPerLine()), palette, colorType,
                    bitDepth, transparentEntry))
        return std::nullopt;
    if (palette)
        expandIndices(image, table);
    else
        clearAndPremultiply(image);

    png_uint_32 xResolution = 0;
    png_uint_32 yResolution = 0;
    int unit = 0;
    if (png_get_pHYs(read.png, read.info, &xResolution, &yResolution, &unit) &&
        unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(xResolution));
        image.setDotsPerMeterY(int(yResolution));
    }
    if (!maxSize.isEmpty() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace kyr
