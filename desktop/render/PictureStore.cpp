#include "desktop/render/PictureStore.h"

#include "library/ImagePages.h"

#include <QSaveFile>

#include <QtNumeric>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <utility>

namespace kyr {

namespace {

constexpr char Magic[8] = {'K', 'Y', 'R', 'P', 'I', 'C', 'S', '\n'};
// Version 1 had no variants (its records' last field was always 0), version 2 no list of the files a picture
// depends on; both are still read.
constexpr quint32 Version = 3;
constexpr quint32 VersionWithoutVariants = 1;
constexpr quint32 VersionWithoutDependencies = 2;
// At most this many files per picture are checked; a picture that depends on more is not kept.
constexpr qsizetype MaxDependencies = 4096;
// Written as a native number: a file from a machine of the other byte order reads back swapped.
constexpr quint32 ByteOrderMark = 0x01020304;
constexpr int MaxSide = 16384;
constexpr qsizetype Alignment = 8;
constexpr int BytesPerPixel = 4;

struct Header
{
    char magic[8];
    quint32 version;
    quint32 byteOrderMark;
    quint32 count;
    quint32 reserved;
};
static_assert(sizeof(Header) == 24);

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
static_assert(sizeof(Record) == 80);

struct DependencyHeader
{
    quint32 count; // entries that depend on other files
    quint32 reserved;
};
static_assert(sizeof(DependencyHeader) == 8);

struct EntryDependencies
{
    quint32 entry; // its index among the entries
    quint32 count;
};
static_assert(sizeof(EntryDependencies) == 8);

struct DependencyRecord
{
    qint64 modifiedNs;
    qint64 changedNs;
    qint64 size;
    quint64 inode;
    quint64 device;
    quint32 pathLength;
    quint32 reserved;
};
static_assert(sizeof(DependencyRecord) == 48);

qsizetype pageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? qsizetype(size) : 4096;
}

qsizetype padding(qsizetype length)
{
    return (Alignment - length % Alignment) % Alignment;
}

bool storableFormat(int format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

bool storableSize(int width, int height)
{
    return width >= 1 && width <= MaxSide && height >= 1 && height <= MaxSide;
}

qint64 pixelBytes(int width, int height)
{
    return qint64(width) * height * BytesPerPixel;
}

// True when both of the file's times lie at least SettledNs before decodedAtNs: a write after the decoding
// would then have moved the change time past the stored one.
bool settledBefore(const FileStamp &stamp, qint64 decodedAtNs)
{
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
    Cursor(const uchar *bytes, qsizetype size) : m_bytes(bytes), m_size(size) {}

    qsizetype offset() const { return m_offset; }
    bool atEnd() const { return m_offset == m_size; }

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
        if (length < 0 || length > m_size - m_offset)
            return false;
        const qsizetype padded = qsizetype(length) + padding(qsizetype(length));
        if (!fits(padded))
            return false;
        m_offset += padded;
        return true;
    }

private:
    bool fits(qsizetype length) const { return length <= m_size - m_offset; }

    const uchar *m_bytes;
    qsizetype m_size;
    qsizetype m_offset = 0;
};

class Writer
{
public:
    explicit Writer(QSaveFile &file) : m_file(file) {}

    bool ok() const { return m_ok; }
    void write(const void *data, qint64 length)
    {
        m_ok = m_ok && m_file.write(static_cast<const char *>(data), length) == length;
    }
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

qint64 wallClockNs()
{
    struct timespec now
    {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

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
    m_read = m_file.readAll();
    if (m_read.size() != m_size)
        return false;
    m_bytes = reinterpret_cast<const uchar *>(m_read.constData());
    return true;
}

void PictureStore::forgetFile()
{
    m_stored.clear();
    m_bytes = nullptr;
    m_size = 0;
    m_read.clear();
    m_file.close();
}

bool PictureStore::parse()
{
    Cursor cursor(m_bytes, m_size);
    Header header{};
    if (!cursor.read(header) || std::memcmp(header.magic, Magic, sizeof Magic) != 0 ||
        (header.version != Version && header.version != VersionWithoutVariants &&
         header.version != VersionWithoutDependencies) ||
        header.byteOrderMark != ByteOrderMark || header.reserved != 0 || header.count > quint32(MaxEntries))
        return false;
    m_stored.reserve(qsizetype(header.count));
    std::vector<Key> order;
    order.reserve(header.count);
    for (quint32 i = 0; i < header.count; ++i) {
        Record record{};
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
        stored.pixelOffset = cursor.offset();
        if (!cursor.skip(pixelBytes(record.width, record.height)))
            return false;
        const Key key{path, QSize(record.maxWidth, record.maxHeight), record.variant};
        if (m_stored.contains(key))
            return false;
        m_stored.insert(key, stored);
        order.push_back(key);
    }
    const bool whole = header.version == Version ? parseDependencies(cursor.offset(), order) : cursor.atEnd();
    return whole && missingOnlyWithDependencies();
}

QImage PictureStore::storedImage(const Stored &stored) const
{
    QImage image(stored.width, stored.height, stored.format);
    if (image.isNull())
        return {};
    mapImagePages(image);
    const qsizetype lineBytes = qsizetype(stored.width) * BytesPerPixel;
    const uchar *source = m_bytes + stored.pixelOffset;
    for (int y = 0; y < stored.height; ++y)
        std::memcpy(image.scanLine(y), source + y * lineBytes, size_t(lineBytes));
    return image;
}

namespace {

// A part of the store file mapped on its own, for an image that reads its pixels from it.
struct PixelMapping
{
    void *start = nullptr;
    size_t length = 0;
};

void unmapPixels(void *info)
{
    auto *mapping = static_cast<PixelMapping *>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

QImage PictureStore::mappedImage(const Stored &stored) const
{
    if (!m_read.isEmpty() || !m_file.isOpen())
        return storedImage(stored);
    const qsizetype from = stored.pixelOffset - stored.pixelOffset % pageSize();
    const size_t length = size_t(stored.pixelOffset - from + pixelBytes(stored.width, stored.height));
    void *start = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, m_file.handle(), off_t(from));
    if (start == MAP_FAILED)
        return storedImage(stored);
    // The picture is about to be drawn whole: its pages are mapped in one call (older kernels fault them in).
    madvise(start, length, MADV_POPULATE_READ);
    auto *mapping = new PixelMapping{start, length};
    const QImage image(static_cast<const uchar *>(start) + (stored.pixelOffset - from), stored.width,
                       stored.height, qsizetype(stored.width) * BytesPerPixel, stored.format, unmapPixels,
                       mapping);
    if (image.isNull()) {
        unmapPixels(mapping);
        return storedImage(stored);
    }
    return image;
}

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

void PictureStore::keep(const QString &path, QSize maxSize, const FileStamp &stamp, qint64 decodedAtNs,
                        QImage image, quint32 variant)
{
    if (path.isEmpty() || !stamp.exists() || image.isNull() || !storableFormat(image.format()) ||
        !storableSize(image.width(), image.height()))
        return;
    put(Kept{Key{path, maxSize, variant}, stamp, decodedAtNs, std::move(image), nullptr});
}

bool PictureStore::keepStored(const QString &path, QSize maxSize, quint32 variant)
{
    const Key key{path, maxSize, variant};
    const auto found = m_stored.constFind(key);
    if (found == m_stored.constEnd())
        return false;
    put(Kept{key, found->stamp, found->decodedAtNs, {}, &*found});
    if (const auto files = m_dependencies.constFind(key); files != m_dependencies.constEnd())
        m_keptDependencies.insert(key, KeptDependencies{{}, *files, true});
    return true;
}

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

bool PictureStore::save()
{
    listDependencies();
    const std::vector<const Kept *> entries = entriesToWrite();
    if (unchanged(entries))
        return true;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Writer out(file);
    Header header{};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.version = Version;
    header.byteOrderMark = ByteOrderMark;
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
        if (kept->stored) {
            out.write(m_bytes + kept->stored->pixelOffset, lineBytes * height);
        } else {
            for (int y = 0; y < height; ++y)
                out.write(kept->image.constScanLine(y), lineBytes);
        }
        out.pad(lineBytes * height);
    }
    return out.ok() && writeDependencies(file, entries) && file.commit();
}

QImage PictureStore::findDependent(const QString &path, QSize maxSize, const FileStamp &stamp,
                                   quint32 variant) const
{
    const Key key{path, maxSize, variant};
    const auto found = m_stored.constFind(key);
    if (found == m_stored.constEnd() || found->stamp != stamp || !dependenciesHold(key))
        return {};
    return storedImage(*found);
}

void PictureStore::keepDependent(const QString &path, QSize maxSize, const FileStamp &stamp,
                                 qint64 decodedAtNs, QImage image, quint32 variant,
                                 std::function<QStringList()> dependencies)
{
    if (path.isEmpty() || image.isNull() || !storableFormat(image.format()) ||
        !storableSize(image.width(), image.height()))
        return;
    const Key key{path, maxSize, variant};
    put(Kept{key, stamp, decodedAtNs, std::move(image), nullptr});
    m_keptDependencies.insert(key, KeptDependencies{std::move(dependencies), {}, true});
}

bool PictureStore::dependenciesHold(const Key &key) const
{
    const auto found = m_dependencies.constFind(key);
    if (found == m_dependencies.constEnd())
        return true;
    for (const PictureDependency &dependency : *found) {
        auto checked = m_checkedStamps.constFind(dependency.path);
        if (checked == m_checkedStamps.constEnd())
            checked = m_checkedStamps.insert(dependency.path, FileStamp::of(dependency.path));
        if (*checked != dependency.stamp)
            return false;
    }
    return true;
}

// The files fresh pictures depend on are stamped now: each must have been left alone since well before its
// picture was made, or a change in between could be missed.
void PictureStore::listDependencies()
{
    for (const Kept &kept : m_kept) {
        const auto found = m_keptDependencies.find(kept.key);
        if (found == m_keptDependencies.end() || !found->list)
            continue;
        KeptDependencies &dependencies = *found;
        const QStringList paths = std::exchange(dependencies.list, nullptr)();
        dependencies.files.clear();
        dependencies.hold = paths.size() <= MaxDependencies;
        for (qsizetype i = 0; dependencies.hold && i < paths.size(); ++i) {
            const FileStamp stamp = FileStamp::of(paths.at(i));
            if (paths.at(i).isEmpty() || (stamp.exists() && !settledBefore(stamp, kept.decodedAtNs)))
                dependencies.hold = false;
            else
                dependencies.files.push_back({paths.at(i), stamp});
        }
    }
}

// Only a picture made from other files may stand for a file that is not there (a program not installed).
bool PictureStore::missingOnlyWithDependencies() const
{
    for (auto it = m_stored.constBegin(); it != m_stored.constEnd(); ++it) {
        if (!it->stamp.exists() && !m_dependencies.contains(it.key()))
            return false;
    }
    return true;
}

bool PictureStore::parseDependencies(qsizetype offset, const std::vector<Key> &order)
{
    Cursor cursor(m_bytes + offset, m_size - offset);
    DependencyHeader header{};
    if (!cursor.read(header) || header.reserved != 0 || header.count > order.size())
        return false;
    for (quint32 i = 0; i < header.count; ++i) {
        EntryDependencies entry{};
        if (!cursor.read(entry) || entry.entry >= order.size() || entry.count == 0 ||
            entry.count > quint32(MaxDependencies) || m_dependencies.contains(order[entry.entry]))
            return false;
        std::vector<PictureDependency> &dependencies = m_dependencies[order[entry.entry]];
        for (quint32 j = 0; j < entry.count; ++j) {
            DependencyRecord record{};
            if (!cursor.read(record) || record.pathLength == 0 || record.reserved != 0 || record.size < -1)
                return false;
            const qsizetype pathOffset = offset + cursor.offset();
            if (!cursor.skip(record.pathLength))
                return false;
            const QString path = QString::fromUtf8(reinterpret_cast<const char *>(m_bytes + pathOffset),
                                                   qsizetype(record.pathLength));
            dependencies.push_back(
                {path, {record.modifiedNs, record.changedNs, record.size, record.inode, record.device}});
        }
    }
    return cursor.atEnd();
}

bool PictureStore::writeDependencies(QSaveFile &file, const std::vector<const Kept *> &entries) const
{
    Writer out(file);
    DependencyHeader header{};
    std::vector<std::vector<PictureDependency>> lists;
    lists.reserve(entries.size());
    for (const Kept *kept : entries) {
        lists.push_back(m_keptDependencies.value(kept->key).files);
        header.count += lists.back().empty() ? 0 : 1;
    }
    out.write(&header, sizeof header);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<PictureDependency> &dependencies = lists[i];
        if (dependencies.empty())
            continue;
        const EntryDependencies entry{quint32(i), quint32(dependencies.size())};
        out.write(&entry, sizeof entry);
        for (const PictureDependency &dependency : dependencies) {
            const QByteArray path = dependency.path.toUtf8();
            DependencyRecord record{};
            record.modifiedNs = dependency.stamp.modifiedNs;
            record.changedNs = dependency.stamp.changedNs;
            record.size = dependency.stamp.size;
            record.inode = dependency.stamp.inode;
            record.device = dependency.stamp.device;
            record.pathLength = quint32(path.size());
            out.write(&record, sizeof record);
            out.write(path.constData(), path.size());
            out.pad(path.size());
        }
    }
    return out.ok();
}

} // namespace kyr
