#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>

namespace kyr {

// A theme may carry its own icons for files, folders and shortcuts in the "Icons" folder of its theme
// root: "<name>_<size><ext>" for one item (by its name with any extension), "type_<ext>_<size><ext>" for
// every file of a type, "type_folderlink_..." for shortcuts to folders and "type_storagecard_mounted_..."
// for a storage card's root. The size word is "large" or "small".

enum class IconSize
{
    Large = 0,
    Small = 1
};

struct CustomIconChoice
{
    enum Kind
    {
        None,         // no icon
        Picture,      // the theme picture at path
        FolderIcon,   // the library's own folder icon
        PlatformIcon, // the icon the platform gives for path
    };
    Kind kind = None;
    QString path;

    friend bool operator==(const CustomIconChoice &, const CustomIconChoice &) = default;
};

// The theme's "Icons" folder, read once: finds a picture by its file name as the chooser does on its own
// (the exact name, else the first name in name order that matches ignoring case), without asking the file
// system for each item of a folder.
class ThemeIconFolder
{
public:
    explicit ThemeIconFolder(const QString &themeRoot);

    // The path of the entry named fileName whatever its letter case; empty when there is none.
    QString find(const QString &fileName) const;

private:
    QString m_folder;
    QSet<QString> m_exact;
    QHash<QString, QString> m_folded; // case-folded name -> first matching name in name order
};

// Chooses the icon for a file or folder: the item's own theme icon, for a shortcut the icon of its target
// (a shortcut to a folder: the folderlink type, else the library's folder icon), the type icon, and last
// the platform's icon; a plain folder has none at the large size. Theme names are found whatever their
// letter case. With no theme root (no desktop running) there is no icon. iconFolder, when given, is
// themeRoot's icon folder read beforehand.
CustomIconChoice chooseCustomIcon(const QString &path, const QString &imageExtension, IconSize size,
                                  const QString &themeRoot,
                                  const std::function<bool(const QString &)> &isStorageCardRoot = {},
                                  const ThemeIconFolder *iconFolder = nullptr);

// Blends a rectangle of source over destination at the given opacity (percent, 0 to 100): each colour
// component becomes dst * (100 - p) / 100 + over * p / 100 in integers, where over is the source pixel,
// or the destination's own where the source has the key colour (0x00bbggrr, red in the low byte). The
// rectangle is clipped to both pictures. Returns false for an empty or unusable destination.
bool drawTranslucent(QImage &destination, const QImage &source, int x, int y, int sourceX, int sourceY,
                     int opacityPercent, int width, int height, quint32 colourKey);

} // namespace kyr
