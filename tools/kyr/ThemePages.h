#pragma once

#include "common/config/DesktopConfig.h"
#include "themes/ThemeDefinition.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace kyr {

class DesktopComposer;
class DesktopModel;

// A theme root folder as the desktop finds its way around it: its definition and the paths the desktop
// picture names.
struct ThemeLayout
{
    QString root;
    ThemeDefinition definition;
    ThemePaths paths; // the desktop picture and the theme folder as the file system spells them

    // Nothing when "olm.def" cannot be read or names no desktop picture that could be a file.
    static std::optional<ThemeLayout> of(const QString &root);

    // The pages that have a layout file, in order (page 1 when it has one).
    QList<int> pages() const;
    // path relative to the theme root, for messages.
    QString relative(const QString &path) const;
};

// The screens tools check and draw for when none is named: a 240 and a 480 pixel wide device.
QList<QSize> defaultScreens();

// The layers the model's current page shows something distinct on: 0, and each layer a slot or a shown
// panel belongs to, in order.
QList<int> pageLayers(const DesktopModel &model);

// Sets up a composer as the desktop sets up its own for a screen, for a theme alone (the shell's defaults,
// no information items or panels); platformIcons draws the icon theme's icons for programs and files.
void configureComposer(DesktopComposer &composer, const ThemeLayout &theme, QSize screen, bool platformIcons);

} // namespace kyr
