#pragma once

#include "desktop/editors/model/TextNumbers.h"

#include <QString>

namespace kyr {

// A language text, or the built-in English when the language files lack it.
QString editorText(int number, const char *english);

} // namespace kyr
