#pragma once

#include <QDateTime>

#include <optional>

namespace kyr {

// OLE automation dates: days since 1899-12-30 00:00 as a double, the fraction being the time of day.
// Before that day the whole part counts backwards while the fraction still counts forwards
// (-1.25 is 1899-12-29 06:00).

// Local date and time to an OLE date (milliseconds rounded).
double toOleDate(const QDateTime &dateTime);

// An OLE date to a local date and time; nothing for values outside the years 100 to 9999 or NaN.
std::optional<QDateTime> fromOleDate(double oleDate);

// Whole days only.
double toOleDate(QDate date);

} // namespace kyr
