/*
 * Converts colour and font triples between their file, platform and clamped forms and reads them
 * from a TextReader.
 */
#include "common/Triples.h"

#include <algorithm>

namespace kyr {

quint32 ColorTriple::colorRef() const
{
    // Red goes in the low byte: (255, 128, 0) gives 0x0080FF, which is 33023.
    return quint32(red & 0xff) | (quint32(green & 0xff) << 8) | (quint32(blue & 0xff) << 16);
}

ColorTriple ColorTriple::fromColorRef(quint32 value)
{
    return {int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff)};
}

void ColorTriple::read(TextReader &reader)
{
    // The && chain stops at the first number that is missing, leaving the parts after it
    // untouched.
    reader.readInt(red) && reader.readInt(green) && reader.readInt(blue);
}

FontTriple FontTriple::withDefaults(const FontTriple &defaults) const
{
    // Example: {0, 8, 700} with defaults {12, 6, 400} gives {12, 8, 700}.
    return {height ? height : defaults.height, width ? width : defaults.width,
            weight ? weight : defaults.weight};
}

FontTriple FontTriple::clamped() const
{
    // Height 300 becomes 256, width -500 becomes -256 and weight -5 becomes 0; a part of 0 lies
    // inside every range and stays 0.
    return {std::clamp(height, -MaxPixels, MaxPixels), std::clamp(width, -MaxPixels, MaxPixels),
            std::clamp(weight, 0, MaxWeight)};
}

// Clamping runs on all three parts, including those a short file left unread.
void FontTriple::read(TextReader &reader)
{
    (void)(reader.readInt(height) && reader.readInt(width) && reader.readInt(weight));
    *this = clamped();
}

const std::array<ColorTriple, PickerPaletteSize> &pickerPalette()
{
    static const std::array<ColorTriple, PickerPaletteSize> palette{{
        {0, 0, 0},       {255, 255, 255}, {128, 0, 0},     {128, 64, 64}, {255, 0, 0},     {255, 128, 128},
        {255, 255, 128}, {255, 255, 0},   {255, 128, 64},  {255, 128, 0}, {128, 64, 0},    {128, 128, 0},
        {128, 128, 64},  {0, 64, 0},      {0, 128, 0},     {0, 255, 0},   {128, 255, 0},   {128, 255, 128},
        {0, 255, 128},   {0, 255, 64},    {0, 128, 128},   {0, 128, 64},  {0, 64, 64},     {128, 128, 128},
        {64, 128, 128},  {0, 0, 128},     {0, 0, 255},     {0, 64, 128},  {0, 255, 255},   {128, 255, 255},
        {0, 128, 255},   {0, 128, 192},   {128, 128, 255}, {0, 0, 160},   {0, 0, 64},      {192, 192, 192},
        {64, 0, 64},     {64, 0, 64},     {128, 0, 128},   {128, 0, 64},  {128, 128, 192}, {255, 128, 192},
        {255, 128, 255}, {255, 0, 255},   {255, 0, 128},   {128, 0, 255}, {64, 0, 128},    {64, 0, 0},
    }};
    return palette;
}

} // namespace kyr
