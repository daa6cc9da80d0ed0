#pragma once

#include "common/TextReader.h"

#include <QtGlobal>

#include <array>

namespace kyr {

// Red, green and blue, each 0 to 255, stored in that order; a red of -1 means "the default colour".
struct ColorTriple
{
    int red = -1;
    int green = 0;
    int blue = 0;

    bool isDefault() const { return red == -1; }
    // The platform colour value red + green * 256 + blue * 65536, each part taken to its low eight bits.
    quint32 colorRef() const;
    static ColorTriple fromColorRef(quint32 value);

    // Reads three numbers; a short file leaves the remaining parts as they were.
    void read(TextReader &reader);

    friend bool operator==(const ColorTriple &, const ColorTriple &) = default;
};

// Height and width in pixels and weight (0, 400, 700 or 900); 0 means the default of the defaults file.
struct FontTriple
{
    int height = 0;
    int width = 0;
    int weight = 0;

    static constexpr int WeightNormal = 400;
    static constexpr int WeightBold = 700;
    static constexpr int WeightHeavy = 900;

    // The largest height or width drawing takes, in pixels: more than any screen shows in one line. The
    // sign is kept (a negative height is the glyphs' own height, and drawing takes its size).
    static constexpr int MaxPixels = 256;
    static constexpr int MaxWeight = 1000;

    // Fills the parts that are 0 from the given defaults.
    FontTriple withDefaults(const FontTriple &defaults) const;
    // The parts brought into the ranges above; a part of 0 stays 0 (the default), a negative weight
    // becomes 0. Every reader of a file applies this: the numbers are outside input.
    FontTriple clamped() const;
    // Reads three numbers, clamped; a short file leaves the remaining parts as they were.
    void read(TextReader &reader);

    friend bool operator==(const FontTriple &, const FontTriple &) = default;
};

// The 48 colours the colour pickers of the property dialogs offer, in their order.
inline constexpr int PickerPaletteSize = 48;
const std::array<ColorTriple, PickerPaletteSize> &pickerPalette();

} // namespace kyr
