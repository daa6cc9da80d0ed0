#include "desktop/render/FileStamp.h"

#include <QFile>

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    return path.isEmpty() ? FileStamp() : ofEncoded(QFile::encodeName(path));
}

FileStamp FileStamp::ofEncoded(const QByteArray &path)
{
    struct stat info
    {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return {};
    return of(info);
}

FileStamp FileStamp::of(const struct stat &info)
{
    FileStamp stamp;
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    stamp.size = qint64(info.st_size);
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

std::optional<QByteArray> readWithStamp(const QString &path, FileStamp &stamp, qint64 maxBytes)
{
    stamp = {};
    if (path.isEmpty())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info
    {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    stamp = FileStamp::of(info);
    if (!S_ISREG(info.st_mode) || (maxBytes >= 0 && qint64(info.st_size) > maxBytes))
        return std::nullopt;
    // Read to the end, whatever the size said: the file may have grown since. A read that gives fewer bytes
    // than asked for once the size is reached met the end, so a file that has not grown takes a single read.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const qsizetype wanted = bytes.size() - used;
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        used += got;
        if (got == 0 || (got < wanted && used >= qsizetype(info.st_size)))
            break;
    }
    bytes.truncate(used);
    return bytes;
}

} // namespace kyr
