#pragma once

#include "desktop/model/SlotTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kyr::configlist {

// What an entry of the configuration list does when tapped. The list acts on this and never on the text
// shown: a language's texts, or an add-in's name, may be anything.
enum class Role
{
    CalendarPanel,
    TasksPanel,
    MenuStyle,
    Slots,
    Plugins,
    Settings,
    AddIn,
};

struct Entry
{
    Role role = Role::AddIn;
    QString text;
    QString path; // an add-in's file, started as it is
};

// The entries before the add-ins, in list order. text looks a language text up by number and gives the
// built-in English when the language files lack it. The Menu style entry is left out unless showMenuStyle.
std::vector<Entry> fixedEntries(const std::function<QString(int number, const char *english)> &text,
                                bool showMenuStyle);

// The Menu style matters only when the Menu button can be seen: the theme has a Today bar (where the
// button sits) or the page places the Menu button (its right and bottom both set).
bool showsMenuStyle(bool themeHasTodayBar, const SlotEdges &menuButton);
// Whether the theme folder holds the Today bar's picture "Images/todaybar<extension>" (any case).
bool themeHasTodayBar(const QString &themeFolder, const QString &imageExtension);

// The add-ins found in some folders, and the folders that were not looked into.
struct AddInScan
{
    std::vector<Entry> entries;
    QStringList refusedFolders; // anyone may write there: whatever lies in it is not started
};

// An add-in is an executable file or a ".desktop" entry directly in an "Add-Ins" folder; hidden files are
// not. Each folder is listed by name; a folder that is missing is skipped, a folder (or an add-in file)
// that anyone may write to is refused.
AddInScan scanAddIns(const QStringList &folders);
bool isWorldWritable(const QString &path);

} // namespace kyr::configlist
