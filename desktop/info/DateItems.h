#pragma once

#include "desktop/info/InfoItem.h"

namespace kyr {

// "#owner": the owner's name.
class OwnerItem : public InfoItem
{
public:
    QStringView word() const override { return u"#owner"; }
    bool wholeWord() const override { return true; }
    InfoSource source() const override { return InfoSource::Fixed; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#date": today with a date picture ("dddd',' MMMM d" or "dddd',' d MMMM" by the date order).
class DateItem : public InfoItem
{
public:
    QStringView word() const override { return u"#date"; }
    InfoSource source() const override { return InfoSource::Day; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#current date": today in full, the day or the month first by the date order; takes no picture.
class CurrentDateItem : public InfoItem
{
public:
    QStringView word() const override { return u"#current date"; }
    InfoSource source() const override { return InfoSource::Day; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

// "#virtual page": the current page number.
class PageItem : public InfoItem
{
public:
    QStringView word() const override { return u"#virtual page"; }
    bool wholeWord() const override { return true; }
    InfoSource source() const override { return InfoSource::Page; }
    QString text(InfoValues &values, std::optional<QStringView> picture) const override;
};

} // namespace kyr
