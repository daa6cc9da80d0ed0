#include "desktop/info/DeviceItems.h"

#include "common/Format.h"

namespace kyr {

namespace {

constexpr int ChargingText = 55;
constexpr int NoBatteryText = 56;
constexpr int UnknownText = 57;
constexpr int HighText = 58;
constexpr int MediumText = 59;
constexpr int LowText = 60;
constexpr int CriticalText = 61;
constexpr int HighLevel = 75;
constexpr int MediumLevel = 50;
constexpr int LowLevel = 25;

} // namespace

QString MemoryItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    const MemoryState memory = values.memory();
    return formatChecked(picture.value_or(u"%0.2f MB / %0.2f MB"), {memory.availableMb, memory.totalMb});
}

QString InboxItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    const int count = values.unreadMail();
    const QStringView fallback = count == 1 ? u"%d Unread Message" : u"%d Unread Messages";
    return formatChecked(picture.value_or(fallback), {qint64(count)});
}

int BatteryItem::statusText(const BatteryState &state)
{
    switch (state.flag) {
    case BatteryState::Charging:
        return ChargingText;
    case BatteryState::NoBattery:
        return NoBatteryText;
    case BatteryState::Unknown:
        return UnknownText;
    default:
        break;
    }
    if (state.level >= HighLevel)
        return HighText;
    if (state.level >= MediumLevel)
        return MediumText;
    if (state.level >= LowLevel)
        return LowText;
    return CriticalText;
}

QString BatteryItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    const BatteryState state = values.battery();
    const QString status = values.languageText(statusText(state)).left(MaxStatusUnits);
    return formatChecked(picture.value_or(u"%d%% (%s)"), {qint64(state.level), status});
}

} // namespace kyr
