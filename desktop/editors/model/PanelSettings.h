#pragma once

#include "common/Triples.h"
#include "desktop/model/PageLayout.h"

#include <QString>

namespace kyr::paneldialog {

// Which of the page's two panels the panel dialog edits.
enum class PanelMode
{
    Calendar = 1,
    Tasks = 2,
};

// What the panel dialog shows and edits of one panel; the panel's layer is not among them.
struct PanelFields
{
    int top = 0;
    int left = 0;
    int width = 0;
    int rows = 0; // 0 to PanelLayout::MaxRows; 0 hides the panel
    ColorTriple color{0, 0, 0};
    FontTriple font;

    friend bool operator==(const PanelFields &, const PanelFields &) = default;
};

// What the page font dialog edits: the page's text colour (red -1: the system's) and font.
struct PageFontFields
{
    ColorTriple color{0, 0, 0};
    FontTriple font;

    friend bool operator==(const PageFontFields &, const PageFontFields &) = default;
};

// The panel of the chosen mode, with its visible rows brought into 0 to 10 whatever the layout held.
PanelFields panelFields(const PageLayout &layout, PanelMode mode);
// Stores the fields into the panel of the chosen mode, each brought into the range the layout file reader
// keeps (rows 0 to 10, coordinates, width, font). The panel's layer stays.
void applyPanelFields(PageLayout &layout, PanelMode mode, const PanelFields &fields);

PageFontFields pageFontFields(const PageLayout &layout);
void applyPageFontFields(PageLayout &layout, const PageFontFields &fields);

// A title that holds one "%d" for the page number; the number replaces every "%d", and any other "%"
// sequence is shown as it stands (a language text is no format).
QString titleWithPage(const QString &format, int page);

} // namespace kyr::paneldialog
