#pragma once

#include "common/Triples.h"

#include <QColor>

namespace kyr {

// A colour triple as drawn: each part taken to its low eight bits, as the platform colour value does.
inline QColor toColor(const ColorTriple &color)
{
    return QColor(color.red & 0xff, color.green & 0xff, color.blue & 0xff);
}

// The triple's colour, or fallback when the triple says "default" (red -1).
inline QColor toColor(const ColorTriple &color, const QColor &fallback)
{
    return color.isDefault() ? fallback : toColor(color);
}

// The colour of a widget as a triple, for dialogs that edit one.
inline ColorTriple toTriple(const QColor &color)
{
    return ColorTriple{color.red(), color.green(), color.blue()};
}

} // namespace kyr
