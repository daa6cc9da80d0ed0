#pragma once

#include <QString>

class QMenu;
class QWidget;

namespace kyr {

// The commands of the desktop's context menus.
enum ContextCommand : int
{
    CommandShowAppointment = 40014,
    CommandDeleteAppointment = 40015,
    CommandShowTask = 40016,
    CommandCompleteTask = 40017,
    CommandDeleteTask = 40018,
    CommandUnload = 40023,
    CommandCut = 40024,
    CommandCopy = 40025,
    CommandPaste = 40027,
    CommandNewCustom = 40029,
    CommandAlignRight = 40030,
    CommandAlignLeft = 40032,
    CommandClone = 40036,
    CommandAlignUp = 40038,
    CommandAlignDown = 40039,
    CommandConfigureCalendar = 40044,
    CommandConfigureTasks = 40045,
    CommandProperties = 40047,
    CommandMove = 40052,
    CommandNewSmall = 40056,
    CommandNewLarge = 40057,
    CommandRemove = 40058,
    CommandConfigurationList = 40072,
    CommandInsertAppointments = 40113,
    CommandInsertBattery = 40114,
    CommandInsertDate = 40115,
    CommandInsertInbox = 40116,
    CommandInsertMemory = 40117,
    CommandInsertOwner = 40118,
    CommandInsertTasks = 40119,
    CommandInsertWeekday = 40122,
    // Not one of the old menu's commands: undoes the last layout edit of the page.
    CommandUndo = 40130,
};

// The popups of the context menu, chosen by what the hold found.
enum class ContextPopup
{
    Icon = 0,
    Desktop = 1,
    CalendarItem = 2,
    TasksItem = 3,
    NoTasks = 4,
    Overlay = 5,
    Object = 6,
    NoCalendar = 7,
    VirtualPage = 8,
};

// The popup a context kind (HitTest.h) opens: a locked slot opens the desktop's, a directive the icon's.
ContextPopup popupForContext(int kind);

// The caption an information item command writes into its slot ("#battery", ...); empty for other commands.
QString insertedCaption(int command);

struct ContextMenuState
{
    bool pasteEnabled = false; // the clipboard holds an item
    bool undoEnabled = false;  // the page has an edit to undo
};

// Builds the popup with its entries; each action carries its command number as data(). The caller owns the
// menu.
QMenu *buildContextMenu(ContextPopup popup, const ContextMenuState &state, QWidget *parent = nullptr);

} // namespace kyr
