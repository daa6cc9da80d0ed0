#pragma once

#include <QString>

#include <optional>

namespace kyr {

// The built-in icon for a target the desktop knows by its words: the new-item and settings directives,
// "@page properties", "@my device", "@today", page links and the document types the handhelds used.
// Compared on the first characters ignoring case, in table order; ".pwi" and ".psw" anywhere, in that
// case. Nothing for any other target (its icon comes from the theme or the platform).
std::optional<int> builtinIconForTarget(QStringView target);

// "@programs" shows the library's folder icon.
bool isProgramsTarget(QStringView target);

} // namespace kyr
