#include "common/protocol/DesktopProtocol.h"
#include "desktop/info/InfoFeature.h"
#include "desktop/shell/DesktopFeature.h"
#include "desktop/shell/EventsFeature.h"
#include "desktop/shell/PimFeature.h"
#include "desktop/shell/PluginsFeature.h"

namespace kyr {

// Every feature the desktop program hosts, in the order the desktop calls them.
DesktopFeatures makeDesktopFeatures()
{
    DesktopFeatures features;
    auto pim = std::make_unique<PimFeature>();
    PimFeature &pimFeature = *pim;
    features.push_back(std::move(pim));
    // The tasks and appointment items show the counts of the panels' queries, loading them when needed.
    features.push_back(std::make_unique<InfoFeature>([&pimFeature](quint32 code) {
        pimFeature.panelReady(code == DesktopGetAppointmentCount ? Panel::Calendar : Panel::Tasks);
        return pimFeature.count(code);
    }));
    features.push_back(std::make_unique<EventsFeature>());
    features.push_back(std::make_unique<PluginsFeature>());
    return features;
}

} // namespace kyr
