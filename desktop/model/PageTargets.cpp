/*
 * Recognises slot targets that switch pages, switch layers or mark overlay images by a
 * case-insensitive prefix, and reads their numbers with leadingNumber: leading white space, an
 * optional sign and digits, saturating at the 32-bit range. Page and layer numbers come from at
 * most two characters after the word and one separator, so "virtual page 123" reads as page 12.
 * Numbers outside isPageNumber or isLayerNumber give nothing.
 */
#include "desktop/model/PageTargets.h"

#include "desktop/model/LayerRules.h"

#include <limits>

namespace kyr {

namespace {

constexpr QStringView PageLinkWord = u"virtual page";
constexpr QStringView LayerLinkWord = u"layer";
constexpr QStringView OverlayWord = u"overlay image";

// The number in the (at most two) characters after a word and its one separator character.
int numberAfterWord(QStringView target, QStringView word)
{
    // The start is clamped to the target's size, so a target that is only the word reads as empty
    // text, which gives 0; for "layer 4" this reads mid(6, 2) = "4".
    return leadingNumber(target.mid(std::min(word.size() + 1, target.size()), 2));
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

} // namespace

int leadingNumber(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && isSpace(text.at(pos)))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
        negative = text.at(pos++) == u'-';
    qint64 value = 0;
    // The limit is one past INT_MAX so that "-2147483648" can still reach INT_MIN, and std::min
    // stops further digits from overflowing qint64; "99999999999" gives INT_MAX.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9'; ++pos)
        value = std::min(value * 10 + (text.at(pos).unicode() - u'0'), limit);
    if (negative)
        return int(-value);
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

bool isPageLinkTarget(QStringView target)
{
    return target.startsWith(PageLinkWord, Qt::CaseInsensitive);
}

bool isLayerLinkTarget(QStringView target)
{
    return target.startsWith(LayerLinkWord, Qt::CaseInsensitive);
}

bool isOverlayTarget(QStringView target)
{
    return target.startsWith(OverlayWord, Qt::CaseInsensitive);
}

std::optional<PageLink> parsePageLink(QStringView target)
{
    if (!isPageLinkTarget(target))
        return std::nullopt;
    PageLink link;
    link.page = numberAfterWord(target, PageLinkWord);
    const qsizetype comma = target.indexOf(u',');
    // The layer is everything after the first comma, with no two-character cut; "virtual page 3,2"
    // gives layer 2.
    link.layer = comma < 0 ? 0 : leadingNumber(target.mid(comma + 1));
    if (!isPageNumber(link.page) || !isLayerNumber(link.layer))
        return std::nullopt;
    return link;
}

std::optional<int> parseLayerLink(QStringView target)
{
    if (!isLayerLinkTarget(target))
        return std::nullopt;
    const int layer = numberAfterWord(target, LayerLinkWord);
    if (!isLayerNumber(layer))
        return std::nullopt;
    return layer;
}

int layerLinkResult(int namedLayer, int currentLayer)
{
    return namedLayer == currentLayer ? 0 : namedLayer;
}

std::optional<int> parseOverlayTarget(QStringView target)
{
    if (!isOverlayTarget(target))
        return std::nullopt;
    // Unlike page and layer numbers, the overlay number is not cut to two characters.
    const int number = leadingNumber(target.mid(std::min(OverlayWord.size() + 1, target.size())));
    if (number < 0)
        return std::nullopt;
    return number;
}

} // namespace kyr
