#include "desktop/shell/DesktopFeature.h"
#include "desktop/shell/EventsFeature.h"
#include "desktop/shell/PimFeature.h"
#include "desktop/shell/PluginsFeature.h"

namespace kyr {

// Every feature the desktop program hosts, in the order the desktop calls them.
DesktopFeatures makeDesktopFeatures()
{
    DesktopFeatures features;
    features.push_back(std::make_unique<PimFeature>());
    features.push_back(std::make_unique<EventsFeature>());
    features.push_back(std::make_unique<PluginsFeature>());
    return features;
}

} // namespace kyr
