#pragma once

#include "common/Triples.h"

#include <optional>

class QWidget;

namespace kyr {

// The colour picker: "| Default |" (all three parts -1) and the 48 swatches, as a popup under anchor.
// Nothing when the user taps outside it.
std::optional<ColorTriple> pickPaletteColor(QWidget *anchor);

} // namespace kyr
