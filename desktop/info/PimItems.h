#pragma once

#include "desktop/info/InfoItem.h"

namespace kyr {

// "#tasks": open tasks, and overdue ones when there are any.
class TasksItem : public InfoItem
{
public:
    QStringView word() const override { return u"#tasks"; }
    InfoSource source() const override { return InfoSource::Pim; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#appointments": today's appointments.
class AppointmentsItem : public InfoItem
{
public:
    QStringView word() const override { return u"#appointments"; }
    InfoSource source() const override { return InfoSource::Pim; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

} // namespace kyr
