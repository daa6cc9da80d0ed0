/*
 * Keeps a rectangle, a kind and a held-slot flag for entries 0 to 64, and each setter ignores
 * numbers outside that range. Only setEdges with a non-null rectangle sets the flag. free leaves
 * the flag set, so a later renumbering pass can delete the freed slot's file.
 */
#include "desktop/model/SlotTable.h"

#include <utility>

namespace kyr {

void SlotTable::set(int n, const SlotEdges &edges, int kind)
{
    setEdges(n, edges);
    setKind(n, kind);
}

void SlotTable::setEdges(int n, const SlotEdges &edges)
{
    if (!isEntry(n))
        return;
    m_entries[n].edges = edges;
    if (!edges.isNull())
        m_entries[n].heldSlot = true;
}

void SlotTable::setKind(int n, int kind)
{
    if (isEntry(n))
        m_entries[n].kind = kind;
}

void SlotTable::free(int n)
{
    if (!isEntry(n))
        return;
    m_entries[n].edges = {};
    m_entries[n].kind = SlotKindNone;
}

void SlotTable::forgetHeldSlot(int n)
{
    if (isEntry(n))
        m_entries[n].heldSlot = false;
}

std::optional<int> SlotTable::findFreeSlot() const
{
    for (int n = FirstSlot; n <= LastSlot; ++n) {
        if (!isUsed(n))
            return n;
    }
    return std::nullopt;
}

int SlotTable::usedCount() const
{
    int count = 0;
    for (int n = FirstSlot; n <= LastSlot; ++n)
        count += isUsed(n) ? 1 : 0;
    return count;
}

void SlotTable::swap(int a, int b)
{
    if (isEntry(a) && isEntry(b))
        std::swap(m_entries[a], m_entries[b]);
}

void SlotTable::clear()
{
    // The held flags are reset too, so right after a clear no entry counts as having held a slot.
    m_entries.fill(Entry{});
}

} // namespace kyr
