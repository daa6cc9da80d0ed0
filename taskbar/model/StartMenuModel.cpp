/*
 * Builds the start menu's data from the file system. listStartMenu lists the start-menu folder and
 * the Programs folder into one record list, start entries first. StartMenuListing maps a position
 * in that list to a command number and back, so showing the menu and handling a chosen command
 * share only the listing. installedApplications walks the XDG application folders for ".desktop"
 * files, keeps the first file seen for each id, and groups the shown applications under a title
 * chosen from their categories.
 */
#include "taskbar/model/StartMenuModel.h"

#include "common/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace kyr {

namespace {

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Trailing slashes are dropped first, so "/x/Programs/" gives "Programs". A lone "/" is kept and
// gives an empty name, as an empty path does.
QString lastComponent(const QString &folder)
{
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

std::vector<StartMenuRecord> listFolder(const QString &folder, const QStringList &skipped)
{
    std::vector<StartMenuRecord> records;
    // An empty path would make QDir list the working directory, so it gives no records instead.
    if (folder.isEmpty())
        return records;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (skipped.contains(name)) // case-sensitive, as the folders were always compared
            continue;
        records.push_back({name, entry.isDir()});
    }
    return records;
}

// The main categories of the XDG desktop menu and the title of the group each one goes to.
struct CategoryGroup
{
    const char16_t *category;
    const char16_t *title;
};

constexpr CategoryGroup MainCategories[] = {
    {u"AudioVideo", u"Multimedia"},   {u"Audio", u"Multimedia"},    {u"Video", u"Multimedia"},
    {u"Development", u"Programming"}, {u"Education", u"Education"}, {u"Game", u"Games"},
    {u"Graphics", u"Graphics"},       {u"Network", u"Internet"},    {u"Office", u"Office"},
    {u"Science", u"Science"},         {u"Settings", u"Settings"},   {u"System", u"System"},
    {u"Utility", u"Accessories"},
};

// Categories are tried in the entry's own order, so the first main category decides: "Audio;Game"
// lands in Multimedia. An entry with no main category goes to Other.
QString groupTitle(const QStringList &categories)
{
    for (const QString &category : categories) {
        for (const CategoryGroup &group : MainCategories) {
            if (category == QStringView(group.category))
                return QString::fromUtf16(group.title);
        }
    }
    return QStringLiteral("Other");
}

bool byName(const InstalledApplication &a, const InstalledApplication &b)
{
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

} // namespace

void sortStartMenuRecords(std::vector<StartMenuRecord>::iterator begin,
                          std::vector<StartMenuRecord>::iterator end)
{
    // stable_sort keeps names that differ only in case in the order they were listed, and
    // QDir::Unsorted leaves that order to the file system.
    std::stable_sort(begin, end, [](const StartMenuRecord &a, const StartMenuRecord &b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
}

StartMenuListing listStartMenu(const QString &startFolder, const QString &programsFolder)
{
    StartMenuListing listing;
    listing.startFolder = withSlash(startFolder);
    listing.programsFolder = withSlash(programsFolder);
    // Skipping the Programs folder by name keeps it from appearing as a start entry as well as
    // through its own records.
    const QStringList skipped{QStringLiteral("Settings"), lastComponent(programsFolder)};
    listing.records = listFolder(listing.startFolder, skipped);
    sortStartMenuRecords(listing.records.begin(), listing.records.end());
    // startCount marks where the Programs records begin; commandOf and targetOf both split the
    // list at it.
    listing.startCount = int(listing.records.size());
    std::vector<StartMenuRecord> programs = listFolder(listing.programsFolder, {});
    sortStartMenuRecords(programs.begin(), programs.end());
    listing.programsHasFolders =
        std::any_of(programs.begin(), programs.end(), [](const StartMenuRecord &r) { return r.isFolder; });
    listing.records.insert(listing.records.end(), programs.begin(), programs.end());
    return listing;
}

quint32 StartMenuListing::commandOf(int index) const
{
    // The index stays the position in the combined list, even in the program range. With
    // startCount 3, index 3 gives 59999 + 3 = 60002, and targetOf subtracts 59999 to find index 3
    // again.
    return index < startCount ? StartMenuFirstStartEntry + quint32(index)
                              : StartMenuFirstProgramEntry + quint32(index);
}

QString StartMenuListing::targetOf(quint32 command) const
{
    // The two ranges are told apart by the index they give, so that a large start-menu folder never makes
    // one entry open another's file.
    if (command >= StartMenuFirstProgramEntry) {
        // The subtraction runs only once the command is at least the base, so it never wraps. An
        // index below startCount here falls through to the start-range test.
        const quint64 index = command - StartMenuFirstProgramEntry;
        if (index >= quint64(startCount) && index < records.size())
            return programsFolder + records[size_t(index)].name;
    }
    if (command >= StartMenuFirstStartEntry) {
        const quint64 index = command - StartMenuFirstStartEntry;
        if (index < quint64(startCount))
            return startFolder + records[size_t(index)].name;
    }
    return {};
}

std::vector<ApplicationGroup> installedApplications(const QStringList &folders)
{
    QSet<QString> seenIds;
    std::map<QString, std::vector<InstalledApplication>> groups;
    for (const QString &folder : folders) {
        const QString root = withSlash(folder);
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The desktop file id: the path below the folder with "/" as "-".
            QString id = path.mid(root.size());
            // Below a root of ".../applications/", the path "kde/app.desktop" gives the id
            // "kde-app.desktop". Because root ends in "/", an id never starts with "-".
            id.replace(u'/', u'-');
            // An id is marked seen before its entry is read. A hidden or unreadable file in an
            // earlier folder therefore still hides a file with the same id in a later folder.
            if (seenIds.contains(id))
                continue;
            seenIds.insert(id);
            const std::optional<DesktopEntry> entry = readDesktopEntry(path);
            if (!entry || !entry->isApplication() || entry->noDisplay || entry->hidden ||
                entry->name.isEmpty())
                continue;
            groups[groupTitle(entry->categories)].push_back({path, entry->name, entry->icon});
        }
    }
    std::vector<ApplicationGroup> result;
    // std::map orders its titles by QString's case-sensitive ordering. Within a group,
    // applications are sorted ignoring case, and equal names keep the order in which they were
    // found.
    for (auto &[title, applications] : groups) {
        std::stable_sort(applications.begin(), applications.end(), byName);
        result.push_back({title, std::move(applications)});
    }
    return result;
}

} // namespace kyr
