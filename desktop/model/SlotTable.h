#pragma once

#include <algorithm>
#include <array>
#include <optional>

namespace kyr {

// The kinds of slot a page holds.
enum SlotKind : int
{
    SlotKindNone = 0,
    SlotKindLargeIcon = 1,
    SlotKindSmallIcon = 2,
    SlotKindCustomImage = 3,
    SlotKindText = 7,
    SlotKindOverlay = 9,
};

// Coordinates a page may place things at, in desktop pixels. Files hold any 32-bit number; drawing adds
// icon, picture and text sizes to these, so each is brought within this range as it is read.
inline constexpr int MaxCoordinate = 32767;

inline int clampCoordinate(int value)
{
    return std::clamp(value, -MaxCoordinate, MaxCoordinate);
}

// A slot's rectangle in desktop pixels; right and bottom are exclusive.
struct SlotEdges
{
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;

    bool isNull() const { return top == 0 && left == 0 && right == 0 && bottom == 0; }
    // Each edge within MaxCoordinate; an edge that is not 0 stays not 0, so a used slot stays used.
    SlotEdges clamped() const
    {
        return {clampCoordinate(top), clampCoordinate(left), clampCoordinate(right), clampCoordinate(bottom)};
    }
    friend bool operator==(const SlotEdges &, const SlotEdges &) = default;
};

// The geometry and kind of the current page's slots. Entries 1 to 64 are the slots; entry 0 is not a
// slot (the desktop keeps the item being moved there, and the interaction mode in its kind). A slot is in
// use when at least one edge is non-zero, whatever its kind.
//
// The table also remembers which entries have held a slot since the page was loaded: only the file of such
// an entry, once freed, belongs to a slot the user removed. A slot file lying under an entry that never held
// a slot (a layout that was lost or never saved) is not the table's to delete.
class SlotTable
{
public:
    static constexpr int FirstSlot = 1;
    static constexpr int LastSlot = 64;
    static constexpr int EntryCount = LastSlot + 1;

    static bool isSlotNumber(int n) { return n >= FirstSlot && n <= LastSlot; }
    static bool isEntry(int n) { return n >= 0 && n < EntryCount; }

    SlotEdges edges(int n) const { return isEntry(n) ? m_entries[n].edges : SlotEdges{}; }
    int kind(int n) const { return isEntry(n) ? m_entries[n].kind : SlotKindNone; }
    bool isUsed(int n) const { return isSlotNumber(n) && !m_entries[n].edges.isNull(); }

    // Gives entry n a rectangle and a kind; out-of-range numbers are ignored.
    void set(int n, const SlotEdges &edges, int kind);
    void setEdges(int n, const SlotEdges &edges);
    void setKind(int n, int kind);
    // Frees slot n: its rectangle and kind become 0. Its file is deleted by the next re-numbering pass.
    void free(int n);

    // True when entry n has held a slot since the table was cleared.
    bool hasHeldSlot(int n) const { return isEntry(n) && m_entries[n].heldSlot; }
    void forgetHeldSlot(int n);

    // The lowest free slot number, or nothing when all 64 are in use.
    std::optional<int> findFreeSlot() const;
    int usedCount() const;

    // Exchanges two entries whole (rectangle, kind and history).
    void swap(int a, int b);
    // Every entry, 0 included, becomes free with kind 0.
    void clear();

private:
    struct Entry
    {
        SlotEdges edges;
        int kind = SlotKindNone;
        bool heldSlot = false;
    };
    std::array<Entry, EntryCount> m_entries{};
};

} // namespace kyr
