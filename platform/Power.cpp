/*
 * Gives the program a PowerService for restart and power-off. A test override takes precedence;
 * otherwise the fake device gets a recording fake and every other case gets a service that calls
 * the login manager over D-Bus. That service checks powerRequestsBlocked before each request and
 * turns the reply into Requested, Refused or Failed.
 */
#include "platform/Power.h"

#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>

namespace kyr {

Q_LOGGING_CATEGORY(lcPower, "kyr.power")

namespace {

constexpr char LoginService[] = "org.freedesktop.login1";
constexpr char LoginPath[] = "/org/freedesktop/login1";
constexpr char LoginManager[] = "org.freedesktop.login1.Manager";
// polkit may ask the user for a password before it answers.
constexpr int LoginTimeoutMs = 120000;

QString methodFor(PowerAction action)
{
    return action == PowerAction::Reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff");
}

QString callLoginManager(const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(LoginService), QLatin1String(LoginPath), QLatin1String(LoginManager), method);
    message << true; // interactive: polkit may ask
    message.setInteractiveAuthorizationAllowed(true);
    // The call blocks for up to LoginTimeoutMs, two minutes, so that a password prompt can be
    // answered; the calling thread waits all that time.
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, LoginTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return {};
}

class LoginManagerPowerService : public PowerService
{
public:
    explicit LoginManagerPowerService(LoginManagerCall call) : m_call(std::move(call))
    {
        // An empty caller falls back to the system bus call, so makeLoginManagerPowerService()
        // with no argument gives the real service.
        if (!m_call)
            m_call = callLoginManager;
    }

    PowerResult request(PowerAction action) override
    {
        // The block is checked before m_call, so a test caller is never reached while requests are
        // blocked.
        if (powerRequestsBlocked()) {
            qCWarning(lcPower) << "refusing" << powerActionName(action)
                               << "while a test or the fake device runs";
            return PowerResult::Refused;
        }
        const QString error = m_call(methodFor(action));
        if (error.isEmpty())
            return PowerResult::Requested;
        qCWarning(lcPower) << powerActionName(action) << "failed:" << error;
        return PowerResult::Failed;
    }

private:
    LoginManagerCall m_call;
};

class FakePowerService : public PowerService
{
public:
    PowerResult request(PowerAction action) override
    {
        // The fake never asks the system and always reports Requested.
        fakelog::record(QStringLiteral("power"), {powerActionName(action)});
        return PowerResult::Requested;
    }
};

// A function-local static, so the override is ready before its first use and is shared by every
// powerService() call.
PowerService *& override()
{
    static PowerService *service = nullptr;
    return service;
}

} // namespace

PowerService &powerService()
{
    // The override is read on each call, so setting it back to nullptr returns to the default
    // service.
    if (override())
        return *override();
    if (usingFakeDevice()) {
        static FakePowerService fake;
        return fake;
    }
    // The real service is created once, on first use, and lives until the program ends.
    static const std::unique_ptr<PowerService> real = makeLoginManagerPowerService();
    return *real;
}

void setPowerServiceForTesting(PowerService *service)
{
    override() = service;
}

bool powerRequestsBlocked()
{
    return usingFakeDevice() || qEnvironmentVariableIsSet("KYR_TEST");
}

std::unique_ptr<PowerService> makeLoginManagerPowerService(LoginManagerCall call)
{
    return std::make_unique<LoginManagerPowerService>(std::move(call));
}

QString powerActionName(PowerAction action)
{
    return action == PowerAction::Reboot ? QStringLiteral("reboot") : QStringLiteral("poweroff");
}

} // namespace kyr
