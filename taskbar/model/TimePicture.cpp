/*
 * Formats the clock's time and date from picture strings in two passes. pieces splits a picture
 * into runs of one format letter and merged stretches of literal text. render then turns each run
 * into digits or AM/PM text. Between the passes, formatTime can drop the seconds runs together
 * with their separators. formatDate renders with a null time, and formatTime with a null date.
 */
#include "taskbar/model/TimePicture.h"

namespace kyr {

namespace {

// A run longer than four counts as four, so "hhhhh" renders like "hh" and "yyyyy" like "yyyy".
constexpr int MaxRun = 4;

struct Piece
{
    QChar letter; // null: literal text
    int count = 0;
    QString text;
};

bool isPictureLetter(QChar c)
{
    return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't' || c == u'd' || c == u'M' ||
           c == u'y';
}

// Splits a picture into letter runs and literal text.
QList<Piece> pieces(const QString &picture)
{
    QList<Piece> result;
    // Adjacent literal characters and quoted texts merge into one piece. The separator before a
    // seconds run is therefore a single piece that formatTime can remove whole.
    auto literal = [&result](const QString &text) {
        if (!result.isEmpty() && result.last().letter.isNull())
            result.last().text += text;
        else
            result.append({QChar(), 0, text});
    };
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        if (c == u'\'') {
            QString text;
            ++i;
            while (i < picture.size()) {
                // A doubled quote inside quotes gives one literal quote. An unclosed quote takes
                // the rest of the picture as text.
                if (picture.at(i) == u'\'') {
                    if (i + 1 < picture.size() && picture.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += picture.at(i++);
            }
            literal(text);
            continue;
        }
        if (!isPictureLetter(c)) {
            literal(QString(c));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < picture.size() && picture.at(end) == c)
            ++end;
        result.append({c, int(std::min<qsizetype>(end - i, MaxRun)), {}});
        i = end;
    }
    return result;
}

QString number(int value, int count)
{
    // Forms of two or more letters pad with a zero: 5 minutes gives "05" with "mm" and "5" with
    // "m".
    return count >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

QString render(const QList<Piece> &list, QTime time, QDate date, const TimeTexts &texts)
{
    QString out;
    for (const Piece &piece : list) {
        if (piece.letter.isNull()) {
            out += piece.text;
            continue;
        }
        const int n = piece.count;
        switch (piece.letter.unicode()) {
        case u'h': {
            // On the 12-hour clock, hours 0 and 12 both show as 12, and hour 13 shows as 1.
            const int hour = time.hour() % 12;
            out += number(hour == 0 ? 12 : hour, n);
            break;
        }
        case u'H':
            out += number(time.hour(), n);
            break;
        case u'm':
            out += number(time.minute(), n);
            break;
        case u's':
            out += number(time.second(), n);
            break;
        case u't': {
            const QString &ampm = time.hour() < 12 ? texts.am : texts.pm;
            out += n >= 2 ? ampm : ampm.left(1);
            break;
        }
        case u'd':
            out += number(date.day(), n);
            break;
        case u'M':
            out += number(date.month(), n);
            break;
        case u'y':
            // "y" and "yy" give the year modulo 100, always as two digits, so a year ending in 07
            // gives "07". Three or more y give four digits, zero-padded.
            out += n >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                          : number(date.year() % 100, 2);
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

QString formatTime(const QString &picture, QTime time, bool withSeconds, const TimeTexts &texts)
{
    QList<Piece> list = pieces(picture);
    if (!withSeconds) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).letter != u's')
                continue;
            // The separator before the seconds goes with them.
            if (i > 0 && list.at(i - 1).letter.isNull()) {
                list.removeAt(i - 1);
                // i steps back after each removal so that the loop's ++i lands on the piece that
                // moved into the removed place.
                --i;
            }
            list.removeAt(i);
            --i;
        }
    }
    return render(list, time, QDate(), texts);
}

QString formatDate(const QString &picture, QDate date)
{
    return render(pieces(picture), QTime(), date, {});
}

QString clockDatePicture(int dateOrder)
{
    // The slash is quoted as literal text, so "d'/'M" renders the day, a slash and the month,
    // without leading zeros.
    return dateOrder == 1 ? QStringLiteral("M'/'d") : QStringLiteral("d'/'M");
}

} // namespace kyr
