#include "platform/DisplayPower.h"

#include "platform/Power.h"
#include "platform/SharedLibrary.h"

#include <QLoggingCategory>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace kyr {

Q_LOGGING_CATEGORY(lcDisplayPower, "kyr.displaypower")

namespace {

// The display power extension's library is loaded when the display's power is first asked about or
// changed, not at the start of every program that can do it.
constinit SharedLibrary g_xext("libXext.so.6");
constinit LibraryFunction<decltype(::DPMSQueryExtension)> DPMSQueryExtension(g_xext, "DPMSQueryExtension");
constinit LibraryFunction<decltype(::DPMSCapable)> DPMSCapable(g_xext, "DPMSCapable");
constinit LibraryFunction<decltype(::DPMSInfo)> DPMSInfo(g_xext, "DPMSInfo");
constinit LibraryFunction<decltype(::DPMSEnable)> DPMSEnable(g_xext, "DPMSEnable");
constinit LibraryFunction<decltype(::DPMSForceLevel)> DPMSForceLevel(g_xext, "DPMSForceLevel");

// A connection of its own to the X server of $DISPLAY, so that this works whatever Qt's platform is.
class X11DisplayPower : public DisplayPower
{
public:
    X11DisplayPower() : m_display(XOpenDisplay(nullptr)) {}

    ~X11DisplayPower() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    X11DisplayPower(const X11DisplayPower &) = delete;
    X11DisplayPower &operator=(const X11DisplayPower &) = delete;

    bool supported() override
    {
        int eventBase = 0;
        int errorBase = 0;
        return m_display && DPMSQueryExtension(m_display, &eventBase, &errorBase) && DPMSCapable(m_display);
    }

    std::optional<bool> isOn() override
    {
        if (!supported())
            return std::nullopt;
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        if (!DPMSInfo(m_display, &level, &enabled))
            return std::nullopt;
        // With DPMS disabled the server keeps the display on whatever the last level says.
        return !enabled || level == DPMSModeOn;
    }

    bool setOn(bool on) override
    {
        if (!supported())
            return false;
        if (!on && powerRequestsBlocked()) {
            qCWarning(lcDisplayPower) << "refusing to switch the display off while a test runs";
            return false;
        }
        // Forcing a level needs DPMS enabled; the server's own time-outs are left as they were.
        if (!DPMSEnable(m_display))
            return false;
        const bool done = DPMSForceLevel(m_display, on ? DPMSModeOn : DPMSModeOff);
        XFlush(m_display);
        return done;
    }

private:
    Display *m_display = nullptr;
};

} // namespace

std::unique_ptr<DisplayPower> makeX11DisplayPower()
{
    return std::make_unique<X11DisplayPower>();
}

} // namespace kyr
