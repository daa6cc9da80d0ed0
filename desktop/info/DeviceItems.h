#pragma once

#include "desktop/info/InfoItem.h"

namespace kyr {

// "#memory": available and total memory in MB.
class MemoryItem : public InfoItem
{
public:
    QStringView word() const override { return u"#memory"; }
    InfoSource source() const override { return InfoSource::Memory; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#inbox": the unread messages.
class InboxItem : public InfoItem
{
public:
    QStringView word() const override { return u"#inbox"; }
    InfoSource source() const override { return InfoSource::Mail; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#battery": the level and a word for the battery's state.
class BatteryItem : public InfoItem
{
public:
    static constexpr qsizetype MaxStatusUnits = 25;

    QStringView word() const override { return u"#battery"; }
    InfoSource source() const override { return InfoSource::Battery; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;

    // The language text for a battery state: charging, no battery, unknown, then by level.
    static int statusText(const BatteryState &state);
};

} // namespace kyr
