#include "desktop/shell/EventsFeature.h"

#include "common/protocol/DesktopProtocol.h"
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

bool EventsFeature::answers(quint32 code) const
{
    return code == DesktopRegisterEventRunner;
}

qint64 EventsFeature::answer(quint32 code, qint64 argument)
{
    (void)argument;
    if (code == DesktopRegisterEventRunner && m_registration)
        m_registration->registerRunner();
    return 0;
}

void EventsFeature::stop()
{
    if (m_registration)
        m_registration->unregisterRunner();
    m_registration.reset();
}

} // namespace kyr
