/*
 * Chooses small icons for file-list entries from the desktop icon theme. useIconTheme first makes
 * the XDG icon folders searchable and, when no theme or "hicolor" is set, switches to Adwaita if
 * it is installed. FileIcons finds a file's MIME type by extension and asks the theme for that
 * type's icon, then its generic icon, then the platform's stock icon. It caches each result by
 * icon name.
 */
#include "filebrowser/FileIcons.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace kyr::filebrowser {

namespace {

const QString PreferredTheme = QStringLiteral("Adwaita");

bool themeInstalled(const QStringList &searchPaths, const QString &name)
{
    for (const QString &path : searchPaths) {
        // A theme counts as installed when some search path holds its folder with an index.theme
        // file.
        if (QFileInfo::exists(path + u'/' + name + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

} // namespace

void useIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList xdg = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    bool added = false;
    for (const QString &path : xdg) {
        if (!paths.contains(path)) {
            paths.append(path);
            added = true;
        }
    }
    // Qt's search paths are replaced only when a folder was actually added.
    if (added)
        QIcon::setThemeSearchPaths(paths);
    const QString current = QIcon::themeName();
    const bool neutral = current.isEmpty() || current == u"hicolor";
    if (neutral && themeInstalled(paths, PreferredTheme))
        QIcon::setThemeName(PreferredTheme);
}

QIcon FileIcons::folder()
{
    return themed(QStringLiteral("folder"), QString(), QFileIconProvider::Folder);
}

QIcon FileIcons::file(const QFileInfo &info)
{
    const QMimeType type = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // A file without a known extension matches only the default type, so an executable one gets
    // the executable icon instead of a plain file icon.
    if (type.isDefault() && info.isExecutable())
        return themed(QStringLiteral("application-x-executable"), QString(), QFileIconProvider::File);
    return themed(type.iconName(), type.genericIconName(), QFileIconProvider::File);
}

QIcon FileIcons::themed(const QString &name, const QString &generic, QFileIconProvider::IconType fallback)
{
    // The cache key is the requested name alone, so later calls with that name return the first
    // icon found, whatever generic name or fallback they pass.
    const auto cached = m_byType.constFind(name);
    if (cached != m_byType.constEnd())
        return *cached;
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !generic.isEmpty())
        icon = QIcon::fromTheme(generic);
    if (icon.isNull())
        icon = m_provider.icon(fallback);
    m_byType.insert(name, icon);
    return icon;
}

} // namespace kyr::filebrowser
