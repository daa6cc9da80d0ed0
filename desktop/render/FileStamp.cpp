#include "desktop/render/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace kyr {

namespace {

constexpr qint64 NsPerSecond = 1000000000;

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * NsPerSecond + time.tv_nsec;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    struct stat info
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    FileStamp stamp;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    stamp.size = qint64(info.st_size);
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

} // namespace kyr
