#include "platform/Keys.h"

#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/SharedLibrary.h"

#include <QLoggingCategory>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <memory>

namespace kyr {

Q_LOGGING_CATEGORY(lcKeys, "kyr.keys")

namespace {

constexpr int KeyCount = 6;
constexpr int BitsPerByte = 8;

// The XTest library is loaded when synthetic keys are first wanted, not at the start of every program that
// could send them.
constinit SharedLibrary g_xtest("libXtst.so.6");
constinit LibraryFunction<decltype(::XTestQueryExtension)> XTestQueryExtension(g_xtest,
                                                                               "XTestQueryExtension");
constinit LibraryFunction<decltype(::XTestFakeKeyEvent)> XTestFakeKeyEvent(g_xtest, "XTestFakeKeyEvent");

KeySym keySymOf(Key key)
{
    switch (key) {
    case Key::Control:
        return XK_Control_L;
    case Key::Shift:
        return XK_Shift_L;
    case Key::Alt:
        return XK_Alt_L;
    case Key::X:
        return XK_x;
    case Key::C:
        return XK_c;
    case Key::V:
        return XK_v;
    }
    return NoSymbol;
}

class FakeKeyService : public KeyService
{
public:
    explicit FakeKeyService(bool recording = true) : m_recording(recording) {}
    bool press(Key key) override { return change(key, true, "key-down"); }
    bool release(Key key) override { return change(key, false, "key-up"); }
    bool isDown(Key key) override { return m_down[size_t(key)]; }

private:
    bool change(Key key, bool down, const char *kind)
    {
        if (!m_recording)
            return false;
        m_down[size_t(key)] = down;
        fakelog::record(QString::fromLatin1(kind), {keyName(key)});
        return true;
    }
    bool m_recording;
    std::array<bool, KeyCount> m_down{};
};

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

class XTestKeyService : public KeyService
{
public:
    explicit XTestKeyService(Display *display) : m_display(display) {}

    bool press(Key key) override { return send(key, True); }
    bool release(Key key) override { return send(key, False); }
    bool isDown(Key key) override
    {
        const KeyCode code = XKeysymToKeycode(m_display.get(), keySymOf(key));
        if (code == 0)
            return false;
        char keys[32] = {};
        XQueryKeymap(m_display.get(), keys);
        return (keys[code / BitsPerByte] >> (code % BitsPerByte)) & 1;
    }

private:
    bool send(Key key, Bool down)
    {
        const KeyCode code = XKeysymToKeycode(m_display.get(), keySymOf(key));
        if (code == 0)
            return false;
        const bool sent = XTestFakeKeyEvent(m_display.get(), code, down, CurrentTime) != 0;
        XSync(m_display.get(), False);
        return sent;
    }

    std::unique_ptr<Display, DisplayCloser> m_display;
};

KeyService *g_testService = nullptr;

} // namespace

std::unique_ptr<KeyService> makeXTestKeyService(const QString &name)
{
    const QByteArray bytes = name.toLocal8Bit();
    Display *display = XOpenDisplay(bytes.isEmpty() ? nullptr : bytes.constData());
    if (!display)
        return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XTestKeyService>(display);
}

QString keyName(Key key)
{
    static const char *const names[KeyCount] = {"control", "shift", "alt", "x", "c", "v"};
    return QString::fromLatin1(names[int(key)]);
}

KeyService &keyService()
{
    if (g_testService)
        return *g_testService;
    if (usingFakeDevice()) {
        static FakeKeyService fake;
        return fake;
    }
    static std::unique_ptr<KeyService> real = makeXTestKeyService();
    if (!real) {
        qCWarning(lcKeys) << "no X display with XTest: no synthetic keys";
        static FakeKeyService none(false);
        return none;
    }
    return *real;
}

void setKeyServiceForTesting(KeyService *service)
{
    g_testService = service;
}

} // namespace kyr
