/*
 * Keeps decoded pictures and drawn captions in one file between runs, and hands each back only
 * while the files it came from still carry the stamps recorded with it. The constructor opens or
 * maps the file and parse() checks all of it (header, picture records, the list of files pictures
 * depend on, the caption section); any inconsistency makes the store forget the whole file.
 * Lookups compare the caller's stamp with the stored one and either copy the pixels or map them
 * straight from the file. Callers then say what to keep with the keep calls, and save() stamps
 * dependencies, picks what fits the limits, skips writing when the result equals the file read,
 * and otherwise rewrites it through QSaveFile.
 */
#include "desktop/render/PictureStore.h"

#include "library/ImagePages.h"

#include <QSaveFile>

#include <QtNumeric>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

namespace kyr {

namespace {

// The first eight bytes of every store file; parse() refuses a file that does not begin with them.
constexpr char Magic[8] = {'K', 'Y', 'R', 'P', 'I', 'C', 'S', '\n'};
// Version 1 had no variants (its records' last field was always 0), version 2 no list of the files a picture
// depends on, version 3 listed those files for each picture in full; all are still read.
constexpr quint32 Version = 4;
// parse() accepts these three and Version; save() only ever writes Version.
constexpr quint32 VersionWithoutVariants = 1;
constexpr quint32 VersionWithoutDependencies = 2;
constexpr quint32 VersionWithDependencyLists = 3;
// At most this many files per picture are checked; a picture that depends on more is not kept.
constexpr qsizetype MaxDependencies = 4096;
// Written as a native number: a file from a machine of the other byte order reads back swapped.
constexpr quint32 ByteOrderMark = 0x01020304;
// Pictures wider or taller than this, or with a side below 1, are neither read nor kept (see
// storableSize).
constexpr int MaxSide = 16384;
// Every path, pixel block and index list is padded to a multiple of this, so each record starts at
// an offset that is a multiple of 8 from the start of the file.
constexpr qsizetype Alignment = 8;
// All three storable formats use 32-bit pixels, so a stored line is exactly width × 4 bytes with
// no stride of its own.
constexpr int BytesPerPixel = 4;

// The start of the file; count is the number of picture records that follow, each a Record, its
// padded path and its padded pixels.
struct Header
{
    char magic[8];
    quint32 version;
    quint32 byteOrderMark;
    quint32 count;
    quint32 reserved;
};
// The struct is written and read as raw bytes, so its size must be the file's: 8 + 4 × 4 = 24
// bytes.
static_assert(sizeof(Header) == 24);

// Stored before each picture's path: the source file's stamp, when it was decoded, the size limit
// and variant that together with the path make its key, and the geometry of its pixel block.
struct Record
{
    qint64 modifiedNs;
    qint64 changedNs;
    qint64 size;
    quint64 inode;
    quint64 device;
    qint64 decodedAtNs;
    qint32 maxWidth;
    qint32 maxHeight;
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    qint32 format;
    quint32 pathLength;
    quint32 variant;
};
// Six 8-byte fields and eight 4-byte ones: 48 + 32 = 80 bytes, with no padding between them.
static_assert(sizeof(Record) == 80);

// Starts the section after the pictures; in version 4 fileCount DependencyRecords follow, then
// count EntryDependencies blocks.
struct DependencyHeader
{
    quint32 count;     // entries that depend on other files
    quint32 fileCount; // the files they depend on, listed once (0 before version 4)
};
static_assert(sizeof(DependencyHeader) == 8);

struct EntryDependencies
{
    quint32 entry; // its index among the entries
    quint32 count; // its files (version 4: their indices in the list of files follow)
};
static_assert(sizeof(EntryDependencies) == 8);

// A file something stored depends on: its stamp, the length of its path and what it is to that (0 for a
// picture's, a caption's DependencyIs... value).
struct DependencyRecord
{
    qint64 modifiedNs;
    qint64 changedNs;
    qint64 size;
    quint64 inode;
    quint64 device;
    quint32 pathLength;
    quint32 role;
};
// Five 8-byte stamp fields and two 4-byte fields: 40 + 8 = 48 bytes.
static_assert(sizeof(DependencyRecord) == 48);

// Taken once on first use; falls back to 4096 when sysconf gives no usable size.
qsizetype pageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? qsizetype(size) : 4096;
}

// The bytes needed to reach the next multiple of Alignment: a length of 13 needs (8 − 5) % 8 = 3,
// a length of 16 needs (8 − 0) % 8 = 0.
qsizetype padding(qsizetype length)
{
    return (Alignment - length % Alignment) % Alignment;
}

// Only these three formats, whose 4-byte pixels can be copied line by line into a new QImage of
// the same format.
bool storableFormat(int format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

bool storableSize(int width, int height)
{
    return width >= 1 && width <= MaxSide && height >= 1 && height <= MaxSide;
}

// Counted in 64 bits; with both sides at MaxSide it is 16384 × 16384 × 4 = 1073741824 bytes.
qint64 pixelBytes(int width, int height)
{
    return qint64(width) * height * BytesPerPixel;
}

// True when both of the file's times lie at least SettledNs before decodedAtNs: a write after the decoding
// would then have moved the change time past the stored one.
bool settledBefore(const FileStamp &stamp, qint64 decodedAtNs)
{
    // An overflowing difference, when the two times lie too far apart, counts as not settled.
    qint64 sinceChange = 0;
    qint64 sinceModification = 0;
    if (qSubOverflow(decodedAtNs, stamp.changedNs, &sinceChange) ||
        qSubOverflow(decodedAtNs, stamp.modifiedNs, &sinceModification))
        return false;
    return sinceChange >= PictureStore::SettledNs && sinceModification >= PictureStore::SettledNs;
}

// Reads the file's bytes from front to back, refusing any length that runs past the end.
class Cursor
{
public:
    // The cursor owns nothing; size bounds every read and skip.
    Cursor(const uchar *bytes, qsizetype size) : m_bytes(bytes), m_size(size) {}

    // Relative to the bytes it was given, not to the whole file: callers that start a cursor
    // partway through the file add their own base.
    qsizetype offset() const { return m_offset; }
    bool atEnd() const { return m_offset == m_size; }

    // Copies with memcpy, so the bytes need not be aligned for T, as with the readAll fallback.
    template <typename T>
    bool read(T &value)
    {
        if (!fits(qsizetype(sizeof(T))))
            return false;
        std::memcpy(&value, m_bytes + m_offset, sizeof(T));
        m_offset += qsizetype(sizeof(T));
        return true;
    }
    // Skips length bytes and the padding after them; false when they run past the end.
    bool skip(qint64 length)
    {
        // The raw length is checked against what is left before it is cut to qsizetype and padded,
        // which keeps the padded sum from overflowing. With 20 bytes left, 13 bytes pad to 16 and
        // fit; with 14 left the same 13 fail.
        if (length < 0 || length > m_size - m_offset)
            return false;
        const qsizetype padded = qsizetype(length) + padding(qsizetype(length));
        if (!fits(padded))
            return false;
        m_offset += padded;
        return true;
    }

private:
    // Compares against the remaining length, so offset plus length is never computed and cannot
    // overflow.
    bool fits(qsizetype length) const { return length <= m_size - m_offset; }

    const uchar *m_bytes;
    qsizetype m_size;
    qsizetype m_offset = 0;
};

// Makes the first failed write sticky: later writes are skipped and ok() stays false, so callers
// check once at the end.
class Writer
{
public:
    explicit Writer(QSaveFile &file) : m_file(file) {}

    bool ok() const { return m_ok; }
    void write(const void *data, qint64 length)
    {
        m_ok = m_ok && m_file.write(static_cast<const char *>(data), length) == length;
    }
    // Takes the count of bytes just written and adds the zeros that bring it to a multiple of
    // Alignment.
    void pad(qint64 written)
    {
        static constexpr char Zeros[Alignment] = {};
        write(Zeros, padding(qsizetype(written)));
    }

private:
    QSaveFile &m_file;
    bool m_ok = true;
};

} // namespace

// Wall-clock rather than monotonic, because it is compared with the files' modification and change
// times.
qint64 wallClockNs()
{
    struct timespec now
    {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A missing file counts as intact, since there is nothing to lose: an empty save then writes
// nothing. An unreadable or malformed file does not count as intact, so the next save rewrites it;
// in both cases nothing stored is offered.
PictureStore::PictureStore(QString filePath) : m_filePath(std::move(filePath))
{
    if (!open()) {
        m_intact = !QFile::exists(m_filePath);
        forgetFile();
        return;
    }
    m_intact = parse();
    if (!m_intact)
        forgetFile();
}

PictureStore::~PictureStore() = default;

// Fails on an empty path, a file that cannot be opened, or an empty file; otherwise it maps the
// whole file, and reads it into m_read when mapping fails.
bool PictureStore::open()
{
    m_file.setFileName(m_filePath);
    if (m_filePath.isEmpty() || !m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = qsizetype(m_file.size());
    if (m_size <= 0)
        return false;
    m_bytes = m_file.map(0, m_size);
    if (m_bytes) {
        // Most of the file is about to be read: its pages are mapped in one call rather than one fault each.
        // Older kernels do not know the advice; their pages come in by faults as before.
        uchar *start = const_cast<uchar *>(m_bytes) - quintptr(m_bytes) % quintptr(pageSize());
        madvise(start, size_t(m_size + (m_bytes - start)), MADV_POPULATE_READ);
        return true;
    }
    // Reading fallback: m_bytes then points into m_read, and mappedImage() takes a non-empty
    // m_read as the sign to copy pixels instead of mapping them.
    m_read = m_file.readAll();
    // A short read, for example from a file that shrank after its size was taken, counts as
    // unreadable.
    if (m_read.size() != m_size)
        return false;
    m_bytes = reinterpret_cast<const uchar *>(m_read.constData());
    return true;
}

// Drops everything parsed from the file, so no lookup can return what was read, and lets go of the
// file's bytes.
void PictureStore::forgetFile()
{
    m_stored.clear();
    m_dependencies.clear();
    m_storedFiles.clear();
    m_storedFileHolds.clear();
    m_storedDependencies.clear();
    m_storedConfiguration.clear();
    m_storedCaptions.clear();
    m_bytes = nullptr;
    m_size = 0;
    m_read.clear();
    m_file.close();
}

// Checks the whole file before any of it is used: an unknown version, a value out of range, a
// duplicate key, a length past the end or a byte left over makes it fail.
bool PictureStore::parse()
{
    Cursor cursor(m_bytes, m_size);
    Header header{};
    if (!cursor.read(header) || std::memcmp(header.magic, Magic, sizeof Magic) != 0 ||
        (header.version != Version && header.version != VersionWithoutVariants &&
         header.version != VersionWithoutDependencies && header.version != VersionWithDependencyLists) ||
        header.byteOrderMark != ByteOrderMark || header.reserved != 0 || header.count > quint32(MaxEntries))
        return false;
    // count was capped by MaxEntries above, so the reservation stays bounded whatever the file
    // claims.
    m_stored.reserve(qsizetype(header.count));
    // The keys in file order, since the dependency section names pictures by their index.
    std::vector<Key> order;
    order.reserve(header.count);
    for (quint32 i = 0; i < header.count; ++i) {
        Record record{};
        // bytesPerLine must be exactly width × 4, because pixels are stored packed and read back
        // on that assumption; a size below -1 is refused, and version 1 files must carry variant
        // 0.
        if (!cursor.read(record) || !storableFormat(record.format) ||
            !storableSize(record.width, record.height) ||
            record.bytesPerLine != record.width * BytesPerPixel || record.size < -1 ||
            record.pathLength == 0 || (header.version == VersionWithoutVariants && record.variant != 0))
            return false;
        const qsizetype pathOffset = cursor.offset();
        if (!cursor.skip(record.pathLength))
            return false;
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(m_bytes + pathOffset),
                                               qsizetype(record.pathLength));
        Stored stored;
        stored.stamp = {record.modifiedNs, record.changedNs, record.size, record.inode, record.device};
        stored.decodedAtNs = record.decodedAtNs;
        stored.width = record.width;
        stored.height = record.height;
        stored.format = QImage::Format(record.format);
        // Only the offset is kept; the pixels stay in the file until storedImage() or
        // mappedImage() reads them.
        stored.pixelOffset = cursor.offset();
        // A truncated pixel block fails here, before the picture is added.
        if (!cursor.skip(pixelBytes(record.width, record.height)))
            return false;
        const Key key{path, QSize(record.maxWidth, record.maxHeight), record.variant};
        // Two records with the same path, size limit and variant make the whole file malformed.
        if (m_stored.contains(key))
            return false;
        m_stored.insert(key, stored);
        order.push_back(key);
    }
    // Versions 1 and 2 have no dependency section, so the captions, if any, follow the pictures
    // directly; since no picture then has dependencies, any picture stored for a missing file
    // makes the file fail.
    if (header.version == VersionWithoutVariants || header.version == VersionWithoutDependencies)
        return (cursor.atEnd() || parseCaptions(cursor.offset())) && missingOnlyWithDependencies();
    qsizetype offset = cursor.offset();
    // Only version 4 lists shared files; version 3 lists each picture's files in full.
    if (!parseDependencies(offset, order, header.version == Version) || !missingOnlyWithDependencies())
        return false;
    // After the dependencies the file either ends or holds exactly one caption section.
    return offset == m_size || parseCaptions(offset);
}

// Copies the pixels into an image that owns them; null when the image cannot be allocated.
QImage PictureStore::storedImage(const Stored &stored) const
{
    QImage image(stored.width, stored.height, stored.format);
    if (image.isNull())
        return {};
    mapImagePages(image);
    const qsizetype lineBytes = qsizetype(stored.width) * BytesPerPixel;
    const uchar *source = m_bytes + stored.pixelOffset;
    // Copied line by line through scanLine, so the image's own line layout is respected while the
    // source lines lie packed one after another.
    for (int y = 0; y < stored.height; ++y)
        std::memcpy(image.scanLine(y), source + y * lineBytes, size_t(lineBytes));
    return image;
}

namespace {

// A part of the store file mapped on its own, for an image that reads its pixels from it.
struct PixelMapping
{
    // The page-aligned region that mmap returned, needed again for munmap and madvise.
    void *start = nullptr;
    size_t length = 0;
};

// The mappings images read from, so that releasePages() touches nothing else.
std::mutex mappingsLock;
// Guarded by mappingsLock, since an image's cleanup can run while releasePages() walks the list.
std::vector<const PixelMapping *> mappings;

// The cleanup function given to QImage for mapped pixels: it removes the mapping from the list
// before unmapping it, so releasePages() never advises pages that are being unmapped, then frees
// the record.
void unmapPixels(void *info)
{
    auto *mapping = static_cast<PixelMapping *>(info);
    {
        const std::lock_guard<std::mutex> lock(mappingsLock);
        mappings.erase(std::remove(mappings.begin(), mappings.end(), mapping), mappings.end());
    }
    munmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

// Returns an image whose pixels are read straight from the file's pages rather than copied; it
// falls back to a copy when the file was read into memory, is closed, or cannot be mapped.
QImage PictureStore::mappedImage(const Stored &stored) const
{
    if (!m_read.isEmpty() || !m_file.isOpen())
        return storedImage(stored);
    // mmap's offset must be a multiple of the page size: with 4096-byte pages a pixel block at
    // 10000 is mapped from 8192, the image starts 1808 bytes in, and the length grows by the same
    // 1808.
    const qsizetype from = stored.pixelOffset - stored.pixelOffset % pageSize();
    const size_t length = size_t(stored.pixelOffset - from + pixelBytes(stored.width, stored.height));
    // A private read-only mapping: the image is built on const data, so QImage copies its pixels
    // before any write instead of writing into the file's pages.
    void *start = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, m_file.handle(), off_t(from));
    if (start == MAP_FAILED)
        return storedImage(stored);
    // The picture is about to be drawn whole: its pages are mapped in one call (older kernels fault them in).
    madvise(start, length, MADV_POPULATE_READ);
    auto *mapping = new PixelMapping{start, length};
    {
        const std::lock_guard<std::mutex> lock(mappingsLock);
        mappings.push_back(mapping);
    }
    const QImage image(static_cast<const uchar *>(start) + (stored.pixelOffset - from), stored.width,
                       stored.height, qsizetype(stored.width) * BytesPerPixel, stored.format, unmapPixels,
                       mapping);
    // When no image could be made, the mapping is released here and the pixels are copied instead.
    if (image.isNull()) {
        unmapPixels(mapping);
        return storedImage(stored);
    }
    return image;
}

// Tells the kernel it may drop the pages behind a mapped image; false for a null image or one that
// does not lie wholly inside a registered mapping, such as a copied one.
bool PictureStore::releasePages(const QImage &image)
{
    if (image.isNull())
        return false;
    const auto *bits = reinterpret_cast<const char *>(image.constBits());
    const std::lock_guard<std::mutex> lock(mappingsLock);
    for (const PixelMapping *mapping : mappings) {
        const auto *start = static_cast<const char *>(mapping->start);
        if (bits >= start && bits + image.sizeInBytes() <= start + mapping->length)
            // Read-only pages of a file: they come back from it as they were.
            return madvise(mapping->start, mapping->length, MADV_DONTNEED) == 0;
    }
    return false;
}

// A hit needs the same key (path, size limit, variant) and exactly the stamp the file had when the
// picture was stored; otherwise the result is null.
QImage PictureStore::findMapped(const QString &path, QSize maxSize, const FileStamp &stamp,
                                quint32 variant) const
{
    const auto found = m_stored.constFind(Key{path, maxSize, variant});
    if (found == m_stored.constEnd() || found->stamp != stamp)
        return {};
    return mappedImage(*found);
}

QImage PictureStore::find(const QString &path, QSize maxSize, const FileStamp &stamp, quint32 variant) const
{
    const auto found = m_stored.constFind(Key{path, maxSize, variant});
    if (found == m_stored.constEnd() || found->stamp != stamp)
        return {};
    return storedImage(*found);
}

// One kept entry per key: a repeat replaces the earlier one in place, so the write order is the
// order in which keys were first kept. The key's dependencies are dropped first; keepStored() and
// keepDependent() add them again after putting.
void PictureStore::put(Kept kept)
{
    m_keptDependencies.remove(kept.key);
    const auto index = m_keptIndex.constFind(kept.key);
    if (index != m_keptIndex.constEnd()) {
        m_kept[*index] = std::move(kept);
        return;
    }
    m_keptIndex.insert(kept.key, m_kept.size());
    m_kept.push_back(std::move(kept));
}

// For a picture decoded from its own file: empty paths, files that do not exist and images that
// cannot be stored are not kept.
void PictureStore::keep(const QString &path, QSize maxSize, const FileStamp &stamp, qint64 decodedAtNs,
                        QImage image, quint32 variant)
{
    if (path.isEmpty() || !stamp.exists() || image.isNull() || !storableFormat(image.format()) ||
        !storableSize(image.width(), image.height()))
        return;
    // Holds the image itself with a null stored pointer, so save() writes the pixels from the
    // image.
    put(Kept{Key{path, maxSize, variant}, stamp, decodedAtNs, std::move(image), nullptr});
}

// Carries a stored picture over to the next save without reading its pixels: the kept entry points
// at the parsed record, save() copies its bytes straight from the file read, and its stored
// dependencies are carried along as holding.
bool PictureStore::keepStored(const QString &path, QSize maxSize, quint32 variant)
{
    const Key key{path, maxSize, variant};
    const auto found = m_stored.constFind(key);
    if (found == m_stored.constEnd())
        return false;
    put(Kept{key, found->stamp, found->decodedAtNs, {}, &*found});
    if (const auto files = m_dependencies.constFind(key); files != m_dependencies.constEnd())
        m_keptDependencies.insert(key, KeptDependencies{{}, {}, &*files, true});
    return true;
}

// Picks kept pictures in keeping order, up to MaxEntries and MaxPixelBytes, skipping any whose
// dependencies were found not to hold, whose file was not settled before decoding, or whose file
// now has another stamp; a skipped large picture can leave room for smaller ones after it.
std::vector<const PictureStore::Kept *> PictureStore::entriesToWrite() const
{
    std::vector<const Kept *> entries;
    qint64 bytes = 0;
    for (const Kept &kept : m_kept) {
        if (entries.size() >= size_t(MaxEntries))
            break;
        const int width = kept.stored ? kept.stored->width : kept.image.width();
        const int height = kept.stored ? kept.stored->height : kept.image.height();
        const qint64 size = pixelBytes(width, height);
        if (bytes + size > MaxPixelBytes || !m_keptDependencies.value(kept.key).hold ||
            !settledBefore(kept.stamp, kept.decodedAtNs) || FileStamp::of(kept.key.path) != kept.stamp)
            continue;
        bytes += size;
        entries.push_back(&kept);
    }
    return entries;
}

// True only when the file read intact and the pictures to write are exactly the pictures it holds,
// so a rewrite would give the same pictures.
bool PictureStore::unchanged(const std::vector<const Kept *> &entries) const
{
    if (!m_intact || entries.size() != size_t(m_stored.size()))
        return false;
    // Keys are unique, so as many entries as the file held, all taken from it, are the file's entries.
    for (const Kept *kept : entries) {
        if (!kept->stored)
            return false;
    }
    return true;
}

// listDependencies() must run before entriesToWrite(), because it sets the hold flags that
// entriesToWrite() reads; captions are picked only after their font configuration. QSaveFile
// writes to a temporary file and replaces the store only on commit, so a failed save leaves the
// old file in place.
bool PictureStore::save()
{
    listDependencies();
    const std::vector<const Kept *> entries = entriesToWrite();
    const std::vector<Dependency> fonts = captionConfigurationToWrite();
    const std::vector<const KeptCaption *> captions = captionsToWrite(fonts);
    // Nothing to change: the file on disk stays as it is and counts as saved.
    if (unchanged(entries) && captionsUnchanged(fonts, captions))
        return true;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Writer out(file);
    Header header{};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.version = Version;
    header.byteOrderMark = ByteOrderMark;
    // entriesToWrite() caps the list at MaxEntries, so the count stays within what parse()
    // accepts.
    header.count = quint32(entries.size());
    out.write(&header, sizeof header);
    for (const Kept *kept : entries) {
        const QByteArray path = kept->key.path.toUtf8();
        const int width = kept->stored ? kept->stored->width : kept->image.width();
        const int height = kept->stored ? kept->stored->height : kept->image.height();
        const QImage::Format format = kept->stored ? kept->stored->format : kept->image.format();
        Record record{};
        record.modifiedNs = kept->stamp.modifiedNs;
        record.changedNs = kept->stamp.changedNs;
        record.size = kept->stamp.size;
        record.inode = kept->stamp.inode;
        record.device = kept->stamp.device;
        record.decodedAtNs = kept->decodedAtNs;
        // The size limit is written as given; the default QSize (-1 × -1) is written and read back
        // as the same pair, so its key matches again.
        record.maxWidth = kept->key.maxSize.width();
        record.maxHeight = kept->key.maxSize.height();
        record.width = width;
        record.height = height;
        record.bytesPerLine = width * BytesPerPixel;
        record.format = int(format);
        record.pathLength = quint32(path.size());
        record.variant = kept->key.variant;
        out.write(&record, sizeof record);
        out.write(path.constData(), path.size());
        out.pad(path.size());
        const qint64 lineBytes = qint64(width) * BytesPerPixel;
        // Pixels carried from the file read at start are copied straight from its bytes, with no
        // image in between.
        if (kept->stored) {
            out.write(m_bytes + kept->stored->pixelOffset, lineBytes * height);
        } else {
            for (int y = 0; y < height; ++y)
                out.write(kept->image.constScanLine(y), lineBytes);
        }
        out.pad(lineBytes * height);
    }
    // The dependency section follows the pictures, then the captions; commit happens only when
    // every part was written.
    return out.ok() && writeDependencies(file, entries) && writeCaptions(file, fonts, captions) &&
           file.commit();
}

// Captions: a section after the pictures, left out when there are none. It lists every file the captions
// depend on once (the font configuration's files and folders, marked, and the font files), then the
// captions, each a fixed record (image and text geometry, key length, number of files), the indices of its
// font files, the key and the pixels, every part padded to 8 bytes.

namespace {

// Starts the caption section; parseCaptions() refuses the file when these bytes are not found
// where the section should begin.
constexpr char CaptionMagic[8] = {'K', 'Y', 'R', 'C', 'A', 'P', 'T', '\n'};
constexpr int MaxCaptions = 1024;
constexpr quint32 MaxCaptionKey = 64 * 1024;
constexpr quint32 MaxCaptionFiles = 64;
// The caption pixels one save may hold: 8 × 1024 × 1024 = 8388608 bytes, so a single 2048 × 1024
// caption uses all of it.
constexpr qint64 MaxCaptionPixelBytes = qint64(8) * 1024 * 1024;
// Role values in a caption section's file records; the picture dependency section only accepts
// role 0.
constexpr quint32 DependencyIsFont = 0;
constexpr quint32 DependencyIsConfiguration = 1;

// Opens the caption section: dependencyCount file records follow, then captionCount captions.
struct CaptionSection
{
    char magic[8];
    quint32 dependencyCount;
    quint32 captionCount;
};
static_assert(sizeof(CaptionSection) == 16);

// The fixed part of each caption; fileCount indices, the key and the pixels follow, each padded.
struct CaptionRecord
{
    qint32 width;
    qint32 height;
    qint32 textWidth;
    qint32 textHeight;
    qint32 offsetX;
    qint32 offsetY;
    quint32 keyLength;
    quint32 fileCount;
};
static_assert(sizeof(CaptionRecord) == 32);

// A caption without ink has no pixels.
bool captionSize(int width, int height)
{
    // A 0 × 0 caption passes; 0 × 5 or 5 × 0 do not.
    return (width == 0 && height == 0) || storableSize(width, height);
}

// A null image or premultiplied ARGB, the only format caption pixels are read back as.
bool captionFormat(const QImage &image)
{
    return image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// Reads the caption section from offset to the very end of the file; the cursor counts from
// offset, so every position taken from it adds offset back.
bool PictureStore::parseCaptions(qsizetype offset)
{
    Cursor cursor(m_bytes + offset, m_size - offset);
    CaptionSection section{};
    if (!cursor.read(section) || std::memcmp(section.magic, CaptionMagic, sizeof CaptionMagic) != 0 ||
        section.dependencyCount > quint32(MaxDependencies) || section.captionCount > quint32(MaxCaptions))
        return false;
    for (quint32 i = 0; i < section.dependencyCount; ++i) {
        DependencyRecord record{};
        if (!cursor.read(record) || record.pathLength == 0 ||
            (record.role != DependencyIsFont && record.role != DependencyIsConfiguration))
            return false;
        const qsizetype pathOffset = offset + cursor.offset();
        if (!cursor.skip(record.pathLength))
            return false;
        Dependency dependency;
        dependency.path = QString::fromUtf8(reinterpret_cast<const char *>(m_bytes + pathOffset),
                                            qsizetype(record.pathLength));
        dependency.stamp = {record.modifiedNs, record.changedNs, record.size, record.inode, record.device};
        // Remembers which of the listed files form the font configuration, by their index in the
        // list.
        if (record.role == DependencyIsConfiguration)
            m_storedConfiguration.push_back(int(m_storedDependencies.size()));
        m_storedDependencies.push_back(std::move(dependency));
    }
    for (quint32 i = 0; i < section.captionCount; ++i) {
        CaptionRecord record{};
        if (!cursor.read(record) || !captionSize(record.width, record.height) || record.textWidth < 0 ||
            record.textHeight < 0 || record.keyLength == 0 || record.keyLength > MaxCaptionKey ||
            record.fileCount > MaxCaptionFiles)
            return false;
        StoredCaption stored;
        for (quint32 f = 0; f < record.fileCount; ++f) {
            quint32 index = 0;
            // An index must name one of the files listed in this section.
            if (!cursor.read(index) || index >= section.dependencyCount)
                return false;
            stored.files.push_back(int(index));
        }
        // The indices are padded to 8 bytes.
        if (record.fileCount % 2 != 0) {
            quint32 pad = 0;
            if (!cursor.read(pad))
                return false;
        }
        const qsizetype keyOffset = offset + cursor.offset();
        if (!cursor.skip(record.keyLength))
            return false;
        const QByteArray key(reinterpret_cast<const char *>(m_bytes + keyOffset),
                             qsizetype(record.keyLength));
        const qsizetype pixelOffset = offset + cursor.offset();
        // A duplicate caption key makes the whole file malformed.
        if (!cursor.skip(pixelBytes(record.width, record.height)) || m_storedCaptions.contains(key))
            return false;
        stored.caption.textSize = QSize(record.textWidth, record.textHeight);
        stored.caption.offset = QPoint(record.offsetX, record.offsetY);
        // A caption without ink keeps a null image.
        if (record.width > 0) {
            Stored pixels;
            pixels.width = record.width;
            pixels.height = record.height;
            pixels.format = QImage::Format_ARGB32_Premultiplied;
            pixels.pixelOffset = pixelOffset;
            // Caption pixels are copied out while parsing, unlike pictures, which are read only
            // when asked for.
            stored.caption.image = storedImage(pixels);
            if (stored.caption.image.isNull())
                return false;
        }
        m_storedCaptions.insert(key, std::move(stored));
    }
    // Bytes left after the last caption make the whole file malformed.
    return cursor.atEnd();
}

// Like find(), but also requires every file the picture was made from to still carry its stored
// stamp.
QImage PictureStore::findDependent(const QString &path, QSize maxSize, const FileStamp &stamp,
                                   quint32 variant) const
{
    const Key key{path, maxSize, variant};
    const auto found = m_stored.constFind(key);
    if (found == m_stored.constEnd() || found->stamp != stamp || !dependenciesHold(key))
        return {};
    return storedImage(*found);
}

// Unlike keep(), the picture's own file need not exist. The dependency list is only called at save
// time, in listDependencies(), and until then the picture counts as holding.
void PictureStore::keepDependent(const QString &path, QSize maxSize, const FileStamp &stamp,
                                 qint64 decodedAtNs, QImage image, quint32 variant,
                                 std::function<QStringList()> dependencies)
{
    if (path.isEmpty() || image.isNull() || !storableFormat(image.format()) ||
        !storableSize(image.width(), image.height()))
        return;
    const Key key{path, maxSize, variant};
    put(Kept{key, stamp, decodedAtNs, std::move(image), nullptr});
    m_keptDependencies.insert(key, KeptDependencies{std::move(dependencies), {}, nullptr, true});
}

// A picture with no recorded dependencies holds without any check.
bool PictureStore::dependenciesHold(const Key &key) const
{
    const auto found = m_dependencies.constFind(key);
    if (found == m_dependencies.constEnd())
        return true;
    return std::all_of(found->begin(), found->end(),
                       [this](quint32 index) { return storedFileHolds(index); });
}

// Starts stamping every listed file on another thread when no such check is pending; the answers
// are taken by the next storedFileHolds() call. Nothing happens when no files are listed.
void PictureStore::checkDependenciesAhead()
{
    if (m_storedFiles.empty() || m_checkingFiles.valid())
        return;
    // The list of files is fixed once read: the worker only reads it.
    m_checkingFiles = std::async(std::launch::async, [files = &m_storedFiles] {
        std::vector<qint8> holds;
        holds.reserve(files->size());
        for (const StoredFile &file : *files)
            holds.push_back(FileStamp::ofEncoded(file.path) == file.stamp ? 1 : 0);
        return holds;
    });
}

// Each listed file is stamped once, however many pictures depend on it.
bool PictureStore::storedFileHolds(quint32 index) const
{
    // get() waits for the worker and leaves the future invalid, so its answers replace the cached
    // ones once.
    if (m_checkingFiles.valid())
        m_storedFileHolds = m_checkingFiles.get();
    qint8 &holds = m_storedFileHolds[index];
    // -1 marks a file not stamped yet, as parseDependencies() fills the cache; 1 and 0 keep the
    // answer for later calls.
    if (holds < 0) {
        const StoredFile &file = m_storedFiles[index];
        holds = FileStamp::ofEncoded(file.path) == file.stamp ? 1 : 0;
    }
    return holds == 1;
}

// The files fresh pictures depend on are stamped now: each must have been left alone since well before its
// picture was made, or a change in between could be missed.
void PictureStore::listDependencies()
{
    // Most pictures depend on the same files: each is stamped once.
    QHash<QString, FileStamp> stamps;
    for (const Kept &kept : m_kept) {
        const auto found = m_keptDependencies.find(kept.key);
        if (found == m_keptDependencies.end() || !found->list)
            continue;
        KeptDependencies &dependencies = *found;
        // std::exchange leaves a null list behind, so each list is called at most once and a later
        // save does not list it again.
        const QStringList paths = std::exchange(dependencies.list, nullptr)();
        dependencies.files.clear();
        // A picture that depends on more than MaxDependencies files is not kept.
        dependencies.hold = paths.size() <= MaxDependencies;
        for (qsizetype i = 0; dependencies.hold && i < paths.size(); ++i) {
            const QString &path = paths.at(i);
            auto stamp = stamps.constFind(path);
            if (stamp == stamps.constEnd())
                stamp = stamps.insert(path, FileStamp::of(path));
            // An empty path, or an existing file changed too close to or after the decoding, makes
            // the picture unkept; a file that does not exist is listed with its stamp as it is.
            if (path.isEmpty() || (stamp->exists() && !settledBefore(*stamp, kept.decodedAtNs)))
                dependencies.hold = false;
            else
                dependencies.files.push_back({path, *stamp});
        }
    }
}

// Only a picture made from other files may stand for a file that is not there (a program not installed).
bool PictureStore::missingOnlyWithDependencies() const
{
    // Refuses the file when a picture stands for a missing file and has no list of files it was
    // made from.
    for (auto it = m_stored.constBegin(); it != m_stored.constEnd(); ++it) {
        if (!it->stamp.exists() && !m_dependencies.contains(it.key()))
            return false;
    }
    return true;
}

namespace {

// A file's stamp and path in a list of dependencies; base is where the cursor's bytes begin in bytes.
bool readDependency(Cursor &cursor, const uchar *bytes, qsizetype base, QByteArray &path, FileStamp &stamp)
{
    // Role must be 0 here, and a size below -1 is refused, as for picture records.
    DependencyRecord record{};
    if (!cursor.read(record) || record.pathLength == 0 || record.role != 0 || record.size < -1)
        return false;
    const qsizetype pathOffset = base + cursor.offset();
    if (!cursor.skip(record.pathLength))
        return false;
    path = QByteArray(reinterpret_cast<const char *>(bytes + pathOffset), qsizetype(record.pathLength));
    // A path cut short by a zero byte would name another file.
    if (path.contains('\0'))
        return false;
    stamp = {record.modifiedNs, record.changedNs, record.size, record.inode, record.device};
    return true;
}

} // namespace

// Returns the index of path with the same stamp, appending it when none matches. indices remembers
// only the first index of each path, so the stamps S1, S2, S2 of one path give 0, 1, 2, while S1,
// S2, S1 give 0, 1, 0.
quint32 PictureStore::addStoredFile(QByteArray path, const FileStamp &stamp,
                                    QHash<QByteArray, quint32> &indices)
{
    const auto found = indices.constFind(path);
    if (found != indices.constEnd() && m_storedFiles[*found].stamp == stamp)
        return *found;
    const auto index = quint32(m_storedFiles.size());
    if (found == indices.constEnd())
        indices.insert(path, index);
    m_storedFiles.push_back({std::move(path), stamp});
    return index;
}

// The files pictures depend on, from offset; offset is left where they end. Version 4 lists every file once
// and then each entry's indices into that list; version 3 listed each entry's files in full, which are
// gathered into one list here.
bool PictureStore::parseDependencies(qsizetype &offset, const std::vector<Key> &order, bool sharedFiles)
{
    // The cursor counts from offset; readDependency() is given offset so it can find paths in the
    // whole file.
    Cursor cursor(m_bytes + offset, m_size - offset);
    DependencyHeader header{};
    // Each listed file takes at least a record and a padded path.
    constexpr qsizetype LeastFileBytes = qsizetype(sizeof(DependencyRecord)) + Alignment;
    // The file count is checked against the bytes left before any file is read: at 56 bytes per
    // file, 560 bytes left allow at most 10, so the loop stays bounded whatever the count claims.
    if (!cursor.read(header) || header.count > order.size() || (!sharedFiles && header.fileCount != 0) ||
        qsizetype(header.fileCount) > (m_size - offset) / LeastFileBytes)
        return false;
    QHash<QByteArray, quint32> indices;
    for (quint32 i = 0; i < header.fileCount; ++i) {
        QByteArray path;
        FileStamp stamp;
        if (!readDependency(cursor, m_bytes, offset, path, stamp))
            return false;
        // Version 4 indices refer to this list in the order read.
        m_storedFiles.push_back({std::move(path), stamp});
    }
    for (quint32 i = 0; i < header.count; ++i) {
        EntryDependencies entry{};
        if (!cursor.read(entry) || entry.entry >= order.size() || entry.count == 0 ||
            entry.count > quint32(MaxDependencies) || m_dependencies.contains(order[entry.entry]))
            return false;
        std::vector<quint32> &files = m_dependencies[order[entry.entry]];
        files.reserve(entry.count);
        for (quint32 j = 0; j < entry.count; ++j) {
            if (sharedFiles) {
                quint32 index = 0;
                if (!cursor.read(index) || index >= header.fileCount)
                    return false;
                files.push_back(index);
                continue;
            }
            QByteArray path;
            FileStamp stamp;
            if (!readDependency(cursor, m_bytes, offset, path, stamp))
                return false;
            files.push_back(addStoredFile(std::move(path), stamp, indices));
        }
        // The indices are padded to 8 bytes.
        if (sharedFiles && entry.count % 2 != 0) {
            quint32 pad = 0;
            if (!cursor.read(pad))
                return false;
        }
    }
    // Leaves offset at the end of the section in file terms, where parse() looks for captions.
    offset += cursor.offset();
    // Every listed file starts out unchecked.
    m_storedFileHolds.assign(m_storedFiles.size(), -1);
    return true;
}

// Each path is stamped once for the life of the store; later calls get the first answer.
bool PictureStore::dependencyUnchanged(const Dependency &dependency) const
{
    const auto checked = m_checkedFiles.constFind(dependency.path);
    if (checked != m_checkedFiles.constEnd())
        return *checked;
    const bool same = FileStamp::of(dependency.path) == dependency.stamp;
    m_checkedFiles.insert(dependency.path, same);
    return same;
}

// Worked out once; false when the file held no font configuration, so stored captions are then
// never used.
bool PictureStore::captionFontsUnchanged() const
{
    if (!m_captionFontsUnchanged) {
        m_captionFontsUnchanged =
            !m_storedConfiguration.empty() &&
            std::all_of(m_storedConfiguration.begin(), m_storedConfiguration.end(), [this](int index) {
                return dependencyUnchanged(m_storedDependencies[size_t(index)]);
            });
    }
    return *m_captionFontsUnchanged;
}

bool PictureStore::holdsCaptionFonts() const
{
    return !m_storedCaptions.isEmpty() && captionFontsUnchanged();
}

// A caption is offered only while the font configuration and each of its own font files are
// unchanged.
std::optional<PictureStore::Caption> PictureStore::findCaption(const QByteArray &key) const
{
    const auto found = m_storedCaptions.constFind(key);
    if (found == m_storedCaptions.constEnd() || !captionFontsUnchanged())
        return std::nullopt;
    for (int index : found->files) {
        if (!dependencyUnchanged(m_storedDependencies[size_t(index)]))
            return std::nullopt;
    }
    return found->caption;
}

// The font files are stamped now; a key that is empty or too long, too many fonts, a wrong format
// or an unstorable size means the caption is not kept. A repeated key replaces the earlier caption
// in place.
void PictureStore::keepCaption(const QByteArray &key, const Caption &caption, const QStringList &fontFiles)
{
    if (key.isEmpty() || qsizetype(key.size()) > qsizetype(MaxCaptionKey) ||
        fontFiles.size() > qsizetype(MaxCaptionFiles) || !captionFormat(caption.image) ||
        (!caption.image.isNull() && !storableSize(caption.image.width(), caption.image.height())))
        return;
    KeptCaption kept{key, caption, {}};
    for (const QString &file : fontFiles) {
        const FileStamp stamp = FileStamp::of(file);
        // A caption drawn with a font that is not there (any more) is drawn again next time.
        if (!stamp.exists())
            return;
        kept.files.push_back(Dependency{file, stamp});
    }
    const auto index = m_keptCaptionIndex.constFind(key);
    if (index != m_keptCaptionIndex.constEnd()) {
        m_keptCaptions[*index] = std::move(kept);
        return;
    }
    m_keptCaptionIndex.insert(key, m_keptCaptions.size());
    m_keptCaptions.push_back(std::move(kept));
}

// Carries a stored caption to the next save with the stamps read from the file; false when the
// file held no such caption.
bool PictureStore::keepStoredCaption(const QByteArray &key)
{
    const auto found = m_storedCaptions.constFind(key);
    if (found == m_storedCaptions.constEnd())
        return false;
    KeptCaption kept{key, found->caption, {}};
    for (int index : found->files)
        kept.files.push_back(m_storedDependencies[size_t(index)]);
    const auto index = m_keptCaptionIndex.constFind(key);
    if (index != m_keptCaptionIndex.constEnd())
        m_keptCaptions[*index] = std::move(kept);
    else {
        m_keptCaptionIndex.insert(key, m_keptCaptions.size());
        m_keptCaptions.push_back(std::move(kept));
    }
    return true;
}

// The given paths become the configuration written at the next save, provided each was left alone
// since before readAfterNs.
void PictureStore::setCaptionFonts(const QStringList &configurationPaths, qint64 readAfterNs)
{
    m_captionConfiguration = configurationPaths;
    m_captionFontsReadAfterNs = readAfterNs;
}

// The font configuration the captions are written with: the one given, stamped now, when all of it was left
// alone since a while before the fonts were read; else the stored one while it is unchanged; else none.
std::vector<PictureStore::Dependency> PictureStore::captionConfigurationToWrite() const
{
    std::vector<Dependency> configuration;
    if (!m_captionConfiguration.isEmpty()) {
        // A configuration may take at most half of a section's file budget, leaving the rest for
        // font files.
        if (m_captionConfiguration.size() > MaxDependencies / 2)
            return {};
        for (const QString &path : m_captionConfiguration) {
            const FileStamp stamp = FileStamp::of(path);
            if (path.isEmpty() || !settledBefore(stamp, m_captionFontsReadAfterNs))
                return {};
            configuration.push_back(Dependency{path, stamp});
        }
        return configuration;
    }
    if (!captionFontsUnchanged())
        return {};
    for (int index : m_storedConfiguration)
        configuration.push_back(m_storedDependencies[size_t(index)]);
    return configuration;
}

std::vector<const PictureStore::KeptCaption *>
PictureStore::captionsToWrite(const std::vector<Dependency> &configuration) const
{
    std::vector<const KeptCaption *> captions;
    if (configuration.empty())
        return captions;
    // With a configuration given, font files must also have been settled before the fonts were
    // read.
    const bool freshFonts = !m_captionConfiguration.isEmpty();
    qint64 bytes = 0;
    // Counts the configuration and each caption's files, even when captions share them, so the
    // number of listed files never exceeds MaxDependencies, which parseCaptions() accepts.
    qsizetype files = qsizetype(configuration.size());
    for (const KeptCaption &kept : m_keptCaptions) {
        if (captions.size() >= size_t(MaxCaptions))
            break;
        const qint64 size = kept.caption.image.isNull()
                                ? 0
                                : pixelBytes(kept.caption.image.width(), kept.caption.image.height());
        const bool fontsUnchanged =
            std::all_of(kept.files.begin(), kept.files.end(), [this, freshFonts](const Dependency &file) {
                return (!freshFonts || settledBefore(file.stamp, m_captionFontsReadAfterNs)) &&
                       FileStamp::of(file.path) == file.stamp;
            });
        if (bytes + size > MaxCaptionPixelBytes || files + kept.files.size() > MaxDependencies ||
            !fontsUnchanged)
            continue;
        // A caption taken from the store was drawn under the stored configuration only.
        bytes += size;
        files += qsizetype(kept.files.size());
        captions.push_back(&kept);
    }
    return captions;
}

// True only when the file read intact and the configuration, each caption's files, pixels, text
// size and offset all equal what the file holds, so a rewrite would give the same captions.
bool PictureStore::captionsUnchanged(const std::vector<Dependency> &configuration,
                                     const std::vector<const KeptCaption *> &captions) const
{
    if (!m_intact || captions.size() != size_t(m_storedCaptions.size()))
        return false;
    if (configuration.size() != m_storedConfiguration.size())
        return false;
    for (size_t i = 0; i < configuration.size(); ++i) {
        const Dependency &stored = m_storedDependencies[size_t(m_storedConfiguration[i])];
        if (configuration[i].path != stored.path || configuration[i].stamp != stored.stamp)
            return false;
    }
    for (const KeptCaption *kept : captions) {
        const auto found = m_storedCaptions.constFind(kept->key);
        if (found == m_storedCaptions.constEnd() || kept->files.size() != found->files.size())
            return false;
        for (size_t i = 0; i < kept->files.size(); ++i) {
            const Dependency &stored = m_storedDependencies[size_t(found->files[i])];
            if (kept->files[i].path != stored.path || kept->files[i].stamp != stored.stamp)
                return false;
        }
        // QImage comparison compares the pixels, so a caption drawn again to the same result still
        // counts as unchanged.
        if (kept->caption.image != found->caption.image ||
            kept->caption.textSize != found->caption.textSize ||
            kept->caption.offset != found->caption.offset)
            return false;
    }
    return true;
}

// With no captions nothing is written, so the file ends after the dependencies, which parse()
// accepts.
bool PictureStore::writeCaptions(QSaveFile &file, const std::vector<Dependency> &configuration,
                                 const std::vector<const KeptCaption *> &captions) const
{
    if (captions.empty())
        return true;
    // Every path once: the configuration first, then the font files in the order the captions name them.
    std::vector<std::pair<const Dependency *, quint32>> paths;
    QHash<QString, quint32> indices;
    for (const Dependency &dependency : configuration) {
        indices.insert(dependency.path, quint32(paths.size()));
        paths.push_back({&dependency, DependencyIsConfiguration});
    }
    for (const KeptCaption *kept : captions) {
        for (const Dependency &dependency : kept->files) {
            // A path is listed once, with the role it was first met with; a font file that is also
            // part of the configuration stays marked as configuration.
            if (!indices.contains(dependency.path)) {
                indices.insert(dependency.path, quint32(paths.size()));
                paths.push_back({&dependency, DependencyIsFont});
            }
        }
    }
    Writer out(file);
    CaptionSection section{};
    std::memcpy(section.magic, CaptionMagic, sizeof CaptionMagic);
    section.dependencyCount = quint32(paths.size());
    section.captionCount = quint32(captions.size());
    out.write(&section, sizeof section);
    for (const auto &[dependency, role] : paths) {
        const QByteArray path = dependency->path.toUtf8();
        const FileStamp &stamp = dependency->stamp;
        const DependencyRecord record{stamp.modifiedNs, stamp.changedNs,      stamp.size, stamp.inode,
                                      stamp.device,     quint32(path.size()), role};
        out.write(&record, sizeof record);
        out.write(path.constData(), path.size());
        out.pad(path.size());
    }
    for (const KeptCaption *kept : captions) {
        const QImage &image = kept->caption.image;
        CaptionRecord record{};
        record.width = image.width();
        record.height = image.height();
        record.textWidth = kept->caption.textSize.width();
        record.textHeight = kept->caption.textSize.height();
        record.offsetX = kept->caption.offset.x();
        record.offsetY = kept->caption.offset.y();
        record.keyLength = quint32(kept->key.size());
        record.fileCount = quint32(kept->files.size());
        out.write(&record, sizeof record);
        for (const Dependency &dependency : kept->files) {
            const quint32 index = indices.value(dependency.path);
            out.write(&index, sizeof index);
        }
        // Pads the index list as parseCaptions() expects: an odd count gets 4 zero bytes.
        out.pad(qint64(kept->files.size() * sizeof(quint32)));
        out.write(kept->key.constData(), kept->key.size());
        out.pad(kept->key.size());
        const qint64 lineBytes = qint64(record.width) * BytesPerPixel;
        for (int y = 0; y < record.height; ++y)
            out.write(image.constScanLine(y), lineBytes);
        out.pad(lineBytes * record.height);
    }
    return out.ok();
}

bool PictureStore::writeDependencies(QSaveFile &file, const std::vector<const Kept *> &entries) const
{
    // Every file once, by path and stamp (a path stamped twice, differently, is listed twice), in the order
    // the entries name them.
    std::vector<std::pair<QByteArray, FileStamp>> files;
    QHash<QByteArray, quint32> byPath;
    // Maps each file listed in the store read at start to its index in the new list, so files
    // shared by carried pictures are added once.
    std::vector<qint64> fromStored(m_storedFiles.size(), -1);
    const auto add = [&](const QByteArray &path, const FileStamp &stamp) {
        const auto found = byPath.constFind(path);
        // Reuses an index only for the same path with the same stamp; the first index seen per
        // path is the one compared.
        if (found != byPath.constEnd() && files[*found].second == stamp)
            return *found;
        const auto index = quint32(files.size());
        if (found == byPath.constEnd())
            byPath.insert(path, index);
        files.emplace_back(path, stamp);
        return index;
    };
    std::vector<std::vector<quint32>> lists(entries.size());
    DependencyHeader header{};
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto found = m_keptDependencies.constFind(entries[i]->key);
        if (found == m_keptDependencies.constEnd())
            continue;
        if (found->stored) {
            for (const quint32 index : *found->stored) {
                if (fromStored[index] < 0)
                    fromStored[index] = add(m_storedFiles[index].path, m_storedFiles[index].stamp);
                lists[i].push_back(quint32(fromStored[index]));
            }
        } else {
            for (const PictureDependency &dependency : found->files)
                lists[i].push_back(add(dependency.path.toUtf8(), dependency.stamp));
        }
        // Only pictures with at least one file get a block; the block names the picture by its
        // place among the entries written, which parse() reads back through its order of keys.
        header.count += lists[i].empty() ? 0 : 1;
    }
    header.fileCount = quint32(files.size());
    Writer out(file);
    out.write(&header, sizeof header);
    for (const auto &[path, stamp] : files) {
        DependencyRecord record{};
        record.modifiedNs = stamp.modifiedNs;
        record.changedNs = stamp.changedNs;
        record.size = stamp.size;
        record.inode = stamp.inode;
        record.device = stamp.device;
        record.pathLength = quint32(path.size());
        out.write(&record, sizeof record);
        out.write(path.constData(), path.size());
        out.pad(path.size());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<quint32> &list = lists[i];
        if (list.empty())
            continue;
        const EntryDependencies entry{quint32(i), quint32(list.size())};
        out.write(&entry, sizeof entry);
        out.write(list.data(), qint64(list.size() * sizeof(quint32)));
        // Pads the index list to 8 bytes, as parseDependencies() reads it: an odd count gets 4
        // zero bytes.
        out.pad(qint64(list.size() * sizeof(quint32)));
    }
    return out.ok();
}

} // namespace kyr
