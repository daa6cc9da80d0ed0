#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct stat;

namespace kyr {

// What the file system says about a file or folder, enough to tell that it changed since it was last looked
// at: a rewrite changes the modification and change times and usually the size, a replacement by rename
// changes the inode, and a folder's times change whenever an entry is added, removed or renamed in it.
struct FileStamp
{
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    qint64 size = -1; // -1: nothing is there
    quint64 inode = 0;
    quint64 device = 0;

    bool exists() const { return size >= 0; }

    // One stat() of the path; a missing or unreadable path gives a stamp that does not exist.
    static FileStamp of(const QString &path);
    // The same for a path as the file system names it (QFile::encodeName()).
    static FileStamp ofEncoded(const QByteArray &path);
    static FileStamp of(const struct stat &info);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The whole content of a regular file and its stamp, both from one open file, so that the stamp is that of
// the bytes read. Nothing for a missing or unreadable path, one that is not a regular file, or a file larger
// than maxBytes (stamp tells what is there); never waits for a writer (a named pipe is not read).
std::optional<QByteArray> readWithStamp(const QString &path, FileStamp &stamp, qint64 maxBytes = -1);

} // namespace kyr
