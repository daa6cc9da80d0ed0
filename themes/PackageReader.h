#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace kyr {

// Reads a theme package (themes/PackageFormat.h). The entries lie from the file size - 5 - T up to the
// trailer (so bytes in front of the package do not matter). Every walk over them reads the headers alone,
// one at a time, and keeps nothing of an entry once it has passed it: the memory a reader takes does not
// grow with the package. Every length and size is checked against the file, and a walk stops at the first
// entry that is malformed or reaches past the trailer: that entry and those after it are not in the
// package. Content is read only when asked for, and can be streamed in small blocks.
class PackageReader
{
public:
    enum class State
    {
        Valid,      // the trailer holds; the entries before any damage are listed
        Invalid,    // no 0xE9 as last byte, T of 0 or larger than the file
        Unreadable, // the file cannot be opened, is not a regular file, or a read came back short
    };

    struct Entry
    {
        QByteArray name;
        qint64 contentOffset = 0;
        quint32 size = 0;
    };

    // Reads from a file, opened here for reading without waiting: anything but a regular file (a FIFO, a
    // device, a folder) is unreadable.
    explicit PackageReader(const QString &path);
    // Reads from a device already open for reading; the caller keeps it alive.
    explicit PackageReader(QIODevice *device);
    ~PackageReader();
    PackageReader(const PackageReader &) = delete;
    PackageReader &operator=(const PackageReader &) = delete;

    State state() const { return m_state; }
    // True when the walk stops at a malformed entry before reaching the trailer.
    bool damaged() const { return m_damaged; }

    // Walks the entries' headers in file order, handing each to visit until it returns false.
    void forEachEntry(const std::function<bool(const Entry &entry)> &visit);
    // Every entry, in order: memory grows with the package, so this is for small packages and tests.
    QList<Entry> entries();

    // The first and the last entry of that name (names compare byte for byte), each a walk of its own.
    // The file table, which the creator always writes last, is the last of its name: it wins over a user
    // file of the same name that an older creator packed in front of it.
    std::optional<Entry> find(const QByteArray &name);
    std::optional<Entry> findLast(const QByteArray &name);

    // The whole content of an entry; nothing when it is larger than maxBytes or cannot be read.
    std::optional<QByteArray> readContent(const Entry &entry, qint64 maxBytes);
    // Streams the content through a buffer of CopyBlockBytes to write (which returns false to stop); false
    // when a read comes back short or write refused.
    bool copyContent(const Entry &entry, const std::function<bool(const char *data, qint64 size)> &write);

    // The largest block copyContent hands on at once.
    static constexpr qint64 CopyBlockBytes = 64 * 1024;

private:
    void readTrailer();
    bool walk(const std::function<bool(const Entry &entry)> &visit);
    bool readAt(qint64 offset, char *data, qint64 size);

    std::unique_ptr<QIODevice> m_owned;
    QIODevice *m_device = nullptr;
    State m_state = State::Unreadable;
    bool m_damaged = false;
    qint64 m_first = 0; // where the entries begin
    qint64 m_end = 0;   // where the trailer begins
};

} // namespace kyr
