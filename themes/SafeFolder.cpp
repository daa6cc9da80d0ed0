#include "themes/SafeFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

namespace {

constexpr mode_t FolderMode = 0755;
constexpr mode_t FileMode = 0644;
constexpr int TemporaryNameAttempts = 16;

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

QByteArray temporaryName()
{
    return ".kyr-restore-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

SafeFolder::~SafeFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

SafeFolder::SafeFolder(SafeFolder &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

SafeFolder &SafeFolder::operator=(SafeFolder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

SafeFolder SafeFolder::open(const QString &path)
{
    return SafeFolder(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

SafeFolder SafeFolder::child(const QString &name, bool create) const
{
    if (!isOpen())
        return {};
    const QByteArray bytes = encoded(name);
    if (create && ::mkdirat(m_fd, bytes.constData(), FolderMode) != 0 && errno != EEXIST)
        return {};
    return SafeFolder(::openat(m_fd, bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

SafeFolder SafeFolder::descend(const QStringList &components, bool create) const
{
    if (!isOpen())
        return {};
    SafeFolder folder(::dup(m_fd));
    for (const QString &component : components) {
        folder = folder.child(component, create);
        if (!folder.isOpen())
            return {};
    }
    return folder;
}

bool SafeFolder::writeFile(
    const QString &name,
    const std::function<bool(const std::function<bool(const char *, qint64)> &)> &fill) const
{
    if (!isOpen())
        return false;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < TemporaryNameAttempts && fd < 0; ++attempt) {
        temporary = temporaryName();
        fd = ::openat(m_fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      FileMode);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool filled = fill([fd](const char *data, qint64 size) { return writeAll(fd, data, size); });
    const bool closed = ::close(fd) == 0;
    if (!filled || !closed || ::renameat(m_fd, temporary.constData(), m_fd, encoded(name).constData()) != 0) {
        ::unlinkat(m_fd, temporary.constData(), 0);
        return false;
    }
    return true;
}

bool SafeFolder::hasRegularFile(const QString &name) const
{
    struct stat info;
    return isOpen() && ::fstatat(m_fd, encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

} // namespace kyr
