#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace kyr {

// Restarting and switching off the machine.
enum class PowerAction
{
    Reboot,
    PowerOff,
};

enum class PowerResult
{
    Requested, // the request went out (the system may still ask for a password, or say no)
    Refused,   // a test or the fake device runs: nothing was asked of the system
    Failed,    // the system's login manager could not be reached or answered with an error
};

class PowerService
{
public:
    virtual ~PowerService() = default;
    virtual PowerResult request(PowerAction action) = 0;
};

// With the fake device, a fake that records "power" with "reboot" or "poweroff" (platform/FakeLog.h);
// otherwise the login manager (below).
PowerService &powerService();

// Replaces the service in use (nullptr goes back to the default one); the caller keeps ownership.
void setPowerServiceForTesting(PowerService *service);

// The one rule that keeps tests from ever restarting or switching off a machine: power requests are
// refused while KYR_DEVICE=fake is set or KYR_TEST is set to anything. The test harness sets the first;
// scripts that drive the real programs for a test set the second.
bool powerRequestsBlocked();

// How the login manager is called: method ("Reboot" or "PowerOff") with interactive=true on
// org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager over the system bus;
// returns an empty text on success, else the error.
using LoginManagerCall = std::function<QString(const QString &method)>;

// The real service: asks systemd-logind, which lets polkit decide whether the user may. It checks
// powerRequestsBlocked() before every call and then refuses without calling at all. A caller may be given
// in place of the system bus (tests check the refusal with one that must never be reached).
std::unique_ptr<PowerService> makeLoginManagerPowerService(LoginManagerCall call = {});

QString powerActionName(PowerAction action); // "reboot", "poweroff"

} // namespace kyr
