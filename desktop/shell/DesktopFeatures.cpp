#include "desktop/shell/DesktopFeature.h"

namespace kyr {

// Every feature the desktop program hosts, in the order the desktop calls them.
DesktopFeatures makeDesktopFeatures()
{
    DesktopFeatures features;
    return features;
}

} // namespace kyr
