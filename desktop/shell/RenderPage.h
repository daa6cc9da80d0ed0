#pragma once

#include "desktop/shell/RenderPageOption.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// KYR --render-page N [--layer L] [--screen WxH] --output FILE.png: draws page N (layer L) of the
// desktop configured in the data root ($KYR_HOME) into a PNG, exactly as the desktop would show it, without
// showing a window or reaching other programs. For tests, theme authors and bug reports.
struct RenderPageRequest
{
    int page = 1;
    int layer = 0;
    QSize screen; // empty: the real screen's size, or 240x320 when there is no display
    QString output;
};

// True when the command line (without the program) asks for a rendered page.
bool isRenderPageCommand(const QStringList &arguments);

// The request, or nothing with the reason in errorText.
std::optional<RenderPageRequest> parseRenderPageArguments(const QStringList &arguments, QString *errorText);

// Before the application exists: a request that names its screen, or that runs without a display, draws
// off screen.
void prepareRenderPagePlatform(int argc, char **argv);

// Renders as asked and returns the exit code: 0 when the PNG was written, 1 when the theme or page cannot be
// loaded or the file cannot be written, 2 for a malformed command line. Messages go to standard error.
int runRenderPage(const QStringList &arguments);

} // namespace kyr
