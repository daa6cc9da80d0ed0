#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>

#include <memory>
#include <optional>

namespace kyr {

// Reads a theme package (themes/PackageFormat.h). The entries' headers are scanned once from the first
// entry (file size - 5 - T, so bytes in front of the package do not matter) up to the trailer; every
// length and size is checked against the file, and the scan stops at the first entry that is malformed
// or reaches past the trailer: that entry and those after it are not in the package. Content is never
// read during the scan.
class PackageReader
{
public:
    enum class State
    {
        Valid,      // the trailer holds; the entries before any damage are listed
        Invalid,    // no 0xE9 as last byte, T of 0 or larger than the file
        Unreadable, // the file cannot be opened or a read came back short
    };

    struct Entry
    {
        QByteArray name;
        qint64 contentOffset = 0;
        quint32 size = 0;
    };

    // Reads from a file, opened here for reading.
    explicit PackageReader(const QString &path);
    // Reads from a device already open for reading; the caller keeps it alive.
    explicit PackageReader(QIODevice *device);
    ~PackageReader();
    PackageReader(const PackageReader &) = delete;
    PackageReader &operator=(const PackageReader &) = delete;

    State state() const { return m_state; }
    const QList<Entry> &entries() const { return m_entries; }
    // True when the scan stopped at a malformed entry before reaching the trailer.
    bool damaged() const { return m_damaged; }

    // The first entry of that name (names compare byte for byte).
    std::optional<Entry> find(const QByteArray &name) const;
    // The last entry of that name: the file table, which the creator always writes last, wins over a
    // user file of the same name that an older creator packed in front of it.
    std::optional<Entry> findLast(const QByteArray &name) const;

    // The whole content of an entry; nothing when it is larger than maxBytes or cannot be read.
    std::optional<QByteArray> readContent(const Entry &entry, qint64 maxBytes);
    // Streams the content through a small buffer to write (which returns false to stop); false when a
    // read comes back short or write refused.
    bool copyContent(const Entry &entry, const std::function<bool(const char *data, qint64 size)> &write);

private:
    void scan();
    bool readAt(qint64 offset, char *data, qint64 size);

    std::unique_ptr<QIODevice> m_owned;
    QIODevice *m_device = nullptr;
    State m_state = State::Unreadable;
    bool m_damaged = false;
    QList<Entry> m_entries;
    QHash<QByteArray, qsizetype> m_first;
    QHash<QByteArray, qsizetype> m_last;
};

} // namespace kyr
