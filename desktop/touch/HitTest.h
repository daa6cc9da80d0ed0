#pragma once

#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotTable.h"
#include "desktop/render/DesktopComposer.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>

namespace kyr {

// What a hold on the desktop found under the pen; it picks the context menu.
enum ContextKind : int
{
    ContextIcon = 0,
    ContextDesktop = 1,
    ContextCalendarItem = 2,
    ContextTasksItem = 3,
    ContextNoTasks = 4,
    ContextOverlay = 5,
    ContextObject = 6,
    ContextNoCalendar = 7,
    ContextVirtualPage = 8,
    ContextLocked = 9,     // a slot whose place is locked: the desktop's menu
    ContextDirective = 12, // a slot whose target is a directive: the icon's menu
};

// The items a point can be on besides slots 1-64.
inline constexpr int NoItem = 0;
inline constexpr int MenuButtonItem = 99;

// A row of a panel under a point.
struct PanelRowHit
{
    int row = -1;
    int32_t id = -1;    // the item shown in the row when the point was tested
    bool empty = false; // the panel shows that it has nothing to list
};

// What the hit test reads; every function may be left empty (nothing of that kind is there).
struct HitSource
{
    const SlotTable *table = nullptr;
    std::function<std::optional<SlotRecord>(int slot)> readSlot;
    std::function<int()> layer;               // the layer shown now
    std::function<void(int layer)> showLayer; // the test switches layers as it goes
    int page = 1;
    // The row of the calendar or tasks panel under the point, when the panel is shown on this layer.
    std::function<std::optional<PanelRowHit>(QPoint)> calendarRow;
    std::function<std::optional<PanelRowHit>(QPoint)> tasksRow;
    SlotEdges menuButton;
};

struct HitResult
{
    int item = NoItem;
    int kind = ContextDesktop;
    int newItemLayer = 0; // the layer value new items get: that of the overlay image under the point
    PanelRowHit row;      // for CalendarPanelItem and TasksPanelItem
};

// Strictly inside: a point on an edge is outside.
bool isStrictlyInside(QPoint point, const SlotEdges &edges);

// The item under a point of the desktop. Slots are tried from 64 down to 1 (the one drawn last is on top),
// as the current layer shows them: a slot that shows here from a lower layer switches to that layer and
// takes nothing; an overlay image switches to its layer when it reaches up to here, and is taken only when
// nothing above it is.
HitResult hitTest(QPoint point, const HitSource &source);

} // namespace kyr
