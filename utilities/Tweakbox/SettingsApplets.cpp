/*
 * Walks each application folder recursively for readable .desktop files and reads each id once, at
 * its first sighting. Entries that pass shown() are kept, and the result is sorted by name with a
 * case-insensitive collator. The seen set spans all folders, so folder order decides which file
 * wins for an id.
 */
#include "utilities/Tweakbox/SettingsApplets.h"

#include "common/DesktopEntry.h"
#include "platform/SystemSettings.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace kyr::utilities {

namespace {

// A folder with more entries than this is cut short rather than read for ever.
constexpr int MaxEntriesPerFolder = 4096;

bool tryExecFound(const QString &tryExec)
{
    // An entry without TryExec is always kept; a relative name is looked up on the executable
    // search path.
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec))
        return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

bool shown(const DesktopEntry &entry)
{
    return entry.isApplication() && !entry.hidden && !entry.noDisplay &&
           entry.categories.contains(QStringLiteral("Settings")) && tryExecFound(entry.tryExec);
}

// The desktop-file id: the path below the folder with "/" turned into "-".
QString desktopId(const QDir &folder, const QString &path)
{
    // For example, kde/kcm_clock.desktop below the folder gives the id kde-kcm_clock.desktop.
    return folder.relativeFilePath(path).replace(u'/', u'-');
}

} // namespace

QList<SettingsApplet> settingsApplets(const QStringList &applicationFolders)
{
    QList<SettingsApplet> applets;
    QSet<QString> seen;
    for (const QString &folderPath : applicationFolders) {
        const QDir folder(folderPath);
        QDirIterator it(folderPath, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext() && paths.size() < MaxEntriesPerFolder)
            paths.append(it.next());
        paths.sort(); // the same answer whatever order the folder lists its files in
        for (const QString &path : paths) {
            const QString id = desktopId(folder, path);
            // The id is marked seen before the file is read, so a later folder's file with the
            // same id is skipped even when this one is unreadable or filtered out.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const std::optional<DesktopEntry> entry = readDesktopEntry(path);
            if (!entry || !shown(*entry))
                continue;
            // A missing Name falls back to the id.
            applets.append({id, path, entry->name.isEmpty() ? id : entry->name, entry->comment, entry->icon});
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps applets with equal names in the folder and path order collected above.
    std::stable_sort(applets.begin(), applets.end(),
                     [&collator](const SettingsApplet &a, const SettingsApplet &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return applets;
}

QList<SettingsApplet> settingsApplets()
{
    return settingsApplets(applicationFolders());
}

} // namespace kyr::utilities
