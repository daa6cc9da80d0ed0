#pragma once

#include "common/Triples.h"

#include <optional>

class QPushButton;
class QWidget;

namespace kyr {

// The colour picker: "| Default |" (all three parts -1) and the 48 swatches, as a popup under anchor.
// Nothing when the user taps outside it.
std::optional<ColorTriple> pickPaletteColor(QWidget *anchor);

// Shows a colour on the button that opens the picker: a bar of the colour, or "| Default |".
void showColorOnSwatch(QPushButton &swatch, const ColorTriple &color);

} // namespace kyr
