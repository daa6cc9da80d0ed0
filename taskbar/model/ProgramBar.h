#pragma once

#include <QString>

namespace kyr {

struct TaskbarTheme;

// The program-bar picture of a taskbar theme ("<theme folder>/programbar<extension>", its name matched
// ignoring case): the picture the button bars at the bottom of the system's own dialogs are painted with,
// from its left edge. Empty when the theme has none.
QString programBarPicture(const TaskbarTheme &theme);

// The same for the taskbar theme that "<data root>User/Config/taskbar<width>.dat" names.
QString programBarPicture(const QString &dataRoot, int screenWidth);

} // namespace kyr
