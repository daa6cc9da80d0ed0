#pragma once

#include "common/Triples.h"
#include "desktop/model/SlotTable.h"

#include <QString>

namespace kyr {

// A calendar or tasks panel as the page places it.
struct PanelLayout
{
    static constexpr int MaxRows = 10;

    int top = 0;
    int left = 0;
    int width = 0;
    int rows = 0; // visible rows, 0 to MaxRows; 0 hides the panel
    ColorTriple color{0, 0, 0};
    FontTriple font;
    int layer = 0; // layer value

    friend bool operator==(const PanelLayout &, const PanelLayout &) = default;
};

// Everything a page layout file holds: the 64 slot rectangles and kinds, the two panels, the Menu button,
// the page's text colour and font. A cleared page is all zeros.
struct PageLayout
{
    SlotTable slotTable;
    PanelLayout calendar;
    PanelLayout tasks;
    SlotEdges menuButton;
    int menuOpensAbove = 0;         // 0: the Menu popup opens below the button, 1: above it
    int menuAlignedRight = 0;       // 0: aligned to the button's left edge, 1: to its right edge
    int reserved = 0;               // kept as read
    ColorTriple textColor{0, 0, 0}; // red -1: the system's text colour
    FontTriple font;                // height and width 0: the default font
};

// The layout file is 100 lines of four numbers; this is the version it carries.
inline constexpr int PageLayoutVersion = 2400;
inline constexpr int PageLayoutLines = 100;

// The layout file's text. Lines that are missing or cut short leave the fields at their cleared values.
// Coordinates are brought within MaxCoordinate, panel widths within 0 to MaxCoordinate and fonts within
// FontTriple's ranges.
void parsePageLayout(const QString &text, PageLayout &layout);
QString pageLayoutText(const PageLayout &layout);

// Reads the layout file at path into layout (over what it holds); false when there is no file.
bool readPageLayout(const QString &path, PageLayout &layout);
// Writes the layout file atomically; on failure the old file stays and errorText says why.
[[nodiscard]] bool writePageLayout(const QString &path, const PageLayout &layout,
                                   QString *errorText = nullptr);

// Page folders: page 1 is the theme folder itself, page n the theme folder's "VPage<n>"; a page's layout
// file is its folder's path with ".pdx" (so page 1's lies next to the theme folder).
QString pageFolderPath(const QString &themeFolder, int page);
QString pageLayoutPath(const QString &themeFolder, int page);
QString layoutPathForFolder(const QString &pageFolder);

} // namespace kyr
