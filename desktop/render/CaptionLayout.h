#pragma once

#include "common/Triples.h"
#include "desktop/model/SlotTable.h"

#include <QRect>
#include <QSize>

namespace kyr {

// How a slot's caption is laid out beside or below its picture.
enum class CaptionLayout
{
    Small, // to the right of a small icon, on one line, vertically centred on the slot
    Text,  // a text slot: one line in the slot's own box, which grows to the text
    Large, // centred below a large icon or image, word-wrapped in twice the large-icon width
};

// Small icons and custom images exactly small-icon wide take the caption to their right; text slots lay
// out as text; everything else puts it below.
CaptionLayout captionLayoutFor(int kind, const SlotEdges &edges, int smallIcon);

// The width of the box a caption is measured in: twice the large-icon width.
inline int captionMeasureWidth(int largeIcon)
{
    return 2 * largeIcon;
}

// Where a caption of the measured text size goes, and the slot's edges once it is placed: the small layout
// moves the right edge to the text's end, the text layout grows the slot to the text (never shrinking it),
// the large layout moves the bottom edge to the caption's bottom.
struct CaptionPlacement
{
    QRect box;       // where the text is drawn (word-wrapped and centred in the large layout)
    QRect textRect;  // where its pixels fall
    SlotEdges edges; // the slot afterwards
};
CaptionPlacement placeCaption(CaptionLayout layout, const SlotEdges &edges, QSize textSize, int alignment,
                              int largeIcon, int smallIcon);

// The font of a text: its own height and width when either is set, else the page's when either is set,
// else the default font; the weight likewise on its own. Parts still 0 stand for the system's defaults.
FontTriple resolveFont(const FontTriple &own, const FontTriple &page, const FontTriple &defaults);

// A slot's rectangle; an empty one counts as its top-left pixel, so that a slot that has not grown to its
// caption yet is still drawn once.
QRect slotRect(const SlotEdges &edges);

} // namespace kyr
