#pragma once

#include <cstring>

// The desktop's command-line option that draws a page into a file instead of running the desktop. Without
// the Qt libraries: the desktop's starter (desktop/starter) reads it too.
namespace kyr {

inline constexpr char RenderPageOption[] = "--render-page";

// True when the command line asks for a rendered page.
inline bool isRenderPageCommand(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], RenderPageOption) == 0)
            return true;
    }
    return false;
}

} // namespace kyr
