#pragma once

#include "desktop/plugins/model/PluginFile.h"

#include <QList>
#include <QString>

#include <optional>

namespace kyr::pluginsettings {

// The pages a plug-in may be put on: 1 and every page that has a "VPage<n>" folder in the theme folder
// (any case), in ascending order.
QList<int> pageChoices(const QString &themeFolder);

// The "Virtual Page:" field: "All" (any case) is every page (999), else a page 1 to 99. Anything else is
// refused.
std::optional<int> parsePage(QStringView field);

// Where a plug-in's file lies: "<theme folder>/Plugins/<name>.plg", the name stripped of surrounding double
// quotes. Empty when the name is not one plain file-name component or when the theme's "Plugins" folder
// (found ignoring case) is not a real folder of the theme: a plug-in name never reaches outside that folder.
QString settingsPath(const QString &themeFolder, const QString &name);

// The plug-in's file, or nothing when it has none (or none that reads).
std::optional<PluginFile> read(const QString &themeFolder, const QString &name);

// Writes the file atomically, creating the "Plugins" folder when the theme has none. False (errorText says
// why) for a name or page that cannot be stored, or when the write fails.
[[nodiscard]] bool write(const QString &themeFolder, const PluginFile &file, QString *errorText = nullptr);

// Deletes the plug-in's file; true when it is gone (or never was).
[[nodiscard]] bool remove(const QString &themeFolder, const QString &name, QString *errorText = nullptr);

} // namespace kyr::pluginsettings
