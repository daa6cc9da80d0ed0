#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace kyr {

// The clock's text from a time or date picture, with the letters the shell's pictures have always used:
//  h, hh   hour 1-12 (hh with a leading zero)     H, HH   hour 0-23
//  m, mm   minute                                  s, ss   second (left out with the seconds, below)
//  t, tt   the first letter of the AM/PM text, or all of it
//  d, dd   day of the month                        M, MM   month
//  yy, yyyy the year in two or four digits
//  'text'  literal text ('' inside is a quote)
// Any other character is copied as it is. Longer runs of a letter count as the longest form it has.
struct TimeTexts
{
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
};

// The time; without seconds the seconds and the separator before them are left out ("h:mm:ss tt" gives
// "9:05 AM").
QString formatTime(const QString &picture, QTime time, bool withSeconds = false, const TimeTexts &texts = {});
QString formatDate(const QString &picture, QDate date);

// The clock's date picture: month before day when dateOrder is 1, else day before month.
QString clockDatePicture(int dateOrder);

} // namespace kyr
