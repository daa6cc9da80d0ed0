#include "launcher/model/LauncherItems.h"

#include "common/DesktopEntry.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyr {

namespace {

constexpr QStringView ShortcutExtension = u".lnk";
constexpr QStringView DesktopExtension = u".desktop";
constexpr QStringView ProgramExtension = u".exe";
constexpr QStringView PackageExtension = u".olm";
constexpr qsizetype MaxCachedFolder = MaxPath - 1;

bool endsWith(const QString &name, QStringView extension)
{
    return name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
}

QString withoutExtension(const QString &name, QStringView extension)
{
    return name.left(name.size() - extension.size());
}

// What the listing knows of an entry before it decides its kind: its name and type. Whether a folder holds
// a theme and whether a file may be run need the file system, so they are asked only when the name leaves
// the kind open.
struct Entry
{
    QString name;
    QString path;
    bool isDir = false;
    bool isFile = false;
};

// A theme folder holds an "olm.def" that opens for reading (a folder of that name does not count).
bool holdsThemeDefinition(const QString &folder)
{
    QFile definition(childPath(folder, QString::fromUtf16(ThemeDefinitionFileName)));
    return definition.open(QIODevice::ReadOnly);
}

QString desktopEntryLabel(const QString &path, const QString &fileName)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (entry && !entry->name.trimmed().isEmpty())
        return entry->name.trimmed();
    return withoutExtension(fileName, DesktopExtension);
}

// A file as the programs view sees it; nothing for a file it does not show.
template <typename IsExecutable>
std::optional<LauncherItem> programsFileItem(const Entry &entry, IsExecutable isExecutable)
{
    const QString &name = entry.name;
    if (endsWith(name, ShortcutExtension))
        return LauncherItem{withoutExtension(name, ShortcutExtension), name, ItemKind::Shortcut};
    if (endsWith(name, DesktopExtension))
        return LauncherItem{desktopEntryLabel(entry.path, name), name, ItemKind::Shortcut};
    if (endsWith(name, PackageExtension))
        return LauncherItem{withoutExtension(name, PackageExtension), name, ItemKind::Package};
    if (endsWith(name, ProgramExtension))
        return LauncherItem{withoutExtension(name, ProgramExtension), name, ItemKind::Program};
    if (isExecutable())
        return LauncherItem{name, name, ItemKind::Program};
    return std::nullopt;
}

bool listed(const QString &name)
{
    return !name.startsWith(u'.') && name != QStringView(DisplayModeFileName);
}

template <typename HoldsTheme, typename IsExecutable>
std::optional<LauncherItem> itemFor(const Entry &entry, DisplayMode mode, HoldsTheme holdsTheme,
                                    IsExecutable isExecutable)
{
    if (!listed(entry.name))
        return std::nullopt;
    if (entry.isDir)
        return LauncherItem{entry.name, entry.name, holdsTheme() ? ItemKind::Theme : ItemKind::Folder};
    if (!entry.isFile)
        return std::nullopt;
    if (mode == DisplayMode::All)
        return LauncherItem{entry.name, entry.name, ItemKind::Other};
    return programsFileItem(entry, isExecutable);
}

// An open folder, read entry by entry with the type the directory itself records, so that only links and
// file systems that record no type cost a look-up of their own.
class FolderReader
{
public:
    explicit FolderReader(const QString &folder)
        : m_folder(folder), m_dir(opendir(QFile::encodeName(folder).constData()))
    {}
    ~FolderReader()
    {
        if (m_dir)
            closedir(m_dir);
    }
    FolderReader(const FolderReader &) = delete;
    FolderReader &operator=(const FolderReader &) = delete;

    // The next entry other than "." and ".."; false at the end.
    bool next(Entry &entry, QByteArray &encodedName)
    {
        while (const dirent *found = m_dir ? readdir(m_dir) : nullptr) {
            if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
                continue;
            encodedName = QByteArray(found->d_name);
            entry.name = QFile::decodeName(encodedName);
            entry.path = childPath(m_folder, entry.name);
            entry.isDir = found->d_type == DT_DIR;
            entry.isFile = found->d_type == DT_REG;
            if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
                // A link is what it points to; a broken one is not listed.
                struct stat status = {};
                const bool known = fstatat(dirfd(m_dir), found->d_name, &status, 0) == 0;
                entry.isDir = known && S_ISDIR(status.st_mode);
                entry.isFile = known && S_ISREG(status.st_mode);
            }
            return true;
        }
        return false;
    }

    bool isExecutable(const QByteArray &encodedName) const
    {
        return faccessat(dirfd(m_dir), encodedName.constData(), X_OK, 0) == 0;
    }

    bool holdsTheme(const QByteArray &encodedName) const
    {
        const QByteArray definition =
            encodedName + '/' + QString::fromUtf16(ThemeDefinitionFileName).toLatin1();
        const int fd = openat(dirfd(m_dir), definition.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat status = {};
        const bool file = fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
        ::close(fd);
        return file;
    }

private:
    QString m_folder;
    DIR *m_dir;
};

// The groups of the programs view, in the order of the list; plain folders lead in both views.
int groupOf(const LauncherItem &item, DisplayMode mode)
{
    if (item.kind == ItemKind::Folder)
        return 0;
    if (mode == DisplayMode::All)
        return item.kind == ItemKind::Theme ? 1 : 2;
    switch (item.kind) {
    case ItemKind::Theme:
        return 1;
    case ItemKind::Shortcut:
        return 2;
    case ItemKind::Program:
        return 3;
    default:
        return 4;
    }
}

} // namespace

QString LauncherItem::hiddenExtension() const
{
    if (label == fileName || isFolderKind())
        return {};
    for (QStringView extension : {ShortcutExtension, DesktopExtension, ProgramExtension, PackageExtension}) {
        if (endsWith(fileName, extension))
            return fileName.right(extension.size());
    }
    return {};
}

QString LauncherItem::editableName() const
{
    return fileName.left(fileName.size() - hiddenExtension().size());
}

DisplayMode readDisplayMode(const QString &folder)
{
    TextReader reader = TextReader::fromFile(childPath(folder, QString::fromUtf16(DisplayModeFileName)));
    int value = 0;
    return reader.readInt(value) && value == 1 ? DisplayMode::All : DisplayMode::Programs;
}

bool writeDisplayMode(const QString &folder, DisplayMode mode)
{
    const QString path = childPath(folder, QString::fromUtf16(DisplayModeFileName));
    if (mode == DisplayMode::Programs)
        return !QFileInfo::exists(path) || QFile::remove(path);
    TextWriter writer;
    writer.numbers({1});
    return writer.save(path);
}

std::optional<LauncherItem> launcherItemFor(const QString &folder, const QString &fileName, DisplayMode mode)
{
    const QFileInfo info(childPath(folder, fileName));
    const Entry entry{info.fileName(), info.filePath(), info.isDir(), info.isFile()};
    return itemFor(
        entry, mode, [&info] { return holdsThemeDefinition(info.filePath()); },
        [&info] { return info.isExecutable(); });
}

// Entries go by group, then by name ignoring case (ties by the name itself, so the order never depends on
// the order of the folder on disk).
QList<LauncherItem> listLauncherFolder(const QString &folder, DisplayMode mode)
{
    struct Sorted
    {
        int group;
        QString key;
        LauncherItem item;
    };
    std::vector<Sorted> found;
    FolderReader reader(folder);
    Entry entry;
    QByteArray encodedName;
    while (reader.next(entry, encodedName)) {
        std::optional<LauncherItem> item = itemFor(
            entry, mode, [&] { return reader.holdsTheme(encodedName); },
            [&] { return reader.isExecutable(encodedName); });
        if (item) {
            const int group = groupOf(*item, mode);
            found.push_back({group, item->fileName.toLower(), std::move(*item)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Sorted &a, const Sorted &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (const int order = a.key.compare(b.key); order != 0)
            return order < 0;
        return a.item.fileName < b.item.fileName;
    });
    QList<LauncherItem> items;
    items.reserve(qsizetype(found.size()));
    for (Sorted &sorted : found)
        items.append(std::move(sorted.item));
    return items;
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString parentOf(const QString &folder)
{
    const QString clean = cleanFolder(folder);
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString folderName(const QString &folder)
{
    const QString clean = cleanFolder(folder);
    return clean == u"/" ? QString() : clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString cleanFolder(const QString &folder)
{
    const QString &path = folder;
    if (path.isEmpty() || path == u"\\")
        return QStringLiteral("/");
    return QDir::cleanPath(QDir(path).absolutePath());
}

QString lastFolderCachePath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("kyrcache.dat");
}

QString readLastFolder(const QString &cachePath)
{
    TextReader reader = TextReader::fromFile(cachePath);
    return reader.readLine(MaxCachedFolder).value_or(QString());
}

bool writeLastFolder(const QString &cachePath, const QString &folder)
{
    return writeTextFile(cachePath, folder);
}

} // namespace kyr
