/*
 * Picks the display power backend: a test's override, else a fake that keeps and logs a flag on
 * the fake device, else the X11 backend, built on first use and kept for the process.
 */
#include "platform/DisplayPower.h"

#include "platform/FakeLog.h"
#include "platform/Folders.h"

#include <QString>

namespace kyr {

namespace {

class FakeDisplayPower : public DisplayPower
{
public:
    // Unset or any other value gives supported and on, "off" gives supported and off, and
    // "unsupported" makes isOn() report nothing.
    FakeDisplayPower()
    {
        const QString start = qEnvironmentVariable("KYR_FAKE_DISPLAY");
        m_supported = start != QLatin1String("unsupported");
        m_on = start != QLatin1String("off");
    }

    bool supported() override { return m_supported; }

    std::optional<bool> isOn() override
    {
        if (!m_supported)
            return std::nullopt;
        return m_on;
    }

    bool setOn(bool on) override
    {
        if (!m_supported)
            return false;
        m_on = on;
        // Logged on every successful call, even when the state is unchanged.
        fakelog::record(QStringLiteral("display-power"), {on ? QStringLiteral("on") : QStringLiteral("off")});
        return true;
    }

private:
    bool m_supported = true;
    bool m_on = true;
};

DisplayPower *& override()
{
    static DisplayPower *backend = nullptr;
    return backend;
}

} // namespace

DisplayPower &displayPower()
{
    if (override())
        return *override();
    if (usingFakeDevice()) {
        static FakeDisplayPower fake;
        return fake;
    }
    static const std::unique_ptr<DisplayPower> real = makeX11DisplayPower();
    return *real;
}

void setDisplayPowerForTesting(DisplayPower *backend)
{
    override() = backend;
}

} // namespace kyr
