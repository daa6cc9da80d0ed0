#pragma once

#include "common/Paths.h"
#include "common/Triples.h"
#include "common/config/TouchConfig.h"

#include <QString>

#include <optional>

namespace kyr {

// The desktop's configuration files: desktop<width>.dat, defaults.dat and pim.dat in the configuration
// folder, and the Menu style file in the theme folder. All are UTF-16LE text; a missing file leaves the
// defaults below and a short file leaves the values it does not reach.

// "<data root>User/Config/desktop<width>.dat": one path with no line end.
QString desktopImageFilePath(const QString &dataRoot, int screenWidth);

// The desktop image path stored for a screen width: the whole file (at most 259 units, a line end included)
// with every "%s" replaced by the data root. Empty when the file is missing or the path does not fit a path
// buffer.
QString readDesktopImagePath(const QString &dataRoot, int screenWidth);

// The line of desktop<width>.dat as it is stored, "%s" and all, for the programs that edit it.
struct DesktopImageSetting
{
    static constexpr int MaxLine = MaxPath - 1;

    QString line;

    static QString filePath(const QString &dataRoot, int screenWidth)
    {
        return desktopImageFilePath(dataRoot, screenWidth);
    }
    // The first line, at most 259 units; empty when the file is missing.
    static DesktopImageSetting read(const QString &path);
    // Written as the line alone, without a line end.
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const DesktopImageSetting &, const DesktopImageSetting &) = default;
};

// The folders a desktop image names. For "/home/u/Themes/Blue.png": extension ".png", theme folder
// "/home/u/Themes/Blue" (the folder of page 1, holding the slot files, "Images" and "Plugins") and theme
// root folder "/home/u/Themes". Every theme picture is looked up with the same extension.
struct ThemePaths
{
    QString desktopImage;
    QString extension;
    QString themeFolder;
    QString themeRootFolder;

    // The extension is the file name's last "." and what follows (".png", ".jpeg"); a name without a dot
    // gives up its last four characters, as older configurations expect. Nothing when the path is too short
    // to name an image in a folder.
    static std::optional<ThemePaths> fromImagePath(const QString &imagePath);
};

// defaults.dat: "%d %d %d %d %d %d %d\n" then the default font face with no line end.
struct DefaultsSettings
{
    static constexpr int MaxFaceName = 32;

    int noKyrStartMenu = 0; // 1: the taskbar's own start menu is off
    int fontHeight = 0;     // pixels, 0 = system default
    int fontWeight = 0;     // 0, 400, 700 or 900
    int fontWidth = 0;      // pixels, 0 = system default
    int noTweakbox = 0;     // 1: settings pages do not open in Tweakbox
    int noLauncher = 0;     // 1: folders open in the file manager instead of the launcher
    int clearType = 0;      // 1: fonts are drawn with subpixel smoothing
    QString faceName;

    FontTriple defaultFont() const { return {fontHeight, fontWidth, fontWeight}; }

    // The font numbers are brought within FontTriple's ranges.
    static DefaultsSettings read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const DefaultsSettings &, const DefaultsSettings &) = default;
};

// pim.dat: "%d %d %d %d %d %d %d %d\n" then the time format picture with no line end.
struct PimSettings
{
    static constexpr int MaxTimePicture = 79;

    int dateOrder = 1;         // 0: day before month, 1: month before day
    int calendarDaysAhead = 0; // 0 to 28, 0 = today only
    // Days of tasks shown: -1 = no limit, else 0 to 28. The file stores the list position, this value + 1;
    // the position is turned into days only when the file is read, so without a file this is 0.
    int tasksDaysAhead = 0;
    int itemDisplay = 0;  // 0: a tapped item opens its application, 1: opens the item
    int privateItems = 0; // 0: hide private items, -1: show them
    int reserved[3] = {0, 0, 0};
    QString timePicture; // such as "h:mm tt"; read by the taskbar

    static PimSettings read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const PimSettings &, const PimSettings &) = default;
};

// The Menu style file "defaults.dat" in the theme folder: four lines of four numbers, the colour parts
// stored out of order:
//   font width, font height, font weight, text red
//   selection blue, selection red, selection green, selected text red
//   selected text blue, selected text green, background blue, background red
//   background green, reserved (0), text blue, text green
struct MenuStyle
{
    FontTriple font; // 0 parts stand for the defaults file's font
    ColorTriple text{0, 0, 0};
    ColorTriple selectionFill{0, 0, 0};
    ColorTriple selectedText{0, 0, 0};
    ColorTriple background{0, 0, 0};
    int reserved = 0;

    // Reads the file as it stands: no colour defaults are applied. The font is brought within FontTriple's
    // ranges.
    static MenuStyle read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    // When all twelve colour numbers are 0 (no file, or a file of zero colours): black text, blue
    // selection, white background and white selected text. Any other combination is kept as it is.
    void applyColourDefaults();

    friend bool operator==(const MenuStyle &, const MenuStyle &) = default;
};

// "<theme folder>/defaults.dat".
QString menuStyleFilePath(const QString &themeFolder);

// The files that the reload command re-reads, from the configuration folder of a data root.
struct DesktopSettings
{
    DefaultsSettings defaults;
    PimSettings pim;
    TouchSettings touch;

    static DesktopSettings read(const QString &dataRoot);
};

} // namespace kyr
