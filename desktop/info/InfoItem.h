#pragma once

#include "desktop/info/InfoValues.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kyr {

// What an item's text follows: when that changes, the items that show it are drawn again.
enum class InfoSource
{
    Fixed,   // changes only with the configuration (owner)
    Day,     // the date: the whole desktop is drawn again on a new day
    Page,    // the current page: drawn with the page
    Battery, // the battery's change notices
    Memory,  // a new memory snapshot
    Mail,    // the Maildir's change notices
    Pim,     // the calendar and tasks store: its changes redraw the desktop
};

// One live information item: a caption word beginning with "#" that the desktop replaces by a value when it
// draws the caption. An item reads its values, formats them (with its own default or with the picture
// the caption gives in brackets) and says what it follows.
class InfoItem
{
public:
    virtual ~InfoItem() = default;

    // The word, in lower case ("#battery").
    virtual QStringView word() const = 0;
    // True when the caption must be the word and nothing else; else the caption only begins with it
    // (compared without regard to case) and may carry a picture.
    virtual bool wholeWord() const { return false; }
    virtual InfoSource source() const = 0;
    // The text shown. picture is the text in the brackets after the word, when the caption has them.
    virtual QString text(InfoValues &values, std::optional<QStringView> picture) const = 0;
};

} // namespace kyr
