#include "desktop/render/PngDecoder.h"

#include "library/PictureLoader.h"

#include <QScopeGuard>
#include <QSysInfo>

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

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
    png_infop end =
        nullptr; // the chunks after the pixels, read so that their errors count as the reader's do
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr); }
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

bool readPixels(png_structp png, png_infop info, png_infop end, png_bytepp rows, size_t rowBytes,
                bool palette, int colorType, int bitDepth, bool transparentEntry)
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
    png_read_end(png, end);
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

// The common kinds (8 bits a sample, not interlaced) are decoded here without libpng: the compressed data
// is inflated in one call and the rows unfiltered straight into the picture. Anything unusual in the file
// (a damaged chunk, an odd order, data too short or too long, an unknown critical chunk) is left to libpng,
// so that every such file reads as it does there.
namespace fast {

constexpr png_uint_32 MaxSide = 1000000; // libpng's default limit on either side

quint32 bigEndian(const uchar *at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colorType = 0;
    int channels = 0;
};

// What the chunks before the pixels say.
struct Chunks
{
    Header header;
    const uchar *palette = nullptr;
    int paletteCount = 0;
    const uchar *alphas = nullptr; // tRNS
    int alphaCount = 0;
    bool seenDots = false;
    bool dots = false; // pHYs in metres
    int dotsX = 0;
    int dotsY = 0;
    std::vector<std::pair<const uchar *, size_t>> data; // IDAT
};

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 0;
    }
}

bool readHeader(const uchar *data, quint32 length, Header &header)
{
    if (length != 13)
        return false;
    header.width = bigEndian(data);
    header.height = bigEndian(data + 4);
    const int bitDepth = data[8];
    header.colorType = data[9];
    header.channels = channelsOf(header.colorType);
    // Compression, filter method and interlacing: only the plain ones.
    return bitDepth == 8 && header.channels > 0 && data[10] == 0 && data[11] == 0 && data[12] == 0 &&
           header.width > 0 && header.height > 0 && header.width <= MaxSide && header.height <= MaxSide &&
           qint64(header.width) * header.height <= MaxPixels;
}

bool isCritical(const uchar *type)
{
    return (type[0] & 0x20) == 0;
}

bool isChunkName(const uchar *type)
{
    return std::all_of(type, type + 4,
                       [](uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Walks the chunks; false for anything this decoder leaves to libpng.
bool readChunks(const uchar *bytes, size_t size, Chunks &chunks)
{
    size_t at = SignatureBytes;
    bool first = true;
    bool ended = false;
    bool dataEnded = false;
    while (!ended) {
        if (size - at < 12)
            return false;
        const quint32 length = bigEndian(bytes + at);
        const uchar *type = bytes + at + 4;
        if (length > size - at - 12)
            return false;
        const uchar *data = type + 4;
        if (!isChunkName(type))
            return false;
        const auto is = [type](const char *name) { return std::memcmp(type, name, 4) == 0; };
        const bool idat = is("IDAT");
        if (!chunks.data.empty() && !idat)
            dataEnded = true;
        // Every chunk that decides the pixels is checked whole; the others cannot change them.
        const bool used = first || idat || is("PLTE") || is("tRNS") || is("IEND") || is("pHYs");
        if (used && libdeflate_crc32(0, type, size_t(length) + 4) != bigEndian(data + length))
            return false;
        if (first) {
            if (!is("IHDR") || !readHeader(data, length, chunks.header))
                return false;
            first = false;
        } else if (idat) {
            if (dataEnded)
                return false;
            chunks.data.emplace_back(data, length);
        } else if (is("PLTE")) {
            if (chunks.palette || chunks.alphas || !chunks.data.empty() || length % 3 != 0 || length == 0 ||
                length > 3 * PaletteEntries)
                return false;
            chunks.palette = data;
            chunks.paletteCount = int(length / 3);
        } else if (is("tRNS")) {
            const bool beforePalette = chunks.header.colorType == PNG_COLOR_TYPE_PALETTE && !chunks.palette;
            if (chunks.alphas || !chunks.data.empty() || beforePalette)
                return false;
            chunks.alphas = data;
            chunks.alphaCount = int(length);
        } else if (is("pHYs")) {
            // libpng keeps the first one before the pixels, of the right length.
            const bool kept = length == 9 && chunks.data.empty() && !chunks.seenDots;
            chunks.seenDots = chunks.seenDots || kept;
            if (kept && data[8] == PNG_RESOLUTION_METER) {
                chunks.dots = true;
                chunks.dotsX = int(std::min<quint32>(bigEndian(data), PNG_UINT_31_MAX));
                chunks.dotsY = int(std::min<quint32>(bigEndian(data + 4), PNG_UINT_31_MAX));
            }
        } else if (is("IEND")) {
            ended = true;
        } else if (isCritical(type)) {
            return false;
        }
        at += size_t(length) + 12;
    }
    return !chunks.data.empty();
}

// The colour table the reader makes of the palette, premultiplied, the transparent colour cleared.
bool paletteOf(const Chunks &chunks, std::array<QRgb, PaletteEntries> &table)
{
    if (!chunks.palette || chunks.alphaCount > chunks.paletteCount)
        return false;
    for (int i = 0; i < chunks.paletteCount; ++i) {
        const uchar *entry = chunks.palette + 3 * i;
        const int alpha = i < chunks.alphaCount ? chunks.alphas[i] : Opaque;
        const QRgb colour = qRgba(entry[0], entry[1], entry[2], alpha);
        table[size_t(i)] = colour == TransparentColor ? 0 : qPremultiply(colour);
    }
    for (int i = chunks.paletteCount; i < PaletteEntries; ++i)
        table[size_t(i)] = table[0];
    return true;
}

// The transparent grey or colour of tRNS as 8-bit samples; -1 when there is none. False when it does not
// fit 8 bits (libpng would match only its low byte).
bool transparentSamples(const Chunks &chunks, std::array<int, 3> &samples)
{
    samples = {-1, -1, -1};
    if (!chunks.alphas)
        return true;
    const int count = chunks.header.colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    if (chunks.header.colorType != PNG_COLOR_TYPE_GRAY && chunks.header.colorType != PNG_COLOR_TYPE_RGB)
        return false;
    if (chunks.alphaCount != 2 * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const int value = (chunks.alphas[2 * i] << 8) | chunks.alphas[2 * i + 1];
        if (value > Opaque)
            return false;
        samples[size_t(i)] = value;
    }
    return true;
}

libdeflate_decompressor *decompressor()
{
    struct Owner
    {
        libdeflate_decompressor *decompressor = libdeflate_alloc_decompressor();
        ~Owner() { libdeflate_free_decompressor(decompressor); }
    };
    thread_local Owner owner;
    return owner.decompressor;
}

// A buffer each thread keeps for the rows of its pictures, unless a large picture made it large.
constexpr size_t MaxKeptRowBytes = size_t(1) << 20;

std::vector<uchar> &rowBuffer()
{
    thread_local std::vector<uchar> buffer;
    return buffer;
}

// A row of zeros (the row above the first), then the filtered rows, each with its filter byte; false when
// the data does not inflate to exactly them.
bool inflateRows(const Chunks &chunks, size_t rowBytes, std::vector<uchar> &rows)
{
    libdeflate_decompressor *inflater = decompressor();
    if (!inflater)
        return false;
    std::vector<uchar> joined;
    const uchar *input = chunks.data.front().first;
    size_t inputSize = chunks.data.front().second;
    if (chunks.data.size() > 1) {
        for (const auto &[part, length] : chunks.data)
            joined.insert(joined.end(), part, part + length);
        input = joined.data();
        inputSize = joined.size();
    }
    const size_t filtered = (rowBytes + 1) * chunks.header.height;
    rows.resize(rowBytes + filtered);
    std::memset(rows.data(), 0, rowBytes);
    size_t used = 0;
    size_t written = 0;
    return libdeflate_zlib_decompress_ex(inflater, input, inputSize, rows.data() + rowBytes, filtered, &used,
                                         &written) == LIBDEFLATE_SUCCESS &&
           used == inputSize && written == filtered;
}

int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// The four bytes of each pixel plus those of the pixel on its left, each byte on its own (no carries between
// them), a pixel at a time.
void addPixelsFromLeft(uchar *row, size_t length)
{
    constexpr quint32 Low7 = 0x7f7f7f7fu;
    constexpr quint32 High = 0x80808080u;
    quint32 left = 0;
    for (size_t i = 0; i + 4 <= length; i += 4) {
        quint32 pixel = 0;
        std::memcpy(&pixel, row + i, 4);
        pixel = ((pixel & Low7) + (left & Low7)) ^ ((pixel ^ left) & High);
        std::memcpy(row + i, &pixel, 4);
        left = pixel;
    }
}

// Undoes one row's filter in place; previous is the row above, unfiltered (zeros for the first).
bool unfilter(int filter, uchar *row, const uchar *previous, size_t length, size_t step)
{
    switch (filter) {
    case PNG_FILTER_VALUE_NONE:
        return true;
    case PNG_FILTER_VALUE_SUB:
        if (step == 4) {
            addPixelsFromLeft(row, length);
            return true;
        }
        for (size_t i = step; i < length; ++i)
            row[i] = uchar(row[i] + row[i - step]);
        return true;
    case PNG_FILTER_VALUE_UP:
        for (size_t i = 0; i < length; ++i)
            row[i] = uchar(row[i] + previous[i]);
        return true;
    case PNG_FILTER_VALUE_AVG:
        for (size_t i = 0; i < length; ++i) {
            const int left = i >= step ? row[i - step] : 0;
            row[i] = uchar(row[i] + ((left + previous[i]) >> 1));
        }
        return true;
    case PNG_FILTER_VALUE_PAETH:
        for (size_t i = 0; i < length; ++i) {
            const int left = i >= step ? row[i - step] : 0;
            const int upLeft = i >= step ? previous[i - step] : 0;
            row[i] = uchar(row[i] + paeth(left, previous[i], upLeft));
        }
        return true;
    default:
        return false;
    }
}

QRgb finished(QRgb pixel)
{
    if (pixel == TransparentColor)
        return 0;
    return qAlpha(pixel) == Opaque ? pixel : qPremultiply(pixel);
}

// One unfiltered row into premultiplied pixels.
void convertRow(const Chunks &chunks, const uchar *in, QRgb *out,
                const std::array<QRgb, PaletteEntries> &table, const std::array<int, 3> &clear)
{
    const int width = int(chunks.header.width);
    switch (chunks.header.colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        for (int x = 0; x < width; ++x)
            out[x] = table[in[x]];
        break;
    case PNG_COLOR_TYPE_GRAY:
        for (int x = 0; x < width; ++x)
            out[x] = in[x] == clear[0] ? 0 : 0xff000000u | (quint32(in[x]) * 0x010101u);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int x = 0; x < width; ++x, in += 2)
            out[x] = finished((quint32(in[1]) << 24) | (quint32(in[0]) * 0x010101u));
        break;
    case PNG_COLOR_TYPE_RGB:
        for (int x = 0; x < width; ++x, in += 3) {
            const bool cleared = in[0] == clear[0] && in[1] == clear[1] && in[2] == clear[2];
            out[x] = cleared ? 0 : finished(qRgb(in[0], in[1], in[2]));
        }
        break;
    default:
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = finished(qRgba(in[0], in[1], in[2], in[3]));
        break;
    }
}

std::optional<QImage> decode(const uchar *bytes, size_t size)
{
    Chunks chunks;
    if (!readChunks(bytes, size, chunks))
        return std::nullopt;
    const Header &header = chunks.header;
    std::array<QRgb, PaletteEntries> table{};
    std::array<int, 3> clear{};
    if (header.colorType == PNG_COLOR_TYPE_PALETTE ? !paletteOf(chunks, table)
                                                   : !transparentSamples(chunks, clear))
        return std::nullopt;
    const size_t rowBytes = size_t(header.width) * size_t(header.channels);
    std::vector<uchar> &rows = rowBuffer();
    const auto release = qScopeGuard([&rows] {
        if (rows.capacity() > MaxKeptRowBytes)
            std::vector<uchar>().swap(rows);
    });
    if (!inflateRows(chunks, rowBytes, rows))
        return std::nullopt;
    QImage image(int(header.width), int(header.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    const uchar *previous = rows.data();
    for (png_uint_32 y = 0; y < header.height; ++y) {
        uchar *row = rows.data() + rowBytes + y * (rowBytes + 1);
        if (!unfilter(row[0], row + 1, previous, rowBytes, size_t(header.channels)))
            return std::nullopt;
        convertRow(chunks, row + 1, reinterpret_cast<QRgb *>(image.scanLine(int(y))), table, clear);
        previous = row + 1;
    }
    if (chunks.dots) {
        image.setDotsPerMeterX(chunks.dotsX);
        image.setDotsPerMeterY(chunks.dotsY);
    }
    return image;
}

} // namespace fast

// Every kind of PNG, through libpng.
std::optional<QImage> decodeWithLibpng(const png_byte *data, size_t size)
{
    ReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!read.png)
        return std::nullopt;
    read.info = png_create_info_struct(read.png);
    read.end = png_create_info_struct(read.png);
    Source source{data, size, SignatureBytes};
    if (!read.info || !read.end || !readHeader(read.png, read.info, &source))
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
    if (!readPixels(read.png, read.info, read.end, rows.get(), size_t(image.bytesPerLine()), palette,
                    colorType, bitDepth, transparentEntry))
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
        image.setDotsPerMeterX(int(std::min<png_uint_32>(xResolution, PNG_UINT_31_MAX)));
        image.setDotsPerMeterY(int(std::min<png_uint_32>(yResolution, PNG_UINT_31_MAX)));
    }
    return image;
}

} // namespace

std::optional<QImage> decodePngPicture(const QByteArray &bytes, QSize maxSize)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return std::nullopt; // the pixels are laid out for a little-endian QImage
    const auto *data = reinterpret_cast<const png_byte *>(bytes.constData());
    const size_t size = size_t(bytes.size());
    if (size < SignatureBytes || png_sig_cmp(data, 0, SignatureBytes) != 0)
        return std::nullopt;
    std::optional<QImage> image = fast::decode(data, size);
    if (!image)
        image = decodeWithLibpng(data, size);
    if (image && !maxSize.isEmpty() &&
        (image->width() > maxSize.width() || image->height() > maxSize.height()))
        image = image->scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace kyr
