#pragma once

#include <memory>
#include <optional>

namespace kyr {

// Switching the display itself off and on (its power, not a screen saver picture).
class DisplayPower
{
public:
    virtual ~DisplayPower() = default;

    // False when the display cannot be switched (no such extension, as on a virtual X server).
    virtual bool supported() = 0;
    // True when the display is on; nothing when it cannot be told.
    virtual std::optional<bool> isOn() = 0;
    // Switches it; false when that failed or is not supported.
    virtual bool setOn(bool on) = 0;
};

// X11's display power management (DPMS) on $DISPLAY; with the fake device a fake that starts on (off
// when $KYR_FAKE_DISPLAY is "off", unsupported when it is "unsupported") and records "display-power"
// with "on" or "off" (platform/FakeLog.h). The X11 backend never switches the display off while a test
// runs (powerRequestsBlocked(), platform/Power.h).
DisplayPower &displayPower();

// Replaces the backend in use (nullptr goes back to the default one); the caller keeps ownership.
void setDisplayPowerForTesting(DisplayPower *backend);

std::unique_ptr<DisplayPower> makeX11DisplayPower();

} // namespace kyr
