#pragma once

#include "desktop/info/InfoItem.h"

#include <memory>
#include <optional>
#include <vector>

namespace kyr {

// The caption an item is found in: the item and its picture, if the caption has one.
struct InfoMatch
{
    const InfoItem *item = nullptr;
    std::optional<QStringView> picture;
};

// Every information item the desktop knows, registered in one place (InfoItems.cpp).
class InfoItems
{
public:
    // Expanded captions are cut to this length.
    static constexpr qsizetype MaxTextUnits = 50;

    static const InfoItems &instance();

    // The item a caption names; nothing for captions that name none (they are shown as typed).
    std::optional<InfoMatch> match(QStringView caption) const;
    // The caption as shown: the item's text, or the caption itself when it names no item.
    QString expand(QStringView caption, InfoValues &values) const;

    const std::vector<std::unique_ptr<InfoItem>> &items() const { return m_items; }

private:
    InfoItems();

    std::vector<std::unique_ptr<InfoItem>> m_items;
};

// The picture of a caption that begins with word: the text between the "[" right after the word and the
// caption's last character (taken to be "]"). Nothing when no "[" follows the word.
std::optional<QStringView> pictureAfter(QStringView caption, qsizetype wordLength);

} // namespace kyr
