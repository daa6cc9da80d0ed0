#pragma once

#include "desktop/shell/DesktopFeature.h"
#include "events/DesktopEvents.h"

#include <QObject>

#include <optional>

namespace kyr {

// The event actions: the start-up actions at the desktop's start (not after a theme switch), the runner
// registered for the events that have actions while the desktop runs, registered again on request (code
// 40035, sent by the event editor after a change). Both wait until the desktop's first frame is on the
// screen: nothing of them shows in it.
class EventsFeature : public QObject, public DesktopFeature
{
    Q_OBJECT

public:
    void start(Desktop &desktop, bool startupEvents) override;
    void registerAgain() override;
    void stop() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startNow();

    Desktop *m_desktop = nullptr;
    bool m_startupEvents = false;
    bool m_waiting = false; // for the first frame
    std::optional<events::EventRunnerRegistration> m_registration;
};

} // namespace kyr
