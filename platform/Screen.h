#pragma once

#include <QRect>
#include <QSize>
#include <QStringView>

#include <algorithm>

namespace kyr {

// The screen every program lays itself out on. The size comes from the primary screen (logical pixels);
// KYR_SCREEN=WIDTHxHEIGHT (for example "240x320") overrides it, so that a theme made for a small device
// can be tried on any display and tests can choose the width that names the configuration files.
struct ScreenGeometry
{
    QSize size;      // the whole screen
    int workTop = 0; // top of the work area: the line below the panels that reserve the screen's top

    int width() const { return size.width(); }
    int height() const { return size.height(); }
    // The desktop's own height: from the work area's top to the bottom of the screen.
    int desktopHeight() const { return std::max(0, size.height() - workTop); }
    // Where the desktop window lies, in screen pixels.
    QRect desktopRect() const { return QRect(0, workTop, size.width(), desktopHeight()); }
};

// The geometry as it is now; an empty size when no screen is known (no GUI, or no display).
ScreenGeometry screenGeometry();

// The screen's size for code that may run without a GUI application (the library's picture loading in a
// plug-in host or a C program): screenGeometry()'s size when it knows one, else the size of the X
// display's default screen ($DISPLAY); empty when there is no display either.
QSize screenSize();

// Parses a "WIDTHxHEIGHT" override; an empty size when the text is not one.
QSize parseScreenSize(QStringView text);

// The one rule by which sizes follow the screen: a size given for a 240-pixel-wide screen, in proportion
// to screenWidth (at least 1). Drawing, icons and the Menu use it alike.
int scaledForScreen(int reference, int screenWidth);
// The whole-number factor dialogs multiply their reference sizes by: 1 up to 479 pixels, 2 from 480, at
// most 3.
int dialogScale(int screenWidth);

// Icon sizes follow the screen width, so that theme geometry does not depend on the widget style:
// 32 and 16 pixels on a 240 pixel wide screen, 64 and 32 on a 480 pixel wide one.
int largeIconSize(int screenWidth);
int smallIconSize(int screenWidth);

} // namespace kyr
