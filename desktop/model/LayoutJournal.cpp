/*
 * Snapshots a page's layout file and every slot file as raw bytes into a bounded deque of steps,
 * and writes them back on undo. record takes the layout first and then the slots in ascending
 * order; undo walks that list backwards, so the layout is restored last. Steps are matched by page
 * folder, so several pages share one journal.
 */
#include "desktop/model/LayoutJournal.h"

#include "common/AtomicFile.h"
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kyr {

namespace {

// Layout and slot files are a few hundred bytes; anything far larger is not one of them.
constexpr qint64 MaxFileBytes = 1 << 20;

} // namespace

std::optional<LayoutJournal::FileState> LayoutJournal::take(const QString &path, QString *errorText)
{
    const QFileInfo info(path);
    // A missing file is recorded as absent, so undo removes any file created at that path later.
    if (!info.exists())
        return FileState{path, std::nullopt};
    QFile file(path);
    // Anything that is not a regular file, or is larger than 1 MiB, fails the take instead of
    // being stored.
    if (!info.isFile() || info.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return FileState{path, file.readAll()};
}

bool LayoutJournal::record(const QString &pageFolder, const QString &layoutPath, QString *errorText)
{
    Step step{pageFolder, {}};
    step.files.reserve(SlotTable::LastSlot + 1);
    std::optional<FileState> layout = take(layoutPath, errorText);
    if (!layout)
        return false;
    step.files.push_back(std::move(*layout));
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        std::optional<FileState> state = take(slotFilePath(pageFolder, slot), errorText);
        // One unreadable file abandons the whole step; m_steps is only touched once every file has
        // been taken.
        if (!state)
            return false;
        step.files.push_back(std::move(*state));
    }
    m_steps.push_back(std::move(step));
    // Past the depth the oldest steps go: with depth 16, the 17th record drops the first.
    while (qsizetype(m_steps.size()) > m_depth)
        m_steps.pop_front();
    return true;
}

void LayoutJournal::dropLast()
{
    if (!m_steps.empty())
        m_steps.pop_back();
}

bool LayoutJournal::canUndo(const QString &pageFolder) const
{
    return std::any_of(m_steps.begin(), m_steps.end(),
                       [&](const Step &step) { return step.pageFolder == pageFolder; });
}

bool LayoutJournal::restore(const FileState &state, QString *errorText)
{
    if (state.bytes)
        return writeFileAtomically(state.path, *state.bytes, errorText);
    // A file that is already gone counts as restored, so repeating an undo after a partial failure
    // does not stop here.
    if (!QFileInfo::exists(state.path))
        return true;
    QFile file(state.path);
    if (file.remove())
        return true;
    if (errorText)
        *errorText = QStringLiteral("%1 cannot be removed: %2").arg(state.path, file.errorString());
    return false;
}

bool LayoutJournal::undo(const QString &pageFolder, QString *errorText)
{
    const auto latest = std::find_if(m_steps.rbegin(), m_steps.rend(),
                                     [&](const Step &step) { return step.pageFolder == pageFolder; });
    if (latest == m_steps.rend())
        return false;
    // Slot files first, the layout last: until the layout is back, nothing refers to a restored slot.
    const std::vector<FileState> &files = latest->files;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (!restore(*it, errorText))
            return false;
    }
    // next(latest).base() is the forward iterator to the same step. It is erased only after every
    // file is back; a failure partway keeps the step, with some files already rewritten.
    m_steps.erase(std::next(latest).base());
    return true;
}

} // namespace kyr
