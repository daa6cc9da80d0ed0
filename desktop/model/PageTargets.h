#pragma once

#include <QStringView>

#include <optional>

namespace kyr {

// The targets that move between pages and layers, compared case-insensitively on their first characters:
//   "virtual page 3"      page 3, layer 0
//   "virtual page 3,2"    page 3, layer 2
//   "layer 4"             layer 4 (layer 0 when 4 is already shown)
//   "overlay image 7"     the slot is overlay image 7
// The page and layer numbers are the one or two characters after the word and one separator.

inline constexpr int FirstPage = 1;
inline constexpr int LastPage = 99;

inline bool isPageNumber(int page)
{
    return page >= FirstPage && page <= LastPage;
}

struct PageLink
{
    int page = FirstPage;
    int layer = 0;

    friend bool operator==(const PageLink &, const PageLink &) = default;
};

bool isPageLinkTarget(QStringView target);
bool isLayerLinkTarget(QStringView target);
bool isOverlayTarget(QStringView target);

// The page and layer a page link names; nothing when the target is not a page link or names a page
// outside 1 to 99 or a layer outside 0 to 99.
std::optional<PageLink> parsePageLink(QStringView target);

// The layer a layer link names; nothing when the target is not one or the layer is outside 0 to 99.
std::optional<int> parseLayerLink(QStringView target);

// The layer a layer link shows from the current layer: the named one, or 0 when it is already shown.
int layerLinkResult(int namedLayer, int currentLayer);

// The picture number of an overlay target; nothing when the target is not one or the number is negative.
std::optional<int> parseOverlayTarget(QStringView target);

// The number that starts text the way the C library's string-to-number reads it: white space, a sign,
// digits; 0 when there are none. Values beyond the 32-bit range saturate.
int leadingNumber(QStringView text);

} // namespace kyr
