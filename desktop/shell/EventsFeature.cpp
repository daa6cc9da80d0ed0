#include "desktop/shell/EventsFeature.h"

#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "events/EventRunner.h"

#include <QEvent>
#include <QTimer>

namespace kyr {

void EventsFeature::start(Desktop &desktop, bool startupEvents)
{
    m_desktop = &desktop;
    m_startupEvents = startupEvents;
    DesktopWindow *window = desktop.window();
    // Without a window shown there is no frame to wait for.
    if (!window || !window->isVisible()) {
        startNow();
        return;
    }
    m_waiting = true;
    window->installEventFilter(this);
}

bool EventsFeature::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_waiting) {
        watched->removeEventFilter(this);
        // Right after the paint, once the frame has gone to the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_waiting)
                startNow();
        });
    }
    return QObject::eventFilter(watched, event);
}

void EventsFeature::startNow()
{
    m_waiting = false;
    Desktop &desktop = *m_desktop;
    if (m_startupEvents && desktop.targets()) {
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
    // A start still waiting for the first frame does not come any more.
    if (m_waiting && m_desktop && m_desktop->window())
        m_desktop->window()->removeEventFilter(this);
    m_waiting = false;
    if (m_registration)
        m_registration->unregisterRunner();
    m_registration.reset();
}

} // namespace kyr
