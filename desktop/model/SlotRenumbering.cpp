#include "desktop/model/SlotRenumbering.h"

#include "desktop/model/LayerRules.h"
#include "desktop/model/SlotFile.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

namespace {

// The sort key of each slot: its layer number, nothing for a free slot.
using SortKeys = std::array<std::optional<int>, SlotTable::EntryCount>;

bool pathExists(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

// Renames only onto a name that does not exist, so no file is ever lost to a move.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // No RENAME_NOREPLACE on this file system: a hard link fails on an existing name just the same.
    if (::link(from.constData(), to.constData()) == 0)
        return ::unlink(from.constData()) == 0;
    // Nor hard links (FAT cards): look first, then rename.
    if ((errno == EPERM || errno == EOPNOTSUPP) && !pathExists(to))
        return ::rename(from.constData(), to.constData()) == 0;
    return false;
}

// A name in the same folder that cannot be taken for a slot file, created empty so nobody else takes it.
QByteArray reserveTemporaryName(const QByteArray &beside)
{
    static std::atomic<int> counter{0};
    const QByteArray folder = QFileInfo(QString::fromLocal8Bit(beside)).path().toLocal8Bit();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + "/.slot-swap-" + QByteArray::number(::getpid()) + '-' +
                                QByteArray::number(counter++) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool belongsAfter(const SlotTable &table, const SortKeys &keys, int n)
{
    const std::optional<int> &a = keys[n];
    const std::optional<int> &b = keys[n + 1];
    if (!b)
        return false;
    if (!a || *a > *b)
        return true;
    return *a == *b && table.kind(n) != SlotKindOverlay && table.kind(n + 1) == SlotKindOverlay;
}

} // namespace

bool SlotFileMover::exchange(const QString &first, const QString &second)
{
    const QByteArray a = QFile::encodeName(first);
    const QByteArray b = QFile::encodeName(second);
    const bool hasA = pathExists(a);
    const bool hasB = pathExists(b);
    if (!hasA && !hasB)
        return true;
    if (hasA != hasB)
        return hasA ? renameNoReplace(a, b) : renameNoReplace(b, a);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return exchangeByRenames(first, second);
}

bool SlotFileMover::exchangeByRenames(const QString &first, const QString &second)
{
    const QByteArray a = QFile::encodeName(first);
    const QByteArray b = QFile::encodeName(second);
    const QByteArray temporary = reserveTemporaryName(a);
    if (temporary.isEmpty())
        return false;
    // The reserved name is replaced by the first file; every later step is undone if the next one fails.
    if (::rename(a.constData(), temporary.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    if (!renameNoReplace(b, a)) {
        ::rename(temporary.constData(), a.constData());
        return false;
    }
    if (!renameNoReplace(temporary, b)) {
        renameNoReplace(a, b);
        ::rename(temporary.constData(), a.constData());
        return false;
    }
    return true;
}

RenumberResult renumberSlots(SlotTable &table, const QString &pageFolder, SlotFileMover &mover)
{
    RenumberResult result;
    SortKeys keys{};
    for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n) {
        const QString path = slotFilePath(pageFolder, n);
        const std::optional<SlotRecord> record = readSlotFile(path);
        if (table.isUsed(n)) {
            keys[n] = layerNumberOf(record ? record->layer : 0);
            continue;
        }
        table.setKind(n, SlotKindNone);
        if (!record) {
            table.forgetHeldSlot(n);
        } else if (table.hasHeldSlot(n) && QFile::remove(path)) {
            table.forgetHeldSlot(n);
            ++result.deletedFiles;
        }
    }

    for (int pass = 0; pass < SlotTable::LastSlot; ++pass) {
        for (int n = SlotTable::FirstSlot; n < SlotTable::LastSlot; ++n) {
            if (!belongsAfter(table, keys, n))
                continue;
            if (!mover.exchange(slotFilePath(pageFolder, n), slotFilePath(pageFolder, n + 1))) {
                ++result.failedMoves;
                continue;
            }
            table.swap(n, n + 1);
            std::swap(keys[n], keys[n + 1]);
        }
    }
    return result;
}

} // namespace kyr
