#pragma once

#include "common/config/TaskbarConfig.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// An action file replaces what a tap on an element does: one line of UTF-16LE text, written without a
// line end. The line is tried as these forms, in this order:
//   "147,,,11"          a tap at (147, 11) on the bar's own system area (the numbers default to 0)
//   "Virtual Page 3,1"  the desktop goes to page 3, layer 1 (letter case ignored; page in characters 14-15)
//   "@minimal taskbar"  the bar switches to its minimal mode (only the first 16 characters count)
//   anything else       a directive ("@clock") or else a program, shortcut or folder to open
struct TaskbarAction
{
    enum class Kind
    {
        NotHandled, // "Virtual Page" too short to name a page: the next file or the built-in behaviour runs
        Point,
        VirtualPage,
        MinimalTaskbar,
        Command,
    };

    Kind kind = Kind::NotHandled;
    int x = 0;
    int y = 0;
    int page = 0;
    int layer = 0;
    QString text; // the whole line (for Command: the directive or the target to open)

    // The page is sent to the desktop only when its low 16 bits are not 0.
    bool hasPage() const { return (page & 0xFFFF) != 0; }
};

// The longest line an action file may hold.
inline constexpr int MaxActionLine = 259;

// The action files of an element, in the order they are tried: for the built-in elements
// "<data root>User/Taskbar/<name><width>.action" then ".../<name>.action"; for custom1 to custom5
// "<theme folder>/0.action" to ".../4.action". Empty for an element without action files.
QStringList actionFiles(TaskbarElement element, const QString &dataRoot, int screenWidth,
                        const QString &themeFolder);

// The line of an action file. Nothing when the file cannot be read or is not whole: an odd number of bytes,
// text that does not decode, a NUL, or a first line longer than 259 units (a command cut short is never run).
std::optional<QString> readActionLine(const QString &path);

TaskbarAction parseActionLine(const QString &line);

} // namespace kyr
