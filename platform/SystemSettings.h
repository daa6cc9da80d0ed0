#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// The settings pages that directives open ("@clock" asks for "cplmain.cpl,16,0") are found on Linux as
// the desktop's settings entries: XDG ".desktop" files with Categories=Settings that fit the page's role
// (date and time, sound, power, network, bluetooth, display, keyboard, users, region, applications).
// The pages that are the shell's own (the home screen, the menus) open KYR's Settings program.
//
// A user may choose differently in "applets.dat" in the configuration folder: one line a page, the
// parameter text, a blank, and the program or desktop file to start:
//   cplmain.cpl,16,0 /usr/share/applications/org.gnome.Settings.desktop

// The role name of a parameter text ("date and time" for "cplmain.cpl,16,0"); empty when unknown.
QString settingsRole(QStringView parameterText);

// What to start for a parameter text: the override, else the fitting settings entry found in the given
// application folders (in order; the first folder wins), else nothing.
std::optional<QString> settingsTargetFor(QStringView parameterText, const QStringList &applicationFolders);

// The same with the user's override file in the data root and the XDG application folders.
std::optional<QString> settingsTargetFor(QStringView parameterText);

// Where desktop files live: $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications.
QStringList applicationFolders();

// The desktop file of the default application for a MIME type (from the mimeapps.list files of the
// XDG configuration and data folders); empty when there is none.
QString defaultApplicationFor(const QString &mimeType, const QStringList &applicationFolders);
QString defaultApplicationFor(const QString &mimeType);

} // namespace kyr
