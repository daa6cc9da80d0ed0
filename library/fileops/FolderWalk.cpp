/*
 * Copies, moves, empties or deletes a folder tree after refusing dangerous paths. folderRefusal
 * and copyRefusal compare both the written form and the link-resolved form of each path with the
 * root, the data root and the source. walkFolder first tries a single no-replace rename for a
 * move. Otherwise it hands the tree to Walker, which descends through folder descriptors opened
 * relative to their parent without following links, copying each entry before deleting it.
 * Failures are counted in the caller's outcome, and copy errors are also passed as text to the
 * reporter.
 */
#include "library/fileops/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kyr {

namespace {

// O_NOFOLLOW makes the open fail when the entry is a symbolic link, so the walk never leaves the
// tree through a link.
constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        // Swapping hands the old descriptor to the moved-from object, which closes it when it is
        // destroyed.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString systemErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// The canonical form of a path that may not exist yet: its deepest existing folder resolved, the rest as
// written.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Strips trailing components until an existing path or the root is left. For "/home/u/new/sub"
    // with only "/home/u" present, rest becomes "/new/sub" and "/home/u" is made canonical. A
    // missing component right below the root leaves slash at 0, which gives "/".
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/") && !existing.isEmpty()) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps "/ab" from counting as inside "/a".
    return path == folder || path.startsWith(folder + u'/');
}

std::vector<QByteArray> entryNames(int folderFd)
{
    std::vector<QByteArray> names;
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate is handed over
    // and the caller's descriptor stays open.
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    // All names are gathered before the caller acts on any of them, so deleting entries cannot
    // disturb the reading.
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool copyContent(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given, so the rest is retried. A result of 0 counts as
        // failure, so the loop cannot spin forever.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put > 0)
                done += put;
            else if (put == 0 || errno != EINTR)
                return false;
        }
    }
}

bool copyRegularFile(int sourceFd, const char *name, int destinationFd, const struct stat &info)
{
    const Fd in(::openat(sourceFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid())
        return false;
    // O_EXCL makes the open fail when the name already exists in the destination, so no file is
    // replaced. The mode keeps only the permission bits.
    const Fd out(::openat(destinationFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          info.st_mode & 0777));
    if (!out.valid())
        return false;
    if (!copyContent(in.get(), out.get())) {
        // errno is saved across unlinkat so the reporter sees the copy's error rather than the
        // removal's. Removing the partial file lets a later attempt create it.
        const int error = errno;
        ::unlinkat(destinationFd, name, 0);
        errno = error;
        return false;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(out.get(), times);
    return true;
}

bool copyLink(int sourceFd, const char *name, int destinationFd)
{
    // readlinkat does not end the text with a null byte, so one byte is kept free for it.
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = ::readlinkat(sourceFd, name, target.data(), target.size() - 1);
    if (length < 0)
        return false;
    target[size_t(length)] = '\0';
    // symlinkat fails when the name exists, so a copied link never replaces anything.
    return ::symlinkat(target.data(), destinationFd, name) == 0;
}

// Copies one entry that is not a folder, never replacing what the destination holds.
bool copyEntry(int sourceFd, const char *name, int destinationFd, const struct stat &info)
{
    // A negative destination means its folder could not be created or opened; ENOENT gives the
    // reporter a text for that case.
    if (destinationFd < 0) {
        errno = ENOENT;
        return false;
    }
    if (S_ISREG(info.st_mode))
        return copyRegularFile(sourceFd, name, destinationFd, info);
    if (S_ISLNK(info.st_mode))
        return copyLink(sourceFd, name, destinationFd);
    errno = EOPNOTSUPP; // devices, pipes and sockets have no content to copy
    return false;
}

class Walker
{
public:
    Walker(const FolderWalkOptions &options, const FolderErrorReporter &reportError,
           FolderWalkOutcome &outcome)
        : m_copy(!options.destination.isEmpty()), m_deleteFiles(options.deleteFiles), m_report(reportError),
          m_outcome(outcome)
    {}

    // Walks the folder `name` of parentFd, copying into `name` of destinationParentFd; true when the
    // folder was to be removed and is gone.
    bool walk(int parentFd, const char *name, int destinationParentFd, const char *destinationName,
              bool removeFolder)
    {
        Fd destination;
        if (m_copy) {
            ::mkdirat(destinationParentFd, destinationName, 0777);
            destination = Fd(::openat(destinationParentFd, destinationName, FolderOpenFlags));
        }
        {
            // The source descriptor lives only in this block, so it is closed before the folder is
            // removed.
            const Fd source(::openat(parentFd, name, FolderOpenFlags));
            if (source.valid())
                walkEntries(source.get(), destination.get());
        }
        // Removing a folder fails while anything is left in it. Any file that was kept or failed
        // therefore keeps its folder and every folder above it.
        return removeFolder && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
    }

private:
    void walkEntries(int sourceFd, int destinationFd)
    {
        for (const QByteArray &name : entryNames(sourceFd)) {
            struct stat info;
            // An entry that cannot be examined, for example one removed in the meantime, is
            // skipped.
            if (::fstatat(sourceFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                // Subfolders are removed only in modes that delete files. Copying keeps them, and
                // emptying removes them while keeping the top folder.
                walk(sourceFd, name.constData(), destinationFd, name.constData(), m_deleteFiles);
                continue;
            }
            if (m_copy && !copyEntry(sourceFd, name.constData(), destinationFd, info)) {
                ++m_outcome.copyFailures;
                if (m_report)
                    m_report(systemErrorText(errno));
                // A failed copy abandons the rest of this folder, whose entries stay in the
                // source.
                return;
            }
            // When copying, a file is deleted only after its copy succeeded.
            if (m_deleteFiles && ::unlinkat(sourceFd, name.constData(), 0) != 0)
                ++m_outcome.deleteFailures;
        }
    }

    bool m_copy;
    bool m_deleteFiles;
    const FolderErrorReporter &m_report;
    FolderWalkOutcome &m_outcome;
};

// A folder given as a path: its parent is opened (following links on the way), the folder itself is not.
struct FolderName
{
    Fd parent;
    QByteArray name;

    explicit FolderName(const QString &path)
    {
        // The parent is opened following links, so only the last component is checked for being a
        // link.
        const QFileInfo info(QDir::cleanPath(path));
        parent = Fd(::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        name = QFile::encodeName(info.fileName());
    }
};

bool isRealFolder(const FolderName &folder)
{
    struct stat info;
    // The entry itself is examined, so a symbolic link to a folder is not a real folder here.
    return folder.parent.valid() &&
           ::fstatat(folder.parent.get(), folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

bool existsAt(const FolderName &folder)
{
    struct stat info;
    return ::fstatat(folder.parent.get(), folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// A move within one file system is one rename, when nothing is in the way.
bool moveInOneStep(const FolderName &source, const FolderName &destination)
{
    // The checks come first, so an invalid destination descriptor never reaches the rename.
    // RENAME_NOREPLACE fails rather than overwrite, and a rename across file systems fails as
    // well; either failure leaves the move to the walk.
    return isRealFolder(source) && destination.parent.valid() && !existsAt(destination) &&
           ::renameat2(source.parent.get(), source.name.constData(), destination.parent.get(),
                       destination.name.constData(), RENAME_NOREPLACE) == 0;
}

} // namespace

FolderRefusal folderRefusal(const QString &folder, const QString &dataRoot)
{
    if (folder.isEmpty())
        return FolderRefusal::EmptyPath;
    if (!QDir::isAbsolutePath(folder))
        return FolderRefusal::RelativePath;
    const QString resolved = resolvedPath(folder);
    // Both forms are compared, so "/tmp/.." and a link that resolves to "/" are both refused.
    if (QDir::cleanPath(folder) == QStringLiteral("/") || resolved == QStringLiteral("/"))
        return FolderRefusal::FileSystemRoot;
    if (!dataRoot.isEmpty() &&
        (resolved == resolvedPath(dataRoot) || QDir::cleanPath(folder) == QDir::cleanPath(dataRoot)))
        return FolderRefusal::DataRoot;
    return FolderRefusal::None;
}

FolderRefusal copyRefusal(const QString &source, const QString &destination, const QString &dataRoot)
{
    if (const FolderRefusal refusal = folderRefusal(source, dataRoot); refusal != FolderRefusal::None)
        return refusal;
    if (const FolderRefusal refusal = folderRefusal(destination, dataRoot); refusal != FolderRefusal::None)
        return refusal;
    // A destination equal to or below the source is refused, such as source "/a" with destination
    // "/a/b", whether it is seen through links or as written.
    if (isInside(resolvedPath(destination), resolvedPath(source)) ||
        isInside(QDir::cleanPath(destination), QDir::cleanPath(source)))
        return FolderRefusal::IntoOwnSubtree;
    return FolderRefusal::None;
}

FolderWalkOutcome walkFolder(const QString &source, const FolderWalkOptions &options, const QString &dataRoot,
                             const FolderErrorReporter &reportError)
{
    FolderWalkOutcome outcome;
    outcome.refusal = options.destination.isEmpty() ? folderRefusal(source, dataRoot)
                                                    : copyRefusal(source, options.destination, dataRoot);
    if (outcome.refusal != FolderRefusal::None)
        return outcome;
    const FolderName from(source);
    // A parent that cannot be opened ends the walk with no refusal and nothing removed.
    if (!from.parent.valid())
        return outcome;
    const bool copying = !options.destination.isEmpty();
    const FolderName to(copying ? options.destination : source);
    // Only a full move, which deletes files and removes the folder, may use the single rename.
    if (copying && options.deleteFiles && options.removeFolder && moveInOneStep(from, to)) {
        outcome.sourceRemoved = true;
        return outcome;
    }
    Walker walker(options, reportError, outcome);
    outcome.sourceRemoved = walker.walk(from.parent.get(), from.name.constData(), to.parent.get(),
                                        to.name.constData(), options.removeFolder);
    return outcome;
}

} // namespace kyr
