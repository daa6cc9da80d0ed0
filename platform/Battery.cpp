/*
 * Provides the battery state from one of three sources chosen by makeBatterySource: a fake one on
 * the fake device, UPower's display device over the system bus, or else the kernel's power_supply
 * files. The UPower source reads all device properties once, then keeps them current from
 * PropertiesChanged signals and emits changed only when the mapped state differs. The kernel
 * source reads its files anew at each state() call and asks to be polled when a battery existed at
 * construction. clampLevel rounds and clamps the percentages of every source.
 */
#include "platform/Battery.h"

#include "platform/Folders.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kyr {

Q_LOGGING_CATEGORY(lcBattery, "kyr.battery")

namespace {

constexpr char UPowerService[] = "org.freedesktop.UPower";
constexpr char DisplayDevicePath[] = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr char DeviceInterface[] = "org.freedesktop.UPower.Device";
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr int UPowerTimeoutMs = 1000;
constexpr char PowerSupplyFolder[] = "/sys/class/power_supply";

// UPower's device states.
constexpr uint UPowerCharging = 1;
constexpr uint UPowerPendingCharge = 5;

// A NaN or infinite percentage reads as full. Other values are clamped to 0 through FullLevel, and
// lround rounds halves away from zero, so 42.5 becomes 43.
int clampLevel(double percent)
{
    if (!std::isfinite(percent))
        return BatteryState::FullLevel;
    return int(std::lround(std::clamp(percent, 0.0, double(BatteryState::FullLevel))));
}

class UPowerBattery : public BatterySource
{
    Q_OBJECT

public:
    explicit UPowerBattery(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Blocks for at most UPowerTimeoutMs waiting for GetAll. It returns false when UPower does not
    // answer, so makeUPowerBattery falls back to another source.
    bool start()
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QLatin1String(UPowerService), QLatin1String(DisplayDevicePath),
                                           QLatin1String(PropertiesInterface), QStringLiteral("GetAll"));
        call << QLatin1String(DeviceInterface);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, UPowerTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        merge(qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
        return m_bus.connect(QLatin1String(UPowerService), QLatin1String(DisplayDevicePath),
                             QLatin1String(PropertiesInterface), QStringLiteral("PropertiesChanged"), this,
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

    BatteryState state() override
    {
        if (!m_present)
            return {};
        // Only the charging and pending-charge states count as charging; every other UPower state,
        // fully charged included, maps to Discharging.
        const int flag = m_state == UPowerCharging || m_state == UPowerPendingCharge
                             ? BatteryState::Charging
                             : BatteryState::Discharging;
        return {flag, clampLevel(m_percent)};
    }

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface != QLatin1String(DeviceInterface))
            return;
        const BatteryState before = state();
        merge(changed);
        // changed here names the parameter, so this-> is needed to reach the signal. Because
        // mapped states are compared, a percentage change that rounds to the same level emits
        // nothing.
        if (state() != before)
            emit this->changed();
    }

private:
    // PropertiesChanged carries only the properties that changed, so keys absent from values keep
    // their previous value.
    void merge(const QVariantMap &values)
    {
        if (values.contains(QStringLiteral("IsPresent")))
            m_present = values.value(QStringLiteral("IsPresent")).toBool();
        if (values.contains(QStringLiteral("Percentage")))
            m_percent = values.value(QStringLiteral("Percentage")).toDouble();
        if (values.contains(QStringLiteral("State")))
            m_state = values.value(QStringLiteral("State")).toUInt();
    }

    QDBusConnection m_bus;
    bool m_present = false;
    double m_percent = 0;
    uint m_state = 0;
};

QByteArray readSmallFile(const QString &path)
{
    // These kernel attributes are short text. Trimming drops the trailing line feed before the
    // comparisons.
    constexpr qint64 MaxBytes = 64;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(MaxBytes).trimmed();
}

class PowerSupplyBattery : public BatterySource
{
public:
    explicit PowerSupplyBattery(QString folder)
        : m_folder(std::move(folder)),
          m_hasBattery(readPowerSupplyFolder(m_folder).flag != BatteryState::NoBattery)
    {}
    BatteryState state() override { return readPowerSupplyFolder(m_folder); }
    // The kernel's files give no change notice; a machine without a battery has nothing to look at.
    bool needsPolling() const override { return m_hasBattery; }

private:
    QString m_folder;
    bool m_hasBattery;
};

} // namespace

std::unique_ptr<BatterySource> makeUPowerBattery(const QDBusConnection &bus)
{
    // Without a connected system bus there is nothing to ask.
    if (!bus.isConnected())
        return nullptr;
    auto battery = std::make_unique<UPowerBattery>(bus);
    if (!battery->start())
        return nullptr;
    return battery;
}

BatteryState readPowerSupplyFolder(const QString &folder)
{
    const QDir dir(folder);
    // Supplies are visited in name order, and the first present battery decides the state; any
    // further batteries are ignored.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString supply = dir.filePath(name) + u'/';
        if (readSmallFile(supply + QStringLiteral("type")) != "Battery")
            continue;
        // A missing present file reads as empty rather than "0", so such a battery counts as
        // present.
        if (readSmallFile(supply + QStringLiteral("present")) == "0")
            continue;
        bool ok = false;
        const int capacity = readSmallFile(supply + QStringLiteral("capacity")).toInt(&ok);
        // A battery whose capacity cannot be read reports Unknown at full level rather than a
        // guessed percentage.
        if (!ok)
            return {BatteryState::Unknown, BatteryState::FullLevel};
        const QByteArray status = readSmallFile(supply + QStringLiteral("status"));
        // Any status but "Charging", such as "Full" or "Not charging", counts as Discharging.
        const int flag = status == "Charging" ? BatteryState::Charging : BatteryState::Discharging;
        return {flag, clampLevel(capacity)};
    }
    return {};
}

std::unique_ptr<BatterySource> makePowerSupplyBattery(const QString &folder)
{
    return std::make_unique<PowerSupplyBattery>(folder);
}

FakeBattery::FakeBattery()
{
    // Expects "level flag": "42 1" gives flag 1 at level 42, and "42" alone gives Discharging.
    // Without a readable level, the state stays as the member was initialised.
    const QList<QByteArray> parts = qgetenv("KYR_FAKE_BATTERY").simplified().split(' ');
    bool levelOk = false, flagOk = false;
    const int level = parts.value(0).toInt(&levelOk);
    const int flag = parts.value(1).toInt(&flagOk);
    if (levelOk)
        m_state = {flagOk ? flag : BatteryState::Discharging, clampLevel(level)};
}

void FakeBattery::set(BatteryState state)
{
    // Emits only when the new state differs from the old one.
    if (std::exchange(m_state, state) != state)
        emit changed();
}

std::unique_ptr<BatterySource> makeBatterySource()
{
    if (usingFakeDevice())
        return std::make_unique<FakeBattery>();
    // UPower comes first because it signals changes; the kernel files are read only when UPower is
    // not available.
    if (auto upower = makeUPowerBattery(QDBusConnection::systemBus()))
        return upower;
    qCInfo(lcBattery, "UPower does not answer: reading %s", PowerSupplyFolder);
    return makePowerSupplyBattery(QLatin1String(PowerSupplyFolder));
}

} // namespace kyr

#include "Battery.moc"
