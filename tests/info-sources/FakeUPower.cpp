// A stand-in for UPower's DisplayDevice on whatever bus DBUS_SYSTEM_BUS_ADDRESS names. It reads commands
// from its standard input, one a line: "set PRESENT PERCENT STATE" changes the properties and sends
// PropertiesChanged with what changed; it prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QTextStream>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace {

// Object path that clients read; the same path is used to register the object and as the path of
// every PropertiesChanged signal.
constexpr char DevicePath[] = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr char DeviceInterface[] = "org.freedesktop.UPower.Device";

class Device : public QObject
{
    Q_OBJECT
public:
    // These starting values are what a client sees before any set command: present, 55 percent,
    // state 2.
    bool present = true;
    double percentage = 55;
    uint state = 2; // discharging
};

// Exposes the three properties read-only, reading Device's fields at each query, so a client that
// reads after a set sees the new values.
class DeviceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(bool IsPresent READ isPresent)
    Q_PROPERTY(double Percentage READ percentage)
    Q_PROPERTY(uint State READ state)

public:
    explicit DeviceAdaptor(Device *device) : QDBusAbstractAdaptor(device), m_device(device) {}
    bool isPresent() const { return m_device->present; }
    double percentage() const { return m_device->percentage; }
    uint state() const { return m_device->state; }

private:
    Device *m_device;
};

void change(const QDBusConnection &bus, Device &device, const QStringList &words)
{
    QVariantMap changed;
    // Only the word 1 means present; a missing or different word means absent. Bad numbers parse
    // as 0, so set 0 0 0 reports absent, 0 percent, state 0.
    const bool present = words.value(1) == QLatin1String("1");
    const double percentage = words.value(2).toDouble();
    const uint state = words.value(3).toUInt();
    // Only properties whose value differs go into the signal; a set that repeats the current
    // values still sends a signal, with an empty map.
    if (present != device.present)
        changed.insert(QStringLiteral("IsPresent"), present);
    if (percentage != device.percentage)
        changed.insert(QStringLiteral("Percentage"), percentage);
    if (state != device.state)
        changed.insert(QStringLiteral("State"), state);
    device.present = present;
    device.percentage = percentage;
    device.state = state;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(DevicePath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow the PropertiesChanged signature: interface name, changed values, and an
    // empty list of invalidated names.
    signal << QLatin1String(DeviceInterface) << changed << QStringList();
    bus.send(signal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // systemBus connects to the address in DBUS_SYSTEM_BUS_ADDRESS when that variable is set,
    // which lets a test point this program at its own daemon.
    QDBusConnection bus = QDBusConnection::systemBus();
    Device device;
    // The adaptor is a child of device and is deleted with it.
    new DeviceAdaptor(&device);
    // The object is exported before the name is claimed, so once a client sees the name, the
    // device path already answers. Either failure exits with 1 before ready is printed.
    if (!bus.registerObject(QLatin1String(DevicePath), &device, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.freedesktop.UPower")))
        return 1;
    std::printf("ready\n");
    // When a test runs this program, stdout is a pipe, so the flush is needed for ready to reach
    // the reader at once.
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        const QString line = in.readLine();
        // A null line means end of input, so closing the writing end stops the program.
        if (line.isNull()) {
            app.quit();
            return;
        }
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("set"))
            change(bus, device, words);
        // done follows every line, including lines that are not set commands.
        std::printf("done\n");
        std::fflush(stdout);
    });
    return app.exec();
}

#include "FakeUPower.moc"
