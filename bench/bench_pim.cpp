// kyr-bench-pim: what the calendar panel's query costs on a large store (5,000 events, 200 of them
// recurring, spread over years), as a ratio to reading and parsing the store file once, measured in the
// same run. Prints the figures and the goal; run it by hand.
#include "pim/IcsReader.h"
#include "pim/PimService.h"
#include "pim/Queries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace kyr;
using namespace kyr::pim;

namespace {

constexpr int Events = 5000;
constexpr int Recurring = 200;
constexpr int Rounds = 15;
constexpr double Goal = 20.0;
const QDateTime Now(QDate(2026, 3, 11), QTime(9, 30));

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

double medianNs(int rounds, const std::function<void()> &step)
{
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

QByteArray stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
}

// Single events spread over 2022 to 2029; recurring ones since 2020, daily, weekly and monthly, some
// with exceptions, in a named zone.
QByteArray store()
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KYR//Bench//EN\r\n";
    const QDateTime first(QDate(2022, 1, 1), QTime(8, 0));
    for (int i = 0; i < Events; ++i) {
        const bool recurring = i % (Events / Recurring) == 0;
        ics +=
            "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20260101T000000Z\r\n";
        if (recurring) {
            const QDateTime start = QDateTime(QDate(2020, 1, 1), QTime(7 + i % 10, 0)).addDays(i % 30);
            ics += "DTSTART;TZID=Europe/Berlin:" + stamp(start) +
                   "\r\nDTEND;TZID=Europe/Berlin:" + stamp(start.addSecs(1800)) + "\r\n";
            static const char *const rules[] = {"FREQ=DAILY", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=MONTHLY"};
            ics += QByteArray("RRULE:") + rules[i % 3] + "\r\n";
            ics += "EXDATE;TZID=Europe/Berlin:" + stamp(start.addDays(7)) + "\r\n";
        } else {
            const QDateTime start = first.addSecs(qint64(i) * 3600 * 13);
            ics += "DTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(start.addSecs(3600)) + "\r\n";
        }
        ics += "SUMMARY:Event " + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 50) +
               "\r\nCATEGORIES:Work\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    return ics;
}

QueryOptions panelQuery(int days)
{
    QueryOptions options;
    options.days = days;
    options.now = Now;
    return options;
}

void line(const QString &what, double ns, double baselineNs, bool withGoal)
{
    const double ratio = ns / baselineNs;
    out() << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0) << QString::number(ns / 1e6, 'f', 2)
          << " ms  " << QString::number(ratio, 'f', 2) << "x reading the file";
    if (withGoal)
        out() << "  (goal: under " << Goal << "x" << (ratio < Goal ? ")" : ", not met)");
    out() << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    const QString dataRoot = root.path() + QLatin1Char('/');
    QDir().mkpath(dataRoot + QStringLiteral("User/PIM"));
    const QString path = dataRoot + QStringLiteral("User/PIM/calendar.ics");
    QFile file(path);
    const QByteArray bytes = store();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the store");
    file.close();

    // The baseline: the store file read from disk and parsed once.
    const double readNs = medianNs(Rounds, [&] {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly) || !IcsCalendar::parse(in.readAll(), path).isValid())
            qFatal("cannot read the store");
    });

    size_t shown = 0;
    const auto query = [&](PimService &service, int days) {
        const auto result = service.appointments(panelQuery(days));
        if (!result)
            qFatal("the query failed");
        shown = result->rows.size();
    };
    // A fresh start of the library: the file is read, parsed and expanded.
    const double coldNs = medianNs(Rounds, [&] {
        PimService service(dataRoot);
        query(service, 7);
    });
    // The periodic refresh: the file has not changed, so only the expansion and the rows remain.
    PimService service(dataRoot);
    query(service, 7);
    const double warmNs = medianNs(Rounds, [&] { query(service, 7); });
    const double warmMonthNs = medianNs(Rounds, [&] { query(service, 28); });

    out() << "store: " << Events << " events, " << Recurring << " recurring, " << bytes.size() / 1024
          << " KiB; rows shown: " << shown << "\n";
    out() << qSetFieldWidth(44) << Qt::left << "read and parse the file once" << qSetFieldWidth(0)
          << QString::number(readNs / 1e6, 'f', 2) << " ms  (baseline)\n";
    line(QStringLiteral("appointments query, 7 days, first call"), coldNs, readNs, true);
    line(QStringLiteral("appointments query, 7 days, file unchanged"), warmNs, readNs, true);
    line(QStringLiteral("appointments query, 28 days, file unchanged"), warmMonthNs, readNs, false);
    return 0;
}
