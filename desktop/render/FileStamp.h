#pragma once

#include <QString>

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

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace kyr
