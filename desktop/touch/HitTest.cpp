/*
 * Finds the item under a desktop point. Slots are scanned from the highest number down, read
 * through the optional HitSource callbacks, and the first slot that acts on the current layer
 * decides the result through its context kind. When no slot claims the point, or only an overlay
 * or a locked slot does, the calendar rows, then the task rows, then the Menu button are tried. As
 * it scans, the test may switch the shown layer through the source.
 */
#include "desktop/touch/HitTest.h"

#include "desktop/model/LayerRules.h"
#include "desktop/model/PageTargets.h"

namespace kyr {

namespace {

int currentLayer(const HitSource &source)
{
    // With no layer callback, layer 0 counts as the layer shown now.
    return source.layer ? source.layer() : 0;
}

void showLayer(const HitSource &source, int layer)
{
    if (source.showLayer)
        source.showLayer(layer);
}

// The context kind of a slot that takes the point.
int slotContext(const SlotRecord &record, int page)
{
    // The lock is tested first, so a locked directive or page link still gets ContextLocked.
    if (record.isLocked())
        return ContextLocked;
    if (record.target.startsWith(u'@'))
        return ContextDirective;
    if (isPageLinkTarget(record.target)) {
        const std::optional<PageLink> link = parsePageLink(record.target);
        // A page link that cannot be parsed, or that points at the first page or at the page shown
        // now, counts as an ordinary icon; only a link to another page is a virtual page.
        return link && link->page != FirstPage && link->page != page ? ContextVirtualPage : ContextIcon;
    }
    return ContextIcon;
}

bool panelMayTake(int kind)
{
    // A locked slot or a claimed overlay leaves the point to the panels and the Menu button.
    return kind == ContextDesktop || kind == ContextOverlay || kind == ContextLocked;
}

} // namespace

bool isStrictlyInside(QPoint point, const SlotEdges &edges)
{
    return edges.left < point.x() && point.x() < edges.right && edges.top < point.y() &&
           point.y() < edges.bottom;
}

HitResult hitTest(QPoint point, const HitSource &source)
{
    HitResult result;
    int remembered = NoItem;
    // The loop tests the table on every pass, so a null table skips the scan and leaves the result
    // as ContextDesktop with NoItem.
    for (int slot = SlotTable::LastSlot; source.table && slot >= SlotTable::FirstSlot; --slot) {
        if (!source.table->isUsed(slot) || !isStrictlyInside(point, source.table->edges(slot)))
            continue;
        // A slot whose record cannot be read, or a source with no readSlot, is passed over as if
        // the slot were empty.
        const std::optional<SlotRecord> record = source.readSlot ? source.readSlot(slot) : std::nullopt;
        if (!record)
            continue;
        if (source.table->kind(slot) == SlotKindOverlay) {
            const OverlayTap tap = overlayTap(record->layer, currentLayer(source));
            if (tap.switchTo >= 0)
                showLayer(source, tap.switchTo);
            if (!tap.claims)
                continue;
            // The overlay's layer is given to new items even when the overlay is locked; a locked
            // overlay still ends the scan but keeps kind ContextDesktop, so no overlay item is
            // reported.
            result.newItemLayer = record->layer;
            if (!record->isLocked()) {
                remembered = slot;
                result.kind = ContextOverlay;
            }
            break;
        }
        const LayerTap tap = slotTap(record->layer, currentLayer(source));
        if (tap.action == LayerTap::Act) {
            result.kind = slotContext(*record, source.page);
            result.item = slot;
            return result;
        }
        if (tap.action == LayerTap::SwitchLayer) {
            showLayer(source, tap.layer);
            return result;
        }
    }

    if (panelMayTake(result.kind)) {
        if (const std::optional<PanelRowHit> row =
                source.calendarRow ? source.calendarRow(point) : std::nullopt) {
            result.kind = row->empty ? ContextNoCalendar : ContextCalendarItem;
            result.item = CalendarPanelItem;
            result.row = *row;
            return result;
        }
        if (const std::optional<PanelRowHit> row = source.tasksRow ? source.tasksRow(point) : std::nullopt) {
            result.kind = row->empty ? ContextNoTasks : ContextTasksItem;
            result.item = TasksPanelItem;
            result.row = *row;
            return result;
        }
        if (!source.menuButton.isNull() && isStrictlyInside(point, source.menuButton)) {
            result.kind = ContextObject;
            result.item = MenuButtonItem;
            return result;
        }
    }
    // remembered is set only together with ContextOverlay, so the overlay slot is returned only
    // when no panel row and no Menu button took the point first.
    result.item = result.kind == ContextOverlay ? remembered : NoItem;
    return result;
}

} // namespace kyr
