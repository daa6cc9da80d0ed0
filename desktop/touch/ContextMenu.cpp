/*
 * Builds the desktop's context menus from fixed tables of entries, and each action carries its
 * command number as data() so the caller can read back which command was chosen. popupForContext
 * first maps a hit-test context kind to a popup. buildContextMenu then fills a new QMenu for that
 * popup from small helpers that share groups of entries between popups: New and Insert, Paste, the
 * icon entries, and Undo. ContextMenuState decides only whether Paste and Undo are enabled.
 * insertedCaption turns an Insert command into the caption text written into a slot.
 */
#include "desktop/touch/ContextMenu.h"

#include "desktop/touch/HitTest.h"

#include <QMenu>

namespace kyr {

namespace {

// One menu line: a Latin-1 label and the command number stored as the action's data.
struct Entry
{
    const char *text;
    int command;
};

// Appends the entries in the order given, so the order of each list is the order on screen.
void addEntries(QMenu *menu, std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        menu->addAction(QString::fromLatin1(entry.text))->setData(entry.command);
}

// The New and Insert submenus, shared by the Desktop and Overlay popups.
void addNewAndInsert(QMenu *menu)
{
    QMenu *create = menu->addMenu(QStringLiteral("New"));
    addEntries(create,
               {{"Small", CommandNewSmall}, {"Large", CommandNewLarge}, {"Custom...", CommandNewCustom}});
    QMenu *insert = menu->addMenu(QStringLiteral("Insert"));
    addEntries(insert, {{"Appointments Count", CommandInsertAppointments},
                        {"Battery Information", CommandInsertBattery},
                        {"Current Date", CommandInsertDate},
                        {"Day of the Week", CommandInsertWeekday},
                        {"Inbox Count", CommandInsertInbox},
                        {"Owner Name", CommandInsertOwner},
                        {"Program Memory", CommandInsertMemory},
                        {"Tasks Count", CommandInsertTasks}});
}

// Paste is always shown and is only greyed out when the clipboard is empty, so the popup keeps the
// same layout either way.
void addPaste(QMenu *menu, const ContextMenuState &state)
{
    QAction *paste = menu->addAction(QStringLiteral("Paste"));
    paste->setData(int(CommandPaste));
    paste->setEnabled(state.pasteEnabled);
}

// Shared by the Icon and VirtualPage popups. VirtualPage adds Clone after these.
void addIconEntries(QMenu *menu)
{
    addEntries(menu, {{"Move", CommandMove}, {"Remove", CommandRemove}});
    QMenu *align = menu->addMenu(QStringLiteral("Align"));
    addEntries(align, {{"Left", CommandAlignLeft},
                       {"Right", CommandAlignRight},
                       {"Up", CommandAlignUp},
                       {"Down", CommandAlignDown}});
    addEntries(menu, {{"Cut", CommandCut}, {"Copy", CommandCopy}, {"Properties", CommandProperties}});
}

// Undo also answers the platform's standard Undo key sequence. Only the Desktop popup shows it.
void addUndo(QMenu *menu, const ContextMenuState &state)
{
    QAction *undo = menu->addAction(QStringLiteral("Undo"));
    undo->setData(int(CommandUndo));
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(state.undoEnabled);
}

} // namespace

// A locked slot and a directive are redirected. Each other listed kind becomes the popup with the
// same number through the ContextPopup(kind) cast. Any unknown kind falls back to the Desktop
// popup.
ContextPopup popupForContext(int kind)
{
    switch (kind) {
    case ContextLocked:
        return ContextPopup::Desktop;
    case ContextDirective:
        return ContextPopup::Icon;
    case ContextIcon:
    case ContextDesktop:
    case ContextCalendarItem:
    case ContextTasksItem:
    case ContextNoTasks:
    case ContextOverlay:
    case ContextObject:
    case ContextNoCalendar:
    case ContextVirtualPage:
        return ContextPopup(kind);
    default:
        return ContextPopup::Desktop;
    }
}

// Day of the Week writes a date directive with a format rather than a fixed tag. Callers can test
// the result with isEmpty() to tell Insert commands from all others.
QString insertedCaption(int command)
{
    switch (command) {
    case CommandInsertAppointments:
        return QStringLiteral("#appointments");
    case CommandInsertBattery:
        return QStringLiteral("#battery");
    case CommandInsertDate:
        return QStringLiteral("#current date");
    case CommandInsertInbox:
        return QStringLiteral("#inbox");
    case CommandInsertMemory:
        return QStringLiteral("#memory");
    case CommandInsertOwner:
        return QStringLiteral("#owner");
    case CommandInsertTasks:
        return QStringLiteral("#tasks");
    case CommandInsertWeekday:
        return QStringLiteral("#date[dddd]");
    default:
        return {};
    }
}

// The menu is parented to parent but the caller deletes it. The Object popup's Disable entry sends
// CommandRemove, so it is handled exactly like Remove. A popup value missing from the switch
// yields an empty menu.
QMenu *buildContextMenu(ContextPopup popup, const ContextMenuState &state, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    switch (popup) {
    case ContextPopup::Icon:
        addIconEntries(menu);
        break;
    case ContextPopup::VirtualPage:
        addIconEntries(menu);
        addEntries(menu, {{"Clone", CommandClone}});
        break;
    case ContextPopup::Desktop:
        addNewAndInsert(menu);
        addPaste(menu, state);
        addEntries(menu, {{"Properties", CommandConfigurationList}, {"Unload", CommandUnload}});
        addUndo(menu, state);
        break;
    case ContextPopup::CalendarItem:
        addEntries(menu, {{"Display", CommandShowAppointment},
                          {"Delete", CommandDeleteAppointment},
                          {"Move", CommandMove},
                          {"Configure", CommandConfigureCalendar}});
        break;
    case ContextPopup::TasksItem:
        addEntries(menu, {{"Display", CommandShowTask},
                          {"Completed", CommandCompleteTask},
                          {"Delete", CommandDeleteTask},
                          {"Move", CommandMove},
                          {"Configure", CommandConfigureTasks}});
        break;
    case ContextPopup::NoTasks:
        addEntries(menu, {{"Move", CommandMove}, {"Configure", CommandConfigureTasks}});
        break;
    case ContextPopup::NoCalendar:
        addEntries(menu, {{"Move", CommandMove}, {"Configure", CommandConfigureCalendar}});
        break;
    case ContextPopup::Overlay:
        addNewAndInsert(menu);
        addEntries(menu, {{"Move", CommandMove}, {"Remove", CommandRemove}});
        addPaste(menu, state);
        addEntries(menu, {{"Properties", CommandProperties}});
        break;
    case ContextPopup::Object:
        addEntries(menu,
                   {{"Move", CommandMove}, {"Disable", CommandRemove}, {"Properties", CommandProperties}});
        break;
    }
    return menu;
}

} // namespace kyr
