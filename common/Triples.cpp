#include "common/Triples.h"

#include <algorithm>

namespace kyr {

quint32 ColorTriple::colorRef() const
{
    return quint32(red & 0xff) | (quint32(green & 0xff) << 8) | (quint32(blue & 0xff) << 16);
}

ColorTriple ColorTriple::fromColorRef(quint32 value)
{
    return {int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff)};
}

void ColorTriple::read(TextReader &reader)
{
    reader.readInt(red) && reader.readInt(green) && reader.readInt(blue);
}

FontTriple FontTriple::withDefaults(const FontTriple &defaults) const
{
    return {height ? height : defaults.height, width ? width : defaults.width,
            weight ? weight : defaults.weight};
}

FontTriple FontTriple::clamped() const
{
    return {std::clamp(height, -MaxPixels, MaxPixels), std::clamp(width, -MaxPixels, MaxPixels),
            std::clamp(weight, 0, MaxWeight)};
}

void FontTriple::read(TextReader &reader)
{
    (void)(reader.readInt(height) && reader.readInt(width) && reader.readInt(weight));
    *this = clamped();
}

} // namespace kyr
