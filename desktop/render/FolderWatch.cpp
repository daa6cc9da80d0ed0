/*
 * Keeps one inotify descriptor for all folders. generation() adds a watch the first time a folder
 * is asked about and records it in two maps, name to watch and generation, and watch back to name.
 * poll() drains the pending reports without waiting, and changed() gives the reported folder a new
 * generation or drops it when it is gone. A lost-report overflow clears every watch, and each
 * change also moves changeCount() on.
 */
#include "desktop/render/FolderWatch.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace kyr {

namespace {

// IN_ONLYDIR makes adding a watch fail for a path that is not a folder, so generation() gives 0
// for it.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t GoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

} // namespace

// When init fails, m_fd stays negative, generation() gives 0 and poll() does nothing.
FolderWatch::FolderWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderWatch::clear()
{
    ++m_changes;
    for (auto it = m_byWatch.cbegin(); it != m_byWatch.cend(); ++it)
        inotify_rm_watch(m_fd, it.key());
    m_byWatch.clear();
    m_folders.clear();
}

quint64 FolderWatch::generation(const QString &folder)
{
    if (m_fd < 0 || folder.isEmpty())
        return 0;
    const auto found = m_folders.constFind(folder);
    if (found != m_folders.constEnd())
        return found->generation;
    const int watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), WatchedEvents);
    if (watch < 0)
        return 0;
    // The same folder under another name shares the watch: both names follow its reports.
    const QString previous = m_byWatch.value(watch);
    // The older name is forgotten here, so asking about it again adds the watch anew and gives it
    // a new generation.
    if (!previous.isEmpty())
        m_folders.remove(previous);
    m_byWatch.insert(watch, folder);
    // One counter serves every folder and starts at 0, so a watched folder's generation is at
    // least 1 and never repeats.
    m_folders.insert(folder, Folder{watch, ++m_counter});
    return m_counter;
}

void FolderWatch::changed(int watch, bool gone)
{
    const auto name = m_byWatch.constFind(watch);
    if (name == m_byWatch.constEnd())
        return;
    ++m_changes;
    if (gone) {
        // A folder that went away is watched afresh (and checked afresh) when it is next asked about.
        inotify_rm_watch(m_fd, watch);
        m_folders.remove(*name);
        m_byWatch.erase(name);
        return;
    }
    m_folders[*name].generation = ++m_counter;
}

void FolderWatch::poll()
{
    if (m_fd < 0)
        return;
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
        // The descriptor never blocks: with no reports queued, read fails and the loop ends.
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            // Each record is the fixed header followed by len bytes of name.
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Reports were lost: nothing can be trusted without a look.
                clear();
                continue;
            }
            // The IN_IGNORED that follows a removed watch finds no name in changed() and is
            // dropped.
            changed(event->wd, (event->mask & GoneEvents) != 0);
        }
    }
}

} // namespace kyr
