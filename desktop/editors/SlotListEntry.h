#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kyr {

class DesktopModel;
class PluginHost;

// What the slots list needs of the desktop around it. Every hook may be left empty: the action it serves
// is then not offered.
struct SlotListHooks
{
    // The theme's picture extension, for the slot editor.
    QString imageExtension = QStringLiteral(".png");
    // Opens the calendar (106) or tasks (108) panel dialog; true when it wrote the layout.
    std::function<bool(QWidget *owner, DesktopModel &model, int panelCode)> editPanel;
    // Opens the page font dialog; true when it wrote the layout.
    std::function<bool(QWidget *owner, DesktopModel &model)> editPageFont;
    // Frames an item (slot number, 106, 108 or 99) on the desktop; false when it cannot be shown (a panel
    // that was never drawn).
    std::function<bool(int itemCode)> preview;
    // Takes the frame away again.
    std::function<void()> endPreview;
    // A slot's layer value was set: new items take it.
    std::function<void(int layerValue)> newItemLayer;
};

// The slots list of the model's current page: edit, disable, preview and re-layer the slots and the page's
// fixed items, and change the slots' drawing order. Disable, Set and the draw-order arrows write at once;
// OK re-numbers the slots; Cancel adds nothing. True when anything was written (the desktop then reloads
// and redraws the page).
bool showSlotList(QWidget *owner, DesktopModel &model, const SlotListHooks &hooks = {});

// What the plug-ins list needs of the desktop's plug-in host.
struct PluginListContext
{
    QString themeFolder; // where "Plugins/<name>.plg" lies
    int currentPage = 1;
    QStringList plugins; // the names of the plug-ins the desktop knows
    // Whether a plug-in has an options dialog of its own.
    std::function<bool(const QString &name)> hasOptions;
    // Shows the plug-in's options dialog over owner.
    std::function<void(const QString &name, QWidget *owner)> showOptions;
    // The plug-in's file was written or deleted: show, move or hide its item accordingly. False when the
    // item should show but no window could be made for it.
    std::function<bool(const QString &name)> applied;
};

// The context for the desktop's plug-in host: its known plug-ins, their options, and the host re-reading
// a plug-in's file once it was written or deleted.
PluginListContext pluginListContext(PluginHost &host, const QString &themeFolder, int currentPage);

// The plug-ins list with each plug-in's properties (shown or not, page, top, colour) and options. True
// when a plug-in file was written or deleted.
bool showPluginList(QWidget *owner, const PluginListContext &context);

} // namespace kyr
