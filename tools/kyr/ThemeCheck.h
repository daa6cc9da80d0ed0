#pragma once

#include "tools/kyr/ThemeSource.h"

#include <QList>
#include <QSize>
#include <QString>

namespace kyr {

// Reads the theme in the theme root folder as the desktop and the taskbar would, through their own readers,
// and lists what is wrong with it, one problem a file and reason, in the order it was found and without
// repeats. Screen-dependent checks run for each screen: pictures are checked at every screen, and a slot
// counts as outside the screen when none of the screens shows it. Needs a GUI application (captions are
// laid out with fonts).
QList<ThemeProblem> checkTheme(const QString &root, const QList<QSize> &screens);

} // namespace kyr
