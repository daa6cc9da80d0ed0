#include "desktop/shell/EventsFeature.h"

#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopTargets.h"
#include "events/EventRunner.h"

namespace kyr {

void EventsFeature::start(Desktop &desktop, bool startupEvents)
{
    if (startupEvents && desktop.targets()) {
        DesktopTargets *targets = desktop.targets();
        events::runStartupEvents(desktop.dataRoot(),
                                 [targets](const QString &path) { return targets->opener().openPath(path); });
    }
    m_registration.emplace(desktop.dataRoot());
    m_registration->registerRunner();
}

void EventsFeature::registerAgain()
{
    if (m_registration)
        m_registration->registerRunner();
}

void EventsFeature::stop()
{
    if (m_registration)
        m_registration->unregisterRunner();
    m_registration.reset();
}

} // namespace kyr
