/*
 * Default routines that only log, at debug level in the desktop category, that the routine is
 * missing, and leave the item untouched; a subclass overrides them to act.
 */
#include "desktop/shell/SlotCommands.h"

#include "desktop/shell/DesktopLog.h"

namespace kyr {

void SlotCommands::holdAt(QPoint point)
{
    // No item is looked up; the point is only logged.
    qCDebug(lcDesktop) << "no context menu to open at" << point;
}

void SlotCommands::move(int slot)
{
    qCDebug(lcDesktop) << "moving items is not available; slot" << slot << "stays";
}

void SlotCommands::properties(int slot)
{
    qCDebug(lcDesktop) << "no property editor for slot" << slot;
}

void SlotCommands::remove(int slot)
{
    qCDebug(lcDesktop) << "removing items is not available; slot" << slot << "stays";
}

void SlotCommands::copy(int slot)
{
    qCDebug(lcDesktop) << "copying items is not available; slot" << slot << "not copied";
}

void SlotCommands::cut(int slot)
{
    qCDebug(lcDesktop) << "cutting items is not available; slot" << slot << "stays";
}

} // namespace kyr
