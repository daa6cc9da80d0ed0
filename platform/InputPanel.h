#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>

namespace kyr {

// The input panel: the keyboard on the screen that a text field needs on a machine without keys. A field
// that gets the focus shows it, and it goes again when the focus leaves the text fields.
class InputPanel
{
public:
    virtual ~InputPanel() = default;

    // Shows the panel for field, the widget being edited (a panel that places itself keeps clear of it);
    // field may be null.
    virtual void show(QObject *field) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
};

// The desktop environment's own on-screen keyboard service (onboard's interface on the session bus).
namespace onboard {
inline constexpr char Service[] = "org.onboard.Onboard";
inline constexpr char Path[] = "/org/onboard/Onboard/Keyboard";
inline constexpr char Interface[] = "org.onboard.Onboard.Keyboard";
} // namespace onboard

// The desktop environment's keyboard, told to show and hide over bus; it never waits for an answer.
class DesktopKeyboardPanel : public InputPanel
{
public:
    explicit DesktopKeyboardPanel(const QDBusConnection &bus);

    void show(QObject *field) override;
    void hide() override;
    bool isShown() const override { return m_shown; }

private:
    bool call(const char *method);

    QDBusConnection m_bus;
    bool m_shown = false;
};

// True when a program owns the keyboard service's name on bus.
bool desktopKeyboardRunning(const QDBusConnection &bus);

// Whether this process may talk to the desktop environment's keyboard at all. The fake device never does
// (it must not show a real session's keyboard) unless $KYR_FAKE_ONBOARD is "1", which the tests of that path
// set on their private bus.
bool mayUseDesktopKeyboard();

// Whether a physical keyboard is attached. The fake device answers $KYR_FAKE_KEYBOARD ("0": none; anything
// else, and unset: one is there). Otherwise the kernel's input device list decides.
bool physicalKeyboardPresent();

// The rule on the text of /proc/bus/input/devices: a device is a keyboard when it reports the keys Escape
// to D (codes 1 to 31), the rule udev uses for ID_INPUT_KEYBOARD; power buttons and remote controls do not.
bool deviceListHasKeyboard(const QByteArray &deviceList);

} // namespace kyr
