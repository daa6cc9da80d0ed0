#include "desktop/info/DateItems.h"

namespace kyr {

namespace {

constexpr int MonthFirst = 1;

QString dateText(InfoValues &values, QStringView picture)
{
    // Qt's date pictures are the same letters ("dddd", "MMMM", "yyyy", quoted text) and read no values
    // beyond the date, whatever the picture holds.
    return values.locale().toString(values.today(), picture.toString());
}

} // namespace

QString OwnerItem::text(InfoValues &values, std::optional<QStringView>) const
{
    return values.ownerName();
}

QString DateItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    if (picture)
        return dateText(values, *picture);
    return dateText(values, values.dateOrder() == MonthFirst ? u"dddd',' MMMM d" : u"dddd',' d MMMM");
}

QString CurrentDateItem::text(InfoValues &values, std::optional<QStringView>) const
{
    return dateText(values, values.dateOrder() == MonthFirst ? u"MMMM dd', 'yyyy" : u"dd MMMM', 'yyyy");
}

QString PageItem::text(InfoValues &values, std::optional<QStringView>) const
{
    return QString::number(values.currentPage());
}

} // namespace kyr
