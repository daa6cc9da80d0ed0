#pragma once

#include "launcher/model/LauncherItems.h"
#include "library/icons/ThemeIcons.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// The launcher's own icons: its themes (173) and theme packages (174), drawn at any size.
namespace launchericon {
inline constexpr int Theme = 173;
inline constexpr int Package = 174;
} // namespace launchericon
QImage launcherBuiltinIcon(int icon, int size);

// Chooses the picture of each entry: the theme's own icon for it, else the platform's icon, the theme's
// default folder icon ("Images/type_folder_large.png" of the theme folder) or the library's folder icon.
class LauncherIcons
{
public:
    LauncherIcons(QString themeFolder, QString themeRoot, int size);

    QImage iconFor(const QString &folder, const LauncherItem &item);
    QImage defaultFolderIcon();
    int size() const { return m_size; }
    // Forgets what was read for the last folder (the theme's icon folder, the storage cards mounted), so
    // the next folder sees them as they are now.
    void forgetFolderState();

private:
    const ThemeIconFolder &iconFolder();
    bool isStorageCardRoot(const QString &path);
    QImage fitted(QImage image) const;
    QImage platformIcon(const QString &path);
    static QString platformKey(const QString &path);

    QString m_themeFolder;
    QString m_themeRoot;
    int m_size;
    QImage m_defaultFolder;
    QImage m_theme;
    QImage m_package;
    QHash<QString, QImage> m_platform;
    std::optional<ThemeIconFolder> m_iconFolder;
    std::optional<QStringList> m_cards;
};

} // namespace kyr
