#pragma once

#include "common/Shortcut.h"

#include <QString>

#include <functional>

namespace kyr {

// The launcher's language texts by number.
enum LauncherText
{
    TextDeleteFile = 20,
    TextDeleteFolder = 21,
    TextDeleteCaption = 22,
    TextSpacingTab = 23,
    TextFontTab = 25,
    TextMenuFolder = 48,
    TextDesktopFolder = 84,
    TextRoot = 85,
    TextColoursTab = 86,
    TextBackgroundQuestion = 87,
    TextBackgroundCaption = 88,
    TextCut = 89,
    TextCopy = 90,
    TextDelete = 91,
    TextRename = 92,
    TextSendTo = 94,
    TextStartMenu = 95,
    TextPrograms = 96,
    TextLauncherDesktop = 97,
    TextNewShortcut = 98,
    TextNewFolder = 99,
    TextNew = 100,
    TextPaste = 101,
    TextFreeMegabytes = 102,
    TextFreeKilobytes = 103,
    TextTotalMegabytes = 104,
    TextTotalKilobytes = 105,
};

// The English text of a number, for a language module that lacks it.
QString defaultLauncherText(int number);

using TextSource = std::function<QString(int number)>;

// The bottom bar's line: the free space in megabytes (at least 1 MiB free) or kilobytes, put into the
// total in megabytes or kilobytes.
QString freeSpaceText(qint64 freeBytes, qint64 totalBytes, const TextSource &text);

// The shortcuts the launcher writes: to a file, 33#"path"; to a folder, the launcher with the folder
// (quoted, so that a folder name with blanks stays one argument).
Shortcut fileShortcut(const QString &path);
Shortcut folderShortcut(const QString &launcherProgram, const QString &folder);

// "<data root>KYRLauncher.exe": how shortcuts name the launcher, wherever the programs are installed.
QString launcherProgramPath(const QString &dataRoot);

// The folders a "Send To" writes into, below the data root's profile folder.
enum class SendTarget
{
    StartMenu,
    Desktop,  // the launcher's own desktop folder
    Programs, // inside the start menu
    Menu,     // the desktop's Menu
};
QString sendToFolder(const QString &dataRoot, SendTarget target);

// A display name made into one safe file name: no "/", no NUL, not "." or ".."; blanks at either end
// dropped. Empty when nothing is left.
QString safeFileName(const QString &name);

} // namespace kyr
