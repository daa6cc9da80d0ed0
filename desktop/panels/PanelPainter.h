#pragma once

#include "common/Triples.h"
#include "desktop/model/PageLayout.h"
#include "desktop/panels/PanelModel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <array>
#include <functional>

namespace kyr::panels {

// The bullets and scroll arrows of the panels: the theme's pictures, or the built-in icons where the
// theme has none.
struct PanelPictures
{
    std::array<QImage, 4> calendar; // free, tentative, busy, out of office
    std::array<QImage, 3> tasks;    // high, normal, low
    QImage scrollUp;
    QImage scrollDown;

    // Looks the pictures up as "<theme folder>/Images/<name><extension>" through load (which gives a null
    // image for a missing file) and fills what is missing from the built-in icons.
    static PanelPictures load(const QString &themeFolder, const QString &extension,
                              const std::function<QImage(const QString &path)> &load);
    static PanelPictures builtIn();

    // The bullet for a row's marker; null for a marker that names none.
    QImage bullet(PanelKind kind, QChar marker) const;
};

// How a panel looks: where it stands, how many rows it shows, its colour and fonts.
struct PanelStyle
{
    int left = 0;
    int top = 0;
    int width = 0;
    int visibleRows = 0;
    QColor color;
    QFont font;
    QFont titleFont;

    // From the page's placement of the panel: colour red -1 takes the page's text colour, and when that is
    // -1 too the system's; font height and width 0 take the default font's, the title one pixel higher and
    // at weight 600.
    static PanelStyle from(const PanelLayout &panel, const ColorTriple &pageText, const QColor &systemText,
                           const QFont &defaultFont);
};

// Draws a panel that has rows, laying it out again, and stores where its parts went in the state. A panel
// that was laid out before and lies wholly outside paintRect is left alone. Returns false when nothing was
// drawn.
bool drawPanel(QPainter &painter, PanelState &state, const PanelStyle &style, const PanelPictures &pictures,
               const QRect &paintRect);

} // namespace kyr::panels
