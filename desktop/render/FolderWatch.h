#pragma once

#include <QHash>
#include <QString>

namespace kyr {

// Says, without asking the file system about each file, whether anything in a folder may have changed: the
// kernel reports every change of an entry in a watched folder (created, written, renamed, removed, its
// attributes changed), and each report moves that folder's generation on. A cache that remembers the
// generation under which it last checked a file need not check it again while the generation stands.
class FolderWatch
{
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Takes in the reports that arrived since the last call; never waits.
    void poll();
    // The folder's generation, watching it from now on; 0 when it cannot be watched, and then whatever
    // lies in it must be checked at each use.
    quint64 generation(const QString &folder);
    // Stops watching everything; every folder gets a new generation when next asked.
    void clear();
    // Moves on with every reported change (and with clear()): while it stands, nothing in any watched
    // folder has changed.
    quint64 changeCount() const { return m_changes; }

private:
    struct Folder
    {
        int watch = -1;
        quint64 generation = 0;
    };
    void changed(int watch, bool gone);

    int m_fd = -1;
    quint64 m_counter = 0;
    quint64 m_changes = 1;
    QHash<QString, Folder> m_folders;
    QHash<int, QString> m_byWatch;
};

} // namespace kyr
