#pragma once

#include <QString>

#include <optional>

namespace kyr {

// "olm.def" in a theme root folder names the theme's two pictures: line 1 is the taskbar picture's file
// name (or "Disabled") and ends with a LF; line 2 is the desktop picture's file name and runs to the end
// of the file. UTF-16LE, no byte-order mark.
inline constexpr char16_t ThemeDefinitionFileName[] = u"olm.def";
inline constexpr char16_t TaskbarDisabled[] = u"Disabled";

struct ThemeDefinition
{
    QString taskbarImage; // a file name, "Disabled", or empty when the picture was not found
    QString desktopImage; // a file name; a line end written after it is part of it

    bool taskbarDisabled() const { return taskbarImage == TaskbarDisabled; }
    friend bool operator==(const ThemeDefinition &, const ThemeDefinition &) = default;
};

// Reads the text of an "olm.def": line 1 up to its LF (at most 259 units), everything after that LF as
// line 2. Nothing when the text has no LF at all.
std::optional<ThemeDefinition> parseThemeDefinition(const QString &text);

// The file's text: line 1, a LF, line 2 and no line end after it.
QString formatThemeDefinition(const ThemeDefinition &definition);

// The theme root folder's "olm.def"; nothing when it is missing, unreadable or has no LF.
std::optional<ThemeDefinition> readThemeDefinition(const QString &themeRoot);

// True when the folder holds an "olm.def" that can be opened: the mark of a theme root folder.
bool hasThemeDefinition(const QString &folder);

// Replaces the theme root folder's "olm.def" atomically.
[[nodiscard]] bool writeThemeDefinition(const QString &themeRoot, const ThemeDefinition &definition);

// True when a name from "olm.def" can stand for a file inside its theme root folder: one path component,
// no separator of either kind, not "." or "..", no NUL. Line 1 may also be empty.
bool isThemeFileName(const QString &name);

// What Settings records each time it saves. desktopImage and taskbarImage are the expanded paths of its
// two fields; an empty taskbar field means "Disabled". The theme root is the desktop picture's folder, or
// the desktop path itself when that is a folder. Names are stored as the file system spells them; a
// taskbar picture that is not found gives an empty line 1. Nothing is written when the desktop path
// names nothing on disk, since a guessed name would spoil the theme. The written root, or nothing.
std::optional<QString> writeThemeDefinitionForImages(const QString &desktopImage,
                                                     const QString &taskbarImage);

} // namespace kyr
