/*
 * Maps the exported folder, trash and storage-card calls onto walkFolder and plain file-system
 * queries, and reduces each result to 1 or 0. The storage-card mount roots live in one
 * process-wide list: setStorageCardMountRoots replaces it, and storageCardMountRoots reads it or
 * falls back to defaults when it is empty.
 */
#include "library/fileops/FolderOperations.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

namespace {

QStringList &mountRootsSetting()
{
    static QStringList roots;
    return roots;
}

FolderWalkOutcome walk(const QString &source, const QString &destination, bool deleteFiles, bool removeFolder,
                       const FolderErrorReporter &reportError = {})
{
    // Every walk is checked against dataRoot(), so the data root can be neither source nor
    // destination.
    return walkFolder(source, {destination, deleteFiles, removeFolder}, dataRoot(), reportError);
}

bool isStrictlyBelow(const QString &path, const QString &folder)
{
    const QString base = QDir::cleanPath(folder);
    // The slash added to the base keeps out siblings with longer names: below "/media",
    // "/media/card" counts, but "/mediax" and "/media" itself do not.
    return path.startsWith(base == QStringLiteral("/") ? base : base + u'/') && path != base;
}

} // namespace

int deleteFolder(const QString &folder)
{
    return walk(folder, {}, true, true).sourceRemoved ? 1 : 0;
}

int emptyFolder(const QString &folder)
{
    return walk(folder, {}, true, false).refusal == FolderRefusal::None ? 1 : 0;
}

int moveFolder(const QString &source, const QString &destination, const FolderErrorReporter &reportError)
{
    // An empty destination would make walkFolder delete the source instead of moving it, so it
    // gives 0 before any walk starts.
    if (destination.isEmpty())
        return 0;
    return walk(source, destination, true, true, reportError).sourceRemoved ? 1 : 0;
}

int copyFolder(const QString &source, const QString &destination, const FolderErrorReporter &reportError)
{
    if (destination.isEmpty())
        return 0;
    return walk(source, destination, false, false, reportError).refusal == FolderRefusal::None ? 1 : 0;
}

QStringList storageCardMountRoots()
{
    const QStringList &roots = mountRootsSetting();
    return roots.isEmpty() ? QStringList{QStringLiteral("/media"), QStringLiteral("/run/media")} : roots;
}

void setStorageCardMountRoots(const QStringList &roots)
{
    mountRootsSetting() = roots;
}

QStringList storageCardFolders()
{
    const QStringList roots = storageCardMountRoots();
    QStringList cards;
    // Each volume is kept once, for the first root it lies below.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString mountPoint = QDir::cleanPath(volume.rootPath());
        for (const QString &root : roots) {
            if (isStrictlyBelow(mountPoint, root) && !cards.contains(mountPoint)) {
                cards.append(mountPoint);
                break;
            }
        }
    }
    return cards;
}

int isStorageCard(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return 0;
    // Only an exact mount point matches after cleaning: "/media/card/" is a card, but
    // "/media/card/x" is not.
    return storageCardFolders().contains(QDir::cleanPath(path)) ? 1 : 0;
}

int isTrashEmpty(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return 0;
    // Creating the folder first makes a missing trash count as empty; if it cannot be created,
    // exists() fails and the result is 0.
    QDir().mkpath(folder);
    const QDir dir(folder);
    return dir.exists() &&
                   dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                       .isEmpty()
               ? 1
               : 0;
}

int doesFileExist(const QString &path)
{
    if (path.isEmpty())
        return 0;
    // Non-blocking, so that a pipe cannot hold the caller; only a regular file counts.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat info;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? 1 : 0;
}

} // namespace kyr
