#include "themes/PackageReader.h"

#include "themes/PackageFormat.h"

#include <QFile>
#include <QtEndian>

namespace kyr {

PackageReader::PackageReader(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return;
    m_owned = std::move(file);
    m_device = m_owned.get();
    scan();
}

PackageReader::PackageReader(QIODevice *device) : m_device(device)
{
    if (m_device && m_device->isReadable())
        scan();
}

PackageReader::~PackageReader() = default;

bool PackageReader::readAt(qint64 offset, char *data, qint64 size)
{
    return m_device->seek(offset) && m_device->read(data, size) == size;
}

void PackageReader::scan()
{
    using namespace package;
    const qint64 fileSize = m_device->size();
    m_state = State::Invalid;
    if (fileSize < TrailerBytes)
        return;
    uchar trailer[TrailerBytes];
    if (!readAt(fileSize - TrailerBytes, reinterpret_cast<char *>(trailer), TrailerBytes)) {
        m_state = State::Unreadable;
        return;
    }
    const qint64 total = qFromLittleEndian<quint32>(trailer);
    const qint64 end = fileSize - TrailerBytes;
    if (trailer[4] != EntryMarker || total == 0 || total > end)
        return;
    m_state = State::Valid;

    qint64 pos = end - total;
    while (pos < end) {
        uchar head[2];
        if (end - pos < EntryHeaderBytes || !readAt(pos, reinterpret_cast<char *>(head), 2) ||
            head[0] != EntryMarker || head[1] == 0 || end - pos < EntryHeaderBytes + head[1]) {
            m_damaged = true;
            break;
        }
        const int length = head[1];
        QByteArray name(length + 4, Qt::Uninitialized);
        if (!readAt(pos + 2, name.data(), length + 4)) {
            m_state = State::Unreadable;
            break;
        }
        const quint32 size = qFromLittleEndian<quint32>(name.constData() + length);
        name.truncate(length);
        const qint64 contentOffset = pos + EntryHeaderBytes + length;
        if (size > end - contentOffset) {
            m_damaged = true;
            break;
        }
        if (!m_first.contains(name))
            m_first.insert(name, m_entries.size());
        m_last.insert(name, m_entries.size());
        m_entries.append(Entry{name, contentOffset, size});
        pos = contentOffset + size;
    }
}

std::optional<PackageReader::Entry> PackageReader::find(const QByteArray &name) const
{
    const auto it = m_first.constFind(name);
    if (it == m_first.cend())
        return std::nullopt;
    return m_entries.at(*it);
}

std::optional<PackageReader::Entry> PackageReader::findLast(const QByteArray &name) const
{
    const auto it = m_last.constFind(name);
    if (it == m_last.cend())
        return std::nullopt;
    return m_entries.at(*it);
}

std::optional<QByteArray> PackageReader::readContent(const Entry &entry, qint64 maxBytes)
{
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
    constexpr qint64 BlockBytes = 64 * 1024;
    char buffer[BlockBytes];
    qint64 left = entry.size;
    while (left > 0) {
        const qint64 read = m_device->read(buffer, std::min(left, BlockBytes));
        if (read <= 0 || !write(buffer, read))
            return false;
        left -= read;
    }
    return true;
}

} // namespace kyr
