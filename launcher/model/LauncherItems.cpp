#include "launcher/model/LauncherItems.h"

#include "common/DesktopEntry.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

std::optional<LauncherItem> folderItem(const QFileInfo &info)
{
    const bool theme = holdsThemeDefinition(info.filePath());
    return LauncherItem{info.fileName(), info.fileName(), theme ? ItemKind::Theme : ItemKind::Folder};
}

// A file as the programs view sees it; nothing for a file it does not show.
std::optional<LauncherItem> programsFileItem(const QFileInfo &info)
{
    const QString name = info.fileName();
    if (endsWith(name, ShortcutExtension))
        return LauncherItem{withoutExtension(name, ShortcutExtension), name, ItemKind::Shortcut};
    if (endsWith(name, DesktopExtension))
        return LauncherItem{desktopEntryLabel(info.filePath(), name), name, ItemKind::Shortcut};
    if (endsWith(name, PackageExtension))
        return LauncherItem{withoutExtension(name, PackageExtension), name, ItemKind::Package};
    if (endsWith(name, ProgramExtension))
        return LauncherItem{withoutExtension(name, ProgramExtension), name, ItemKind::Program};
    if (info.isExecutable())
        return LauncherItem{name, name, ItemKind::Program};
    return std::nullopt;
}

bool listed(const QString &name)
{
    return !name.startsWith(u'.') && name != QStringView(DisplayModeFileName);
}

std::optional<LauncherItem> itemFor(const QFileInfo &info, DisplayMode mode)
{
    if (!listed(info.fileName()))
        return std::nullopt;
    if (info.isDir())
        return folderItem(info);
    if (!info.isFile())
        return std::nullopt;
    if (mode == DisplayMode::All)
        return LauncherItem{info.fileName(), info.fileName(), ItemKind::Other};
    return programsFileItem(info);
}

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
    return itemFor(QFileInfo(childPath(folder, fileName)), mode);
}

QList<LauncherItem> listLauncherFolder(const QString &folder, DisplayMode mode)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QList<LauncherItem> items;
    items.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (std::optional<LauncherItem> item = itemFor(info, mode))
            items.append(std::move(*item));
    }
    std::stable_sort(items.begin(), items.end(), [mode](const LauncherItem &a, const LauncherItem &b) {
        return groupOf(a, mode) < groupOf(b, mode);
    });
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
