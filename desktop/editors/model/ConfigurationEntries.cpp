/*
 * Builds the entries of the configuration list. The fixed entries come in a set order, with the
 * Menu style entry present only when the Menu button can be seen, which depends on the Today bar
 * picture or the page's Menu button edges. The add-ins follow from a folder scan that leaves out,
 * and logs, any folder or file that others may write to, so nothing in such a place is offered for
 * starting.
 */
#include "desktop/editors/model/ConfigurationEntries.h"

#include "common/DisplayName.h"
#include "common/NameResolver.h"
#include "desktop/editors/model/TextNumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kyr::configlist {

namespace {

Q_LOGGING_CATEGORY(lcConfigList, "kyr.editors")

constexpr int CalendarText = 49;
constexpr int TasksText = 50;
constexpr int MenuStyleText = 48;
constexpr int PluginsText = 52;
constexpr int SettingsText = 23;

const QString DesktopEntrySuffix = QStringLiteral(".desktop");

// A directory never counts, even with its execute bit set; a regular file counts by a ".desktop"
// ending in any case, or by being executable.
bool isAddInFile(const QFileInfo &info)
{
    if (!info.isFile())
        return false;
    return info.fileName().endsWith(DesktopEntrySuffix, Qt::CaseInsensitive) || info.isExecutable();
}

} // namespace

std::vector<Entry> fixedEntries(const std::function<QString(int, const char *)> &text, bool showMenuStyle)
{
    std::vector<Entry> entries;
    // Without the Menu entry the list has five entries, with it six, always in this order.
    entries.push_back({Role::CalendarPanel, text(CalendarText, "Calendar"), {}});
    entries.push_back({Role::TasksPanel, text(TasksText, "Tasks"), {}});
    if (showMenuStyle)
        entries.push_back({Role::MenuStyle, text(MenuStyleText, "Menu"), {}});
    entries.push_back({Role::Slots, text(texts::Slots, "Slots"), {}});
    entries.push_back({Role::Plugins, text(PluginsText, "Plug-ins"), {}});
    entries.push_back({Role::Settings, text(SettingsText, "Settings"), {}});
    return entries;
}

bool showsMenuStyle(bool hasTodayBar, const SlotEdges &menuButton)
{
    // Both edges must be non-zero: a Menu button with right 40 and bottom 0 shows the entry only
    // when a Today bar exists.
    return hasTodayBar || (menuButton.right != 0 && menuButton.bottom != 0);
}

bool themeHasTodayBar(const QString &themeFolder, const QString &imageExtension)
{
    // Without this check the path would become "/Images/todaybar…" at the file-system root.
    if (themeFolder.isEmpty())
        return false;
    const QString path = themeFolder + QStringLiteral("/Images/todaybar") + imageExtension;
    // An empty result from the case-insensitive resolver is taken as no such picture.
    return !resolveCaseInsensitive(path).isEmpty();
}

bool isWorldWritable(const QString &path)
{
    return QFileInfo(path).permissions().testFlag(QFileDevice::WriteOther);
}

AddInScan scanAddIns(const QStringList &folders)
{
    AddInScan scan;
    for (const QString &folder : folders) {
        const QFileInfo folderInfo(folder);
        // A missing path, or one that is a plain file, is skipped without being recorded as
        // refused.
        if (!folderInfo.isDir())
            continue;
        if (isWorldWritable(folder)) {
            qCWarning(lcConfigList) << "add-ins not started from a folder anyone may write to:" << folder;
            // The absolute path is recorded, and none of the folder's files are examined.
            scan.refusedFolders << folderInfo.absoluteFilePath();
            continue;
        }
        // Without QDir::Hidden, hidden files are not listed; files come sorted by name, and
        // folders keep the order given.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &info : files) {
            if (!isAddInFile(info))
                continue;
            // A folder that passes does not vouch for its files: each one is checked on its own.
            if (isWorldWritable(info.absoluteFilePath())) {
                qCWarning(lcConfigList)
                    << "add-in not started: anyone may write to" << info.absoluteFilePath();
                continue;
            }
            scan.entries.push_back(
                {Role::AddIn, displayName(info.absoluteFilePath()), info.absoluteFilePath()});
        }
    }
    return scan;
}

} // namespace kyr::configlist
