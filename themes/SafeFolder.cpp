/*
 * Works on folders through open descriptors, so each step resolves relative to a folder already
 * opened, and each child is opened with O_NOFOLLOW. A file is written as a PendingFile: a random
 * temporary name is created exclusively in the folder and filled. commit renames it onto the final
 * name, while discard or the destructor unlinks it. Both SafeFolder and PendingFile own their
 * descriptors, with -1 meaning closed, and a move hands the descriptors over and leaves the source
 * at -1.
 */
#include "themes/SafeFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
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
        // An interrupted write is retried, and a write of 0 counts as failure so the loop cannot
        // spin.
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
    // A collision with an existing name is caught by O_EXCL in createPending, which tries up to 16
    // names.
    return ".kyr-partial-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool isRegularFileAt(int folder, const QByteArray &name)
{
    struct stat info;
    // With AT_SYMLINK_NOFOLLOW, a link to a regular file does not count.
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

} // namespace

PendingFile::~PendingFile()
{
    discard();
}

PendingFile::PendingFile(PendingFile &&other) noexcept
    : m_folder(other.m_folder), m_fd(other.m_fd), m_name(std::move(other.m_name))
{
    other.m_folder = -1;
    other.m_fd = -1;
}

PendingFile &PendingFile::operator=(PendingFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_folder = other.m_folder;
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        other.m_folder = -1;
        other.m_fd = -1;
    }
    return *this;
}

bool PendingFile::write(const char *data, qint64 size) const
{
    return isOpen() && writeAll(m_fd, data, size);
}

bool PendingFile::commit(const QString &name)
{
    if (!isOpen())
        return false;
    // The close result is checked before the rename, so a file whose close failed never takes the
    // final name. renameat replaces any existing file of that name.
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!closed || ::renameat(m_folder, m_name.constData(), m_folder, encoded(name).constData()) != 0) {
        discard();
        return false;
    }
    ::close(m_folder);
    m_folder = -1;
    return true;
}

void PendingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_folder >= 0) {
        ::unlinkat(m_folder, m_name.constData(), 0);
        ::close(m_folder);
    }
    m_folder = -1;
}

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
    // The starting path itself is opened normally; only the children below it use O_NOFOLLOW.
    return SafeFolder(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

SafeFolder SafeFolder::child(const QString &name, bool create) const
{
    if (!isOpen())
        return {};
    const QByteArray bytes = encoded(name);
    // An existing entry is accepted here; openat then refuses it unless it is a real folder rather
    // than a link.
    if (create && ::mkdirat(m_fd, bytes.constData(), FolderMode) != 0 && errno != EEXIST)
        return {};
    return SafeFolder(::openat(m_fd, bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

SafeFolder SafeFolder::descend(const QStringList &components, bool create) const
{
    if (!isOpen())
        return {};
    // A duplicate, so the chain owns its own descriptors and this folder stays open. For example,
    // {"a","b"} with create makes and opens a, then makes and opens b inside a; an empty list
    // returns the duplicate.
    SafeFolder folder(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    for (const QString &component : components) {
        folder = folder.child(component, create);
        if (!folder.isOpen())
            return {};
    }
    return folder;
}

QList<QByteArray> SafeFolder::entryNames() const
{
    QList<QByteArray> names;
    if (!isOpen())
        return names;
    // Opened again because fdopendir takes over the descriptor and closedir closes it, leaving
    // m_fd untouched.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

std::unique_ptr<QFile> SafeFolder::openRegularFile(const QByteArray &name) const
{
    if (!isOpen())
        return nullptr;
    const int fd =
        ::openat(m_fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

PendingFile SafeFolder::createPending() const
{
    if (!isOpen())
        return {};
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const QByteArray name = temporaryName();
        const int fd =
            ::openat(m_fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
        if (fd >= 0) {
            // The folder is duplicated so the pending file can rename or unlink later, whatever
            // happens to this SafeFolder.
            const int folder = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
            if (folder >= 0)
                return PendingFile(folder, fd, name);
            ::close(fd);
            ::unlinkat(m_fd, name.constData(), 0);
            return {};
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool SafeFolder::writeFile(
    const QString &name,
    const std::function<bool(const std::function<bool(const char *, qint64)> &)> &fill) const
{
    PendingFile file = createPending();
    if (!file.isOpen())
        return false;
    if (!fill([&file](const char *data, qint64 size) { return file.write(data, size); }))
        return false; // the pending file removes itself
    return file.commit(name);
}

bool SafeFolder::hasRegularFile(const QString &name) const
{
    return isOpen() && isRegularFileAt(m_fd, encoded(name));
}

bool SafeFolder::hasRegularFileIgnoringCase(const QString &name) const
{
    // The exact name is tried first, without listing. The fallback compares decoded names ignoring
    // case and still requires a regular file.
    if (hasRegularFile(name))
        return true;
    for (const QByteArray &candidate : entryNames()) {
        if (QFile::decodeName(candidate).compare(name, Qt::CaseInsensitive) == 0 &&
            isRegularFileAt(m_fd, candidate))
            return true;
    }
    return false;
}

} // namespace kyr
