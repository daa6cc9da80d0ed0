#pragma once

#include "common/config/DesktopConfig.h"
#include "common/config/TaskbarConfig.h"
#include "taskbar/model/StartMenuModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace kyr {

class MenuLook;

// What the start menu is built from, read when it opens.
struct StartMenuContent
{
    StartMenuListing listing;
    QStringList applicationFolders; // their applications are shown in the Programs submenu by category
    StartMenuSettings parts;
};

// The start-menu folder "<data root>User/Start Menu/" and its Programs folder; the installed applications
// are added by category when the Programs folder has no folders of its own.
QString startMenuFolder(const QString &dataRoot);
QString startProgramsFolder(const QString &dataRoot);
StartMenuContent readStartMenu(const QString &dataRoot, const StartMenuSettings &parts,
                               const QStringList &applicationFolders);

// Builds the menu: the start-menu entries, the Programs, Settings and New submenus, Search, Run and
// Shutdown, as the parts say. The Programs submenu and its groups are filled when they first open. Every
// entry that does something carries its command as data and, for files, its path in the property "target".
// Null when the menu would have no entry at all.
std::unique_ptr<QMenu> buildStartMenu(const StartMenuContent &content, MenuLook &look, QWidget *parent);

// A chosen entry's command (0 for none) and file.
quint32 startMenuCommand(const QAction *action);
QString startMenuTarget(const QAction *action);

// The text of a start-menu entry: the language module's text, else the English one.
QString startMenuText(int number);

} // namespace kyr
