#include "platform/InputPanel.h"

#include "platform/Folders.h"

#include <QDBusMessage>
#include <QFile>
#include <QLoggingCategory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcInputPanel, "kyr.inputpanel")

const QString InputDevicesFile = QStringLiteral("/proc/bus/input/devices");
// Escape, 1 to 0, minus, equal, backspace, tab, Q to P, brackets, enter, left control, A, S and D: bits 1 to
// 31 of the lowest word of the key bitmap.
constexpr quint64 TypingKeysMask = 0xfffffffeULL;
// /proc/bus/input/devices is a few kilobytes even on a machine with many devices.
constexpr qint64 MaxDeviceListBytes = 1 << 20;
constexpr int OwnerQueryTimeoutMs = 250;

bool keyBitmapIsKeyboard(const QByteArray &bitmap)
{
    // The bitmap is printed as hexadecimal words, the highest first; the typing keys are in the last one.
    const QList<QByteArray> words = bitmap.simplified().split(' ');
    if (words.isEmpty())
        return false;
    bool ok = false;
    const quint64 lowest = words.last().toULongLong(&ok, 16);
    return ok && (lowest & TypingKeysMask) == TypingKeysMask;
}

} // namespace

DesktopKeyboardPanel::DesktopKeyboardPanel(const QDBusConnection &bus) : m_bus(bus) {}

void DesktopKeyboardPanel::show(QObject *)
{
    if (call("Show"))
        m_shown = true;
}

void DesktopKeyboardPanel::hide()
{
    if (call("Hide"))
        m_shown = false;
}

bool DesktopKeyboardPanel::call(const char *method)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(onboard::Service), QLatin1String(onboard::Path),
                                       QLatin1String(onboard::Interface), QLatin1String(method));
    // The answer is of no use to a field that is being edited now: nothing waits for it.
    message.setAutoStartService(false);
    if (!m_bus.send(message)) {
        qCWarning(lcInputPanel) << "could not ask the desktop's keyboard to" << method;
        return false;
    }
    return true;
}

bool desktopKeyboardRunning(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QLatin1String(onboard::Service);
    // Asked as a field takes the focus: a bus that does not answer at once counts as no service.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, OwnerQueryTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

bool mayUseDesktopKeyboard()
{
    return !usingFakeDevice() || qEnvironmentVariable("KYR_FAKE_ONBOARD") == QLatin1String("1");
}

bool physicalKeyboardPresent()
{
    if (usingFakeDevice())
        return qEnvironmentVariable("KYR_FAKE_KEYBOARD") != QLatin1String("0");
    QFile list(InputDevicesFile);
    if (!list.open(QIODevice::ReadOnly)) {
        // Without the list nothing can be told: a machine that hides it is rarely a touch-only one.
        qCDebug(lcInputPanel) << "cannot read" << InputDevicesFile;
        return true;
    }
    return deviceListHasKeyboard(list.read(MaxDeviceListBytes));
}

bool deviceListHasKeyboard(const QByteArray &deviceList)
{
    static const QByteArray KeyLine("B: KEY=");
    for (const QByteArray &line : deviceList.split('\n')) {
        if (line.startsWith(KeyLine) && keyBitmapIsKeyboard(line.mid(KeyLine.size())))
            return true;
    }
    return false;
}

} // namespace kyr
