#pragma once

#include "desktop/shell/DesktopFeature.h"
#include "events/DesktopEvents.h"

#include <optional>

namespace kyr {

// The event actions: the start-up actions at the desktop's start (not after a theme switch), the runner
// registered for the events that have actions while the desktop runs, registered again on request (code
// 40035, sent by the event editor after a change).
class EventsFeature : public DesktopFeature
{
public:
    void start(Desktop &desktop, bool startupEvents) override;
    void registerAgain() override;
    void stop() override;

private:
    std::optional<events::EventRunnerRegistration> m_registration;
};

} // namespace kyr
