#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kyr::utilities {

// A settings page of this machine: an installed desktop entry of the Settings category.
struct SettingsApplet
{
    QString id;   // the desktop-file id ("org.gnome.Settings.desktop", "kde-kcm_clock.desktop")
    QString path; // the desktop file
    QString name;
    QString comment;
    QString icon; // an icon theme name or a file

    friend bool operator==(const SettingsApplet &, const SettingsApplet &) = default;
};

// The settings applets in the given application folders (and their subfolders), sorted by name. An id
// found in an earlier folder hides the same id in later ones (the user's own entries come first), so a
// hidden entry there removes the system's. Entries that are hidden, not shown in menus, not programs,
// not in the Settings category, or whose TryExec program is missing are left out.
QList<SettingsApplet> settingsApplets(const QStringList &applicationFolders);

// The same over the XDG application folders.
QList<SettingsApplet> settingsApplets();

} // namespace kyr::utilities
