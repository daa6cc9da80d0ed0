#pragma once

#include <QStringList>

class QTextStream;

namespace kyr {

// kyr check-theme THEME_ROOT_OR_PACKAGE [--screen WxH]... [--json]
// Lists what is wrong with a theme, one "file: reason" line each (or one JSON object with --json). Exit
// code 0 when nothing is wrong, 1 when something is, 2 for a malformed command line.
int runCheckTheme(const QStringList &arguments, QTextStream &out, QTextStream &err);

// kyr theme-sheet THEME_ROOT_OR_PACKAGE --output SHEET.png [--screen WxH]
// Draws every page and layer of a theme into one PNG. Exit code 0 when it was written, 1 when the theme
// cannot be drawn or the file cannot be written, 2 for a malformed command line.
int runThemeSheet(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Whether a command needs a GUI application (they draw, and lay out text with fonts).
bool isThemeCommand(const QString &command);

} // namespace kyr
