#pragma once

#include "desktop/model/SlotTable.h"

#include <functional>
#include <optional>
#include <vector>

namespace kyr {

enum class AlignDirection
{
    Left,
    Right,
    Up,
    Down,
};

// What alignment needs of a slot's file.
struct AlignSlotFacts
{
    int layer = 0;
    bool locked = false;
    bool hasCaption = false;
};

struct AlignMetrics
{
    int screenWidth = 240;
    int desktopHeight = 320;
    int smallIcon = 16;
    int largeIcon = 32;
};

// The gaps alignment leaves: beside each other, and below an icon (room for its caption or not).
inline constexpr int AlignGapSideways = 10;
inline constexpr int AlignStepSmall = 20;
inline constexpr int AlignStepWithCaption = 76;
inline constexpr int AlignStepWithoutCaption = 36;

// Lines up with slot `current` the slots of its group (large icons and custom images, or small icons) on
// its layer that are not locked and lie in its row (left, right) or column (up, down): each is put next to
// the last one placed, in slot-number order, as long as it stays on the desktop. facts gives a slot's file;
// a slot without one takes no part. Returns the slots moved, for redrawing.
std::vector<int> alignSlots(SlotTable &table, int current, AlignDirection direction,
                            const std::function<std::optional<AlignSlotFacts>(int slot)> &facts,
                            const AlignMetrics &metrics);

} // namespace kyr
