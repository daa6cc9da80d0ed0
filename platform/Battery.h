#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

namespace kyr {

// The battery as the desktop's battery items show it: a flag and a level in percent.
struct BatteryState
{
    static constexpr int Discharging = 0;
    static constexpr int Charging = 8;
    static constexpr int NoBattery = 128;
    static constexpr int Unknown = 255;
    static constexpr int FullLevel = 100;

    int flag = NoBattery;
    int level = FullLevel; // 0 to 100

    // The flag and the level are compared as a pair: a charger plugged in at an unchanged level is a change.
    friend bool operator==(const BatteryState &, const BatteryState &) = default;
};

// Where the battery state comes from. changed() is emitted when the source noticed a change by itself;
// a source that cannot notice changes says so with needsPolling(), and its state is read again on demand.
class BatterySource : public QObject
{
    Q_OBJECT

public:
    virtual BatteryState state() = 0;
    virtual bool needsPolling() const { return false; }

signals:
    void changed();
};

// UPower's DisplayDevice on the given bus (IsPresent, Percentage, State), following its PropertiesChanged
// signal. Nothing when UPower does not answer.
std::unique_ptr<BatterySource> makeUPowerBattery(const QDBusConnection &bus);

// The first battery of a power-supply folder (/sys/class/power_supply): "type" Battery, "capacity",
// "status". No battery folder gives NoBattery; an unreadable capacity gives Unknown.
BatteryState readPowerSupplyFolder(const QString &folder);
std::unique_ptr<BatterySource> makePowerSupplyBattery(const QString &folder);

// A battery that holds what a test sets. Its start value is $KYR_FAKE_BATTERY, "level flag" (for example
// "80 8"), else no battery.
class FakeBattery : public BatterySource
{
    Q_OBJECT

public:
    FakeBattery();
    BatteryState state() override { return m_state; }
    void set(BatteryState state);

private:
    BatteryState m_state;
};

// The battery this process reads: the fake with the fake device, else UPower on the system bus, else the
// kernel's power-supply folder.
std::unique_ptr<BatterySource> makeBatterySource();

} // namespace kyr
