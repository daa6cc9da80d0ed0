#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace kyr {

struct ThemeLayout;

// A contact sheet of a theme: every page on every layer it shows something distinct on, drawn at the
// screen size as the desktop draws it, each under a label naming page and layer. A page's layers run left
// to right (wrapping after a few), each page starts a new row.
QImage drawThemeSheet(const ThemeLayout &theme, QSize screen);

} // namespace kyr
