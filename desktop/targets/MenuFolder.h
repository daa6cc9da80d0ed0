#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace kyr {

// The Menu: a folder of the user's shortcuts ("<data root>User/Menu/"), ".lnk" files and ".desktop"
// entries, shown as a popup from the Menu button and the New button. A hold on the New button adds a
// program to it or removes one.

// "<data root>User/Menu/".
QString menuFolderPath(const QString &dataRoot);

struct MenuEntry
{
    QString fileName;
    bool folder = false; // the shortcut leads to an existing folder

    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

// The Menu's shortcuts in display order: folders first, then the rest, each group by file name ignoring
// case. Empty when the folder is missing or holds no shortcut.
QList<MenuEntry> readMenuEntries(const QString &menuFolder, const QString &dataRoot);

// Sorts entries into display order (see readMenuEntries). Entries that compare equal keep their order.
void sortMenuEntries(QList<MenuEntry> &entries);

// A display name reduced to one file name that stays inside its folder: "/" and "\\" become "-", control
// characters are dropped, and it is cut to fit a file name. Empty when nothing usable is left ("", ".",
// "..").
QString safeFileName(const QString &displayName);

// Adds a chosen program to the Menu as "<its display name>.lnk", replacing an entry of that name: a
// chosen ".lnk" is copied, anything else gets a shortcut to it (33#"path"). False when the name is
// unusable or the file could not be written.
[[nodiscard]] bool addProgramToMenu(const QString &menuFolder, const QString &chosenPath);

// The Menu's remove mode: when set, the next choice in the popup deletes the chosen shortcut instead of
// opening it. Every close of the popup clears it, also a popup that never opened, so a stale remove mode
// can never delete a later choice.
class MenuChoice
{
public:
    void setRemoveMode(bool on) { m_removeMode = on; }
    bool removeMode() const { return m_removeMode; }

    // The user chose the entry: deletes it in remove mode, else opens its path with open. Clears the
    // remove mode. Returns what open returned, or whether the delete succeeded.
    bool choose(const QString &menuFolder, const MenuEntry &entry,
                const std::function<bool(const QString &path)> &open);

    // The popup closed (or did not open): the remove mode ends.
    void closed() { m_removeMode = false; }

private:
    bool m_removeMode = false;
};

} // namespace kyr
