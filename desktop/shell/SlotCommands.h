#pragma once

#include <QPoint>

namespace kyr {

// What other programs may ask the desktop to do with one of its items: the routines of the item's context
// menu. The desktop's answers check every number before they get here: slot is 1-64 and in use on the
// current page, or MenuButtonSlot for move, properties and remove; the point lies on the desktop. The default
// does nothing (it logs that the routine is missing); the desktop's pen input provides the real one.
class SlotCommands
{
public:
    static constexpr int MenuButtonSlot = 99;

    virtual ~SlotCommands() = default;

    // Opens the tap-and-hold context menu at a point of the desktop, for the item found there.
    virtual void holdAt(QPoint point);
    // Each makes the slot the current item first.
    virtual void move(int slot);
    virtual void properties(int slot);
    virtual void remove(int slot); // after the user confirms
    virtual void copy(int slot);
    virtual void cut(int slot);
};

} // namespace kyr
