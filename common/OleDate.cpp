#include "common/OleDate.h"

#include <cmath>

namespace kyr {

namespace {

const QDate OleEpoch(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;
// 0100-01-01 and 9999-12-31 as OLE dates: the range the automation date type allows.
constexpr double MinOleDate = -657434.0;
constexpr double MaxOleDate = 2958465.999999;

} // namespace

double toOleDate(QDate date)
{
    return double(OleEpoch.daysTo(date));
}

double toOleDate(const QDateTime &dateTime)
{
    const double days = toOleDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / MsPerDay;
    // Before the epoch the fraction moves away from zero too.
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<QDateTime> fromOleDate(double oleDate)
{
    if (std::isnan(oleDate) || oleDate < MinOleDate || oleDate > MaxOleDate)
        return std::nullopt;
    const double whole = std::trunc(oleDate);
    const double fraction = std::fabs(oleDate - whole);
    qint64 ms = std::llround(fraction * MsPerDay);
    qint64 days = qint64(whole);
    if (ms >= qint64(MsPerDay)) {
        ms -= qint64(MsPerDay);
        ++days; // the fraction always counts forwards
    }
    return QDateTime(OleEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace kyr
