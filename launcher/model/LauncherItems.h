#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kyr {

// What an entry of the launcher's list is. The numbers are those the launcher keeps with each entry.
enum class ItemKind
{
    Folder = 0,
    Shortcut = 1, // a ".lnk" shortcut or a ".desktop" entry
    Program = 2,  // an executable file (or a ".exe")
    Package = 3,  // a theme package ".olm"
    Theme = 4,    // a folder holding a readable "olm.def"
    Other = 5,    // any other file, listed only when the folder shows all files
};

struct LauncherItem
{
    QString label;    // what the list shows
    QString fileName; // the entry's own name in its folder
    ItemKind kind = ItemKind::Other;

    bool isFolderKind() const { return kind == ItemKind::Folder || kind == ItemKind::Theme; }
    // The part of the file name the label leaves out (".lnk", ".exe", ".olm", ".desktop"), which a
    // rename keeps.
    QString hiddenExtension() const;
    // The file name without hiddenExtension(): what a rename starts from.
    QString editableName() const;

    friend bool operator==(const LauncherItem &, const LauncherItem &) = default;
};

// A folder shows its programs (folders, shortcuts, programs and packages) or all its files; the choice is
// kept in the folder's "$.folder" file, which holds 1 for all files.
enum class DisplayMode
{
    Programs,
    All,
};

inline constexpr char16_t DisplayModeFileName[] = u"$.folder";
inline constexpr char16_t ThemeDefinitionFileName[] = u"olm.def";

DisplayMode readDisplayMode(const QString &folder);
// Writes "$.folder" for All, removes it for Programs; false when that failed.
[[nodiscard]] bool writeDisplayMode(const QString &folder, DisplayMode mode);

// The entries of a folder in the order the launcher shows them: plain folders first, then theme folders,
// shortcuts, programs and packages (or, showing all files, every other file), each group by name.
// Hidden entries (a name starting with ".") and "$.folder" are never listed.
QList<LauncherItem> listLauncherFolder(const QString &folder, DisplayMode mode);

// The kind and label of one entry of a folder; nothing for an entry that the mode does not list.
std::optional<LauncherItem> launcherItemFor(const QString &folder, const QString &fileName, DisplayMode mode);

// "<folder>/<name>", with the root "/" written once.
QString childPath(const QString &folder, const QString &name);
// The folder above; the root stays the root.
QString parentOf(const QString &folder);
// A folder's own name (the last component); empty for the root.
QString folderName(const QString &folder);
// The folder as the launcher keeps it: absolute and clean, without a trailing "/" (the root is "/");
// "\\" and the empty string name the root.
QString cleanFolder(const QString &folder);

// The last folder shown, kept in "kyrcache.dat" of the data root as UTF-16LE without a line end.
QString lastFolderCachePath(const QString &dataRoot);
QString readLastFolder(const QString &cachePath);
[[nodiscard]] bool writeLastFolder(const QString &cachePath, const QString &folder);

} // namespace kyr
