/*
 * Finds a package's entries from the trailer at the end of a file and walks their headers on
 * demand. Each constructor gets a device and calls readTrailer. That call sets the state and the
 * span from m_first to m_end, then runs one walk to set m_damaged. forEachEntry, entries, find and
 * findLast each start a fresh walk, which refuses to run unless the state is Valid. readContent
 * and copyContent read directly at the offset and size that an Entry recorded, and they check only
 * that a device exists.
 */
#include "themes/PackageReader.h"

#include "themes/PackageFormat.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

namespace {

// Opens path for reading when it is a regular file. O_NONBLOCK keeps a FIFO from holding the open until a
// writer comes; it does not change how a regular file reads.
std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    auto file = std::make_unique<QFile>();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

PackageReader::PackageReader(const QString &path)
{
    m_owned = openRegularFile(path);
    m_device = m_owned.get();
    if (m_device)
        readTrailer();
}

// The device is not owned. A null or unreadable device leaves the state at its default,
// Unreadable.
PackageReader::PackageReader(QIODevice *device) : m_device(device)
{
    if (m_device && m_device->isReadable())
        readTrailer();
}

PackageReader::~PackageReader() = default;

bool PackageReader::readAt(qint64 offset, char *data, qint64 size)
{
    // False both for a failed seek and for a short read.
    return m_device->seek(offset) && m_device->read(data, size) == size;
}

void PackageReader::readTrailer()
{
    using namespace package;
    const qint64 fileSize = m_device->size();
    // Set before the checks, so every early return except a failed read leaves the reader Invalid.
    m_state = State::Invalid;
    if (fileSize < TrailerBytes)
        return;
    uchar trailer[TrailerBytes];
    if (!readAt(fileSize - TrailerBytes, reinterpret_cast<char *>(trailer), TrailerBytes)) {
        m_state = State::Unreadable;
        return;
    }
    // The trailer holds a little-endian 32-bit total T, followed by a marker byte. For example,
    // with a 5-byte trailer, a file size of 1005 and T = 300 give m_end 1000 and m_first 700.
    const qint64 total = qFromLittleEndian<quint32>(trailer);
    m_end = fileSize - TrailerBytes;
    // Rejecting T larger than m_end keeps m_first from going negative; any bytes before m_first
    // are never looked at.
    if (trailer[4] != EntryMarker || total == 0 || total > m_end)
        return;
    m_first = m_end - total;
    m_state = State::Valid;
    // One walk up front tells whether the package is damaged.
    walk([](const Entry &) { return true; });
}

bool PackageReader::walk(const std::function<bool(const Entry &entry)> &visit)
{
    using namespace package;
    if (m_state != State::Valid)
        return false;
    // Room for whatever the length byte says, 255 included: a longer name than the format allows is
    // still read whole before it is judged.
    uchar header[2 + std::numeric_limits<uchar>::max() + 4];
    Entry entry;
    for (qint64 pos = m_first; pos < m_end;) {
        // An entry is a marker byte, a name-length byte, the name, a 4-byte size, then the
        // content. Structural faults mark the package damaged but leave the state Valid; only a
        // failed read turns the state Unreadable.
        if (m_end - pos < EntryHeaderBytes || !readAt(pos, reinterpret_cast<char *>(header), 2) ||
            header[0] != EntryMarker || header[1] == 0 || m_end - pos < EntryHeaderBytes + header[1]) {
            m_damaged = true;
            return false;
        }
        const int length = header[1];
        if (!readAt(pos + 2, reinterpret_cast<char *>(header) + 2, length + 4)) {
            m_state = State::Unreadable;
            return false;
        }
        entry.size = qFromLittleEndian<quint32>(header + 2 + length);
        entry.contentOffset = pos + EntryHeaderBytes + length;
        // The content must end by m_end. For example, with m_end 1000 and contentOffset 990, any
        // size above 10 is damage.
        if (entry.size > m_end - entry.contentOffset) {
            m_damaged = true;
            return false;
        }
        entry.name = QByteArray(reinterpret_cast<const char *>(header) + 2, length);
        // Stopping on request is a successful walk, not damage.
        if (!visit(entry))
            return true;
        // The next header starts directly after this entry's content.
        pos = entry.contentOffset + entry.size;
    }
    return true;
}

void PackageReader::forEachEntry(const std::function<bool(const Entry &entry)> &visit)
{
    walk(visit);
}

QList<PackageReader::Entry> PackageReader::entries()
{
    QList<Entry> all;
    walk([&](const Entry &entry) {
        all.append(entry);
        return true;
    });
    return all;
}

std::optional<PackageReader::Entry> PackageReader::find(const QByteArray &name)
{
    std::optional<Entry> found;
    walk([&](const Entry &entry) {
        // find stops at the first match, while findLast always walks to the end.
        if (entry.name != name)
            return true;
        found = entry;
        return false;
    });
    return found;
}

std::optional<PackageReader::Entry> PackageReader::findLast(const QByteArray &name)
{
    std::optional<Entry> found;
    walk([&](const Entry &entry) {
        if (entry.name == name)
            found = entry;
        return true;
    });
    return found;
}

std::optional<QByteArray> PackageReader::readContent(const Entry &entry, qint64 maxBytes)
{
    // The limit is checked before allocating, so a crafted size cannot take memory. A size of 0
    // gives an empty array without any read.
    if (!m_device || entry.size > maxBytes)
        return std::nullopt;
    QByteArray content(qsizetype(entry.size), Qt::Uninitialized);
    if (entry.size > 0 && !readAt(entry.contentOffset, content.data(), entry.size))
        return std::nullopt;
    return content;
}

bool PackageReader::copyContent(const Entry &entry,
                                const std::function<bool(const char *data, qint64 size)> &write)
{
    if (!m_device || !m_device->seek(entry.contentOffset))
        return false;
    std::unique_ptr<char[]> buffer(new char[CopyBlockBytes]);
    qint64 left = entry.size;
    while (left > 0) {
        // A read of 0 or less ends the copy, so a file cut short cannot loop forever.
        const qint64 read = m_device->read(buffer.get(), std::min(left, CopyBlockBytes));
        if (read <= 0 || !write(buffer.get(), read))
            return false;
        left -= read;
    }
    return true;
}

} // namespace kyr
