#pragma once

#include "launcher/model/LauncherAppearance.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace kyr {

class PictureStore;

// Everything the launcher draws with, made from the theme folder's "Launcher" pictures and its
// appearance file. Pictures that are missing fall back to the launcher's own bars and a plain colour.
struct LauncherLook
{
    enum class Backdrop
    {
        Colour,         // the background colour only
        OwnPicture,     // "Launcher/Background.png" (or .bmp), stretched over the window
        DesktopPicture, // the desktop's picture, maybe tinted, laid from the window's top-left corner
    };

    LauncherAppearance appearance;
    QImage topBar;
    QImage bottomBar;
    QImage tab;
    QImage background; // the own or the (tinted) desktop picture; null for Backdrop::Colour
    Backdrop backdrop = Backdrop::Colour;
    QFont font;
    QColor textColour;
    QColor backgroundColour;
    // The text colour on each bar: the list's text colour, or black or white where that colour would
    // vanish on the bar's picture.
    QColor topTextColour;
    QColor bottomTextColour;

    // Loads the look of a theme folder (creating its "Launcher" folder when missing). screenWidth sizes
    // the built-in bars. The desktop picture, the one large picture, comes from store when it holds it
    // unchanged, and is kept there for the next start otherwise; null: always decoded.
    static LauncherLook load(const QString &themeFolder, int screenWidth, PictureStore *store = nullptr);

    int topBarHeight() const { return topBar.height(); }
    int bottomBarHeight() const { return bottomBar.height(); }
    // What lies behind the icons, for a view of viewportSize whose top is topOffset below the window's
    // top, in a window of windowSize.
    QImage backdropImage(QSize windowSize, QSize viewportSize, int topOffset) const;
};

// The desktop picture with the background colour laid over it at (100 - transparency) percent; the picture
// as it is for a transparency of 0.
QImage tintedPicture(QImage picture, const QColor &colour, int transparency);

// colour when it stands out from the picture's average colour, else black or white, whichever does.
QColor readableOn(const QImage &picture, const QColor &colour);

// The built-in bars, drawn for a screen width.
QImage builtinTopBar(int width);
QImage builtinBottomBar(int width);
QImage builtinTab(int width);

} // namespace kyr
