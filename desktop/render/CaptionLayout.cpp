/*
 * Geometry for slot captions. captionLayoutFor picks one of three layouts from the slot kind and
 * width. placeCaption then works out where the measured text goes and what the slot's edges
 * become. resolveFont merges a text's own font with the page's and the defaults, and slotRect
 * gives a slot a rectangle at least one pixel in each direction.
 */
#include "desktop/render/CaptionLayout.h"

#include "desktop/model/SlotFile.h"

#include <algorithm>

namespace kyr {

namespace {

// Spacing between a small icon and its caption: 6 pixels at a 16-pixel icon, in whole steps.
int smallCaptionGap(int smallIcon)
{
    // Examples: a 16 or 24-pixel icon gives 6, a 32-pixel icon gives 12, and anything under 16
    // gives 0.
    return 6 * (smallIcon / 16);
}

// Spacing between a large icon and its caption: 3 pixels at a 32-pixel icon, in whole steps.
int largeCaptionGap(int largeIcon)
{
    // Examples: a 32 or 48-pixel icon gives 3, a 64-pixel icon gives 6, and anything under 32
    // gives 0.
    return 3 * (largeIcon / 32);
}

constexpr int TextBottomMargin = 2;

} // namespace

CaptionLayout captionLayoutFor(int kind, const SlotEdges &edges, int smallIcon)
{
    if (kind == SlotKindText)
        return CaptionLayout::Text;
    // A custom image counts as small only at exactly the small-icon width: with smallIcon 16,
    // edges 10 to 26 give Small, and 10 to 27 give Large.
    if (kind == SlotKindSmallIcon || (kind == SlotKindCustomImage && edges.right - edges.left == smallIcon))
        return CaptionLayout::Small;
    return CaptionLayout::Large;
}

CaptionPlacement placeCaption(CaptionLayout layout, const SlotEdges &edges, QSize textSize, int alignment,
                              int largeIcon, int smallIcon)
{
    CaptionPlacement placement;
    placement.edges = edges;
    const int width = textSize.width();
    const int height = textSize.height();
    switch (layout) {
    case CaptionLayout::Small: {
        // For example, left 10, smallIcon 16 and a gap of 6 put the text at x 32, so the new right
        // edge is 32 plus the text width.
        const int left = edges.left + smallIcon + smallCaptionGap(smallIcon);
        placement.edges.right = left + width;
        const int slotHeight = edges.bottom - edges.top;
        placement.box = QRect(left, edges.top, width, std::max(slotHeight, 0));
        // The text is centred on the slot's height: a 16-pixel slot with 12-pixel text starts 2
        // pixels down. Taller text starts above the slot.
        placement.textRect = QRect(left, edges.top + (slotHeight - height) / 2, width, height);
        break;
    }
    case CaptionLayout::Text: {
        placement.edges.right = std::max(edges.right, edges.left + width);
        placement.edges.bottom = std::max(edges.bottom, edges.top + height + TextBottomMargin);
        placement.box = QRect(QPoint(edges.left, edges.top),
                              QSize(placement.edges.right - edges.left, placement.edges.bottom - edges.top));
        int x = edges.left;
        // A centred text is placed in the grown box: a box 100 wide with text 60 wide starts 20
        // in.
        if (alignment == SlotRecord::AlignCenter)
            x = edges.left + (placement.box.width() - width) / 2;
        else if (alignment == SlotRecord::AlignRight)
            x = placement.edges.right - width;
        placement.textRect = QRect(x, edges.top, width, height);
        break;
    }
    case CaptionLayout::Large: {
        const int boxWidth = captionMeasureWidth(largeIcon);
        // The box is twice the icon width and starts half an icon to the left, so its centre is
        // the icon's centre.
        const int left = edges.left - largeIcon / 2;
        const int top = edges.top + largeIcon + largeCaptionGap(largeIcon);
        placement.box = QRect(left, top, boxWidth, height);
        // The right edge stays as it was in this layout.
        placement.edges.bottom = top + height;
        // A word longer than the box overflows it evenly on both sides.
        const int textWidth = std::max(boxWidth, width);
        // For example, a box of 64 and text of 80 give a text rectangle 80 wide starting 8 left of
        // the box.
        placement.textRect = QRect(left + (boxWidth - textWidth) / 2, top, textWidth, height);
        break;
    }
    }
    return placement;
}

FontTriple resolveFont(const FontTriple &own, const FontTriple &page, const FontTriple &defaults)
{
    FontTriple font = defaults;
    // Height and width are taken as a pair: an own width of 8 with height 0 still replaces the
    // page's height with 0.
    if (own.height != 0 || own.width != 0) {
        font.height = own.height;
        font.width = own.width;
    } else if (page.height != 0 || page.width != 0) {
        font.height = page.height;
        font.width = page.width;
    }
    if (own.weight != 0)
        font.weight = own.weight;
    else if (page.weight != 0)
        font.weight = page.weight;
    return font;
}

QRect slotRect(const SlotEdges &edges)
{
    // An empty or inverted slot still gets one pixel in each direction.
    const int width = std::max(edges.right - edges.left, 1);
    const int height = std::max(edges.bottom - edges.top, 1);
    return QRect(edges.left, edges.top, width, height);
}

} // namespace kyr
