/*
 * Lines up the slots of one group around the current slot. alignSlots finds the current slot's
 * group and layer; takingPart collects the other used, unlocked slots of both. sideways or
 * vertical then packs those overlapping the current row or column against it, and place records
 * each slot whose edges changed.
 */
#include "desktop/touch/Alignment.h"

namespace kyr {

namespace {

enum class Group
{
    // Other kinds never align, and alignSlots then does nothing.
    None,
    Large, // large icons and custom images
    Small,
};

Group groupOf(int kind)
{
    if (kind == SlotKindLargeIcon || kind == SlotKindCustomImage)
        return Group::Large;
    if (kind == SlotKindSmallIcon)
        return Group::Small;
    return Group::None;
}

struct Alignment
{
    SlotTable &table;
    int current;
    const std::function<std::optional<AlignSlotFacts>(int)> &facts;
    const AlignMetrics &metrics;
    // Slots whose edges changed, in the order they were moved; alignSlots returns it.
    std::vector<int> moved;

    // The slots that line up with the current one, in slot-number order.
    std::vector<int> takingPart(Group group, int layer) const
    {
        std::vector<int> slots;
        for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
            if (slot == current || !table.isUsed(slot) || groupOf(table.kind(slot)) != group)
                continue;
            const std::optional<AlignSlotFacts> own = facts(slot);
            if (own && own->layer == layer && !own->locked)
                slots.push_back(slot);
        }
        return slots;
    }

    // Only slots that overlap the current row are packed, in slot-number order rather than by
    // position, each one gap beyond the last one placed.
    void sideways(const std::vector<int> &slots, bool right)
    {
        const SlotEdges c = table.edges(current);
        int running = right ? c.right : c.left;
        for (int slot : slots) {
            SlotEdges e = table.edges(slot);
            if (e.top >= c.bottom || e.bottom <= c.top)
                continue;
            const int width = e.right - e.left;
            const int height = e.bottom - e.top;
            // Rightward, a slot must start right of the current left edge and fit the screen from
            // the running edge; leftward, it must end left of the current right edge while the
            // running edge is above zero.
            if (right) {
                if (e.left <= c.left || running + width >= metrics.screenWidth)
                    continue;
                // Example: current right 50, slot width 40: left becomes 50 plus AlignGapSideways
                // and right 40 past it; the next slot starts from there.
                e.left = running + AlignGapSideways;
                e.right = e.left + width;
                running = e.right;
            } else {
                if (e.right >= c.right || running <= 0)
                    continue;
                e.right = running - AlignGapSideways;
                e.left = e.right - width;
                running = e.left;
            }
            e.top = c.top;
            e.bottom = c.top + height;
            place(slot, e);
        }
    }

    void vertical(const std::vector<int> &slots, Group group, bool down)
    {
        const SlotEdges c = table.edges(current);
        const auto stepBelow = [&](int slot) {
            if (group == Group::Small)
                return AlignStepSmall;
            const std::optional<AlignSlotFacts> own = facts(slot);
            return own && own->hasCaption ? AlignStepWithCaption : AlignStepWithoutCaption;
        };
        // Vertically aligned slots take the current slot's left and right and the group's icon
        // height, whatever their own size was.
        const int iconHeight = group == Group::Small ? metrics.smallIcon : metrics.largeIcon;
        int step = stepBelow(current);
        int running = c.top;
        // Example going down with the current top at 100 and its step s: the first slot's top is
        // 100+s, the next one's that plus the first slot's step.
        for (int slot : slots) {
            SlotEdges e = table.edges(slot);
            if (e.left >= c.right || e.right <= c.left)
                continue;
            int top = 0;
            // Downward, a slot must lie below the current one with its top plus 2 under the
            // desktop height; upward, above it with its top above -2.
            if (down) {
                top = running + step;
                if (e.top <= c.top || top + 2 >= metrics.desktopHeight)
                    continue;
            } else {
                top = running - step;
                if (e.top >= c.top || top <= -2)
                    continue;
            }
            place(slot, SlotEdges{top, c.left, c.right, top + iconHeight});
            // The gap after an icon leaves room for its own caption.
            step = stepBelow(slot);
            running = top;
        }
    }

    void place(int slot, const SlotEdges &edges)
    {
        // Unchanged edges are neither written nor reported.
        if (edges == table.edges(slot))
            return;
        table.setEdges(slot, edges);
        moved.push_back(slot);
    }
};

} // namespace

std::vector<int> alignSlots(SlotTable &table, int current, AlignDirection direction,
                            const std::function<std::optional<AlignSlotFacts>(int slot)> &facts,
                            const AlignMetrics &metrics)
{
    // Nothing moves when the current slot is unused, facts is empty, its kind has no group or it
    // has no facts.
    if (!table.isUsed(current) || !facts)
        return {};
    const Group group = groupOf(table.kind(current));
    const std::optional<AlignSlotFacts> own = facts(current);
    if (group == Group::None || !own)
        return {};
    Alignment alignment{table, current, facts, metrics, {}};
    const std::vector<int> slots = alignment.takingPart(group, own->layer);
    switch (direction) {
    case AlignDirection::Left:
        alignment.sideways(slots, false);
        break;
    case AlignDirection::Right:
        alignment.sideways(slots, true);
        break;
    case AlignDirection::Up:
        alignment.vertical(slots, group, false);
        break;
    case AlignDirection::Down:
        alignment.vertical(slots, group, true);
        break;
    }
    return std::move(alignment.moved);
}

} // namespace kyr
