// The tasks and appointments rows read from iCalendar fixtures: recurrences with exceptions, all-day and
// multi-day items, time zones, private, completed and categorised items, against the exact lines.
#include "pim/PimService.h"
#include "pim/Queries.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>

using namespace kyr;
using namespace kyr::pim;

namespace {

// Wednesday 11 March 2026, 09:30 local time (the tests run in Europe/Berlin).
const QDateTime Now(QDate(2026, 3, 11), QTime(9, 30));

QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sensitivity -1 and no category are the defaults here. The time format is fixed to "HH:mm" so the
// expected lines do not depend on the locale.
QueryOptions options(int days, int sensitivity = -1, std::optional<QString> category = std::nullopt)
{
    QueryOptions o;
    o.days = days;
    o.sensitivity = sensitivity;
    o.category = std::move(category);
    o.now = Now;
    o.timePicture = QStringLiteral("HH:mm");
    return o;
}

QStringList texts(const std::vector<PimService::IdRow> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list.append(row.text);
    return list;
}

// A 40-character subject on a task with both dates. The line is cut to leave room for the due
// date.
const QString LongTask = QStringLiteral("^[3/10] A subject of forty characters... [12/31] ");

} // namespace

class TestPimQueries : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"),
                                   fixture(QStringLiteral("calendar.ics"))));
        QVERIFY(
            m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), fixture(QStringLiteral("tasks.ics"))));
    }

    void appointments_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("sensitivity");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("rows");
        // todayCount -1 means that row's count is not checked.
        QTest::addColumn<int>("todayCount");

        const QString dentist = QStringLiteral("311:00-12:00\nDentist (Main Street 5)");
        const QString lunch = QStringLiteral("312:30-13:30\nLunch");
        const QString conference = QStringLiteral("214:00-12:00 [3/13]\nConference");
        const QString secret = QStringLiteral("315:00-16:00\nSecret");
        const QString holiday = QStringLiteral("1Thu 3/12 - All Day\nHoliday");
        const QString away = QStringLiteral("4 Fri 3/13 - All Day\nAway (Home office)");
        const QString moved = QStringLiteral("3Fri 3/13 - 10:00-10:30\nStandup (moved)");
        // The stand-up of today is over (not shown, but counted); the one of the 12th is excluded and the
        // one of the 13th replaced; the extra date of the 14th lies beyond the window.
        QTest::newRow("three days") << 3 << -1 << QString()
                                    << QStringList{dentist, lunch, conference, secret, holiday, away, moved}
                                    << 5;
        // Hiding the private "Secret" drops it from the rows, and todayCount goes from 5 to 4, so
        // the private item is counted only when shown.
        QTest::newRow("private hidden")
            << 3 << 0 << QString() << QStringList{dentist, lunch, conference, holiday, away, moved} << 4;
        // Days 0 and 1 give the same list: today only.
        QTest::newRow("days 0 is today") << 0 << -1 << QString() << QStringList{dentist, lunch, secret} << 4;
        QTest::newRow("days 1 is today") << 1 << -1 << QString() << QStringList{dentist, lunch, secret} << 4;
        // A category must match a whole name. "Food" and the name with quotes both find lunch,
        // while "Foo" finds nothing.
        QTest::newRow("category") << 3 << -1 << QStringLiteral("Food") << QStringList{lunch} << -1;
        QTest::newRow("category with quotes")
            << 3 << -1 << QStringLiteral("Say \"hi\"") << QStringList{lunch} << -1;
        // The message number is days minus one: days 3 gives "next 2 days".
        QTest::newRow("part of a category")
            << 3 << -1 << QStringLiteral("Foo")
            << QStringList{QStringLiteral("No appointments for the next 2 days")} << -1;
        // Text shaped like a query is matched as a plain name and finds nothing.
        QTest::newRow("query-like category")
            << 3 << -1 << QStringLiteral("\" or [Sensitivity] = 2 or \"")
            << QStringList{QStringLiteral("No appointments for the next 2 days")} << -1;
    }

    void appointments()
    {
        QFETCH(int, days);
        QFETCH(int, sensitivity);
        QFETCH(QString, category);
        QFETCH(QStringList, rows);
        QFETCH(int, todayCount);
        PimService service(m_root->path());
        const auto result = service.appointments(
            options(days, sensitivity, category.isEmpty() ? std::nullopt : std::optional<QString>(category)));
        QVERIFY(result);
        QCOMPARE(texts(result->rows), rows);
        if (todayCount >= 0)
            QCOMPARE(result->todayCount, todayCount);
        if (rows.size() > 1) {
            // With real rows, the first has an item id. The refresh is the dentist's end at 12:00,
            // the earliest end among the shown items.
            QCOMPARE_GE(result->rows.front().id, 0);
            // The dentist ends first.
            QCOMPARE(result->nextRefresh, QDateTime(QDate(2026, 3, 11), QTime(12, 0)));
        } else if (category == QStringLiteral("Foo")) {
            // With "Foo", the single message row has id -1.
            QCOMPARE(result->rows.front().id, -1);
        }
    }

    // The series start years before Now. The checks are that weekly, monthly and yearly rules land
    // in the window, that COUNT and UNTIL stop them, and that UTC starts are shown in local time.
    void seriesThatBeganYearsAgo()
    {
        const QByteArray series =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
            "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20200106T090000\r\nDTEND:20200106T100000\r\n"
            "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20200112T100000Z\r\nDURATION:PT1H\r\n"
            "RRULE:FREQ=MONTHLY\r\nSUMMARY:Monthly\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20260315T080000\r\nDTEND:20260315T083000\r\n"
            "RRULE:FREQ=DAILY;COUNT=2\r\nSUMMARY:Counted\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:old\r\nDTSTART:20200101T080000\r\nDTEND:20200101T083000\r\n"
            "RRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Long over\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20200101T080000\r\nDTEND:20200101T083000\r\n"
            "RRULE:FREQ=DAILY;UNTIL=20260310T000000\r\nSUMMARY:Ended\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20000314\r\nDTEND;VALUE=DATE:20000315\r\n"
            "RRULE:FREQ=YEARLY\r\nSUMMARY:Birthday\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"), series));
        PimService service(m_root->path());
        const auto result = service.appointments(options(7));
        QVERIFY(result);
        // Weekly at 09:00 today is still running at 09:30, so it is listed. Monthly begins at
        // 10:00Z on the 12th, shown as 11:00 local. Counted yields exactly the 15th and 16th.
        // "Long over" and "Ended" yield nothing.
        QCOMPARE(texts(result->rows), (QStringList{
                                          QStringLiteral("309:00-10:00\nWeekly"),
                                          QStringLiteral("3Thu 3/12 - 11:00-12:00\nMonthly"),
                                          QStringLiteral("3Fri 3/13 - 09:00-10:00\nWeekly"),
                                          QStringLiteral("3Sat 3/14 - All Day\nBirthday"),
                                          QStringLiteral("3Sun 3/15 - 08:00-08:30\nCounted"),
                                          QStringLiteral("3Mon 3/16 - 08:00-08:30\nCounted"),
                                          QStringLiteral("3Mon 3/16 - 09:00-10:00\nWeekly"),
                                      }));
    }

    void capacityLimitsRowsAndCount()
    {
        PimService service(m_root->path());
        QueryOptions o = options(3);
        // Only two rows fit, so counting stops early as well.
        o.capacity = 2;
        const auto result = service.appointments(o);
        QVERIFY(result);
        QCOMPARE(result->rows.size(), size_t(2));
        // The count reaches 3, not the 5 of the uncapped query, because items after the full rows
        // are not visited.
        QCOMPARE(result->todayCount, 3); // the stand-up, the dentist and lunch; later items not met
    }

    void nothingToShowRefreshesLater_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDateTime>("refresh");
        // Days 0 and -1 both give the message with no day count, and a refresh at midnight on the
        // 13th.
        QTest::newRow("days 0") << 0 << QStringLiteral("No upcoming appointments")
                                << QDateTime(QDate(2026, 3, 13), QTime(0, 0));
        QTest::newRow("days -1") << -1 << QStringLiteral("No upcoming appointments")
                                 << QDateTime(QDate(2026, 3, 13), QTime(0, 0));
        // The first item of the following window (19 to 27 March) sets the time.
        QTest::newRow("days 8") << 8 << QStringLiteral("No appointments for the next 7 days")
                                << QDateTime(QDate(2026, 3, 20), QTime(10, 0));
    }

    void nothingToShowRefreshesLater()
    {
        QFETCH(int, days);
        QFETCH(QString, message);
        QFETCH(QDateTime, refresh);
        // The only event is on 20 March, outside every window tested here.
        const QByteArray later =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n"
            "DTSTART:20260320T090000\r\nDTEND:20260320T100000\r\nSUMMARY:Later\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"), later));
        PimService service(m_root->path());
        const auto result = service.appointments(options(days));
        QVERIFY(result);
        QCOMPARE(texts(result->rows), QStringList{message});
        QCOMPARE(result->rows.front().id, -1);
        QCOMPARE(result->nextRefresh, refresh);
        // In every row the refresh lies after Now.
        QVERIFY(result->nextRefresh > Now);
    }

    void refreshIsNeverSoonerThanTheNextMinute()
    {
        // The event ends at 09:30:10. At Now plus 5 seconds it is still running, so it is shown.
        const QByteArray soon =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n"
            "DTSTART:20260311T090000\r\nDTEND:20260311T093010\r\nSUMMARY:Ends now\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"), soon));
        PimService service(m_root->path());
        QueryOptions o = options(0);
        o.now = Now.addSecs(5);
        const auto result = service.appointments(o);
        QVERIFY(result);
        QCOMPARE(result->rows.size(), size_t(1));
        // The refresh is raised to 09:31, not the exact end at 09:30:10.
        QCOMPARE(result->nextRefresh, QDateTime(QDate(2026, 3, 11), QTime(9, 31)));
    }

    void appointmentLines_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("location");
        // Date order 1 prints month/day (3/13), and 0 prints day/month (13/3).
        QTest::addColumn<int>("dateOrder");
        QTest::addColumn<QString>("line");
        const QDateTime today10(QDate(2026, 3, 11), QTime(10, 0));
        const QDateTime today11(QDate(2026, 3, 11), QTime(11, 0));
        const QDateTime fri9(QDate(2026, 3, 13), QTime(9, 0));
        const QDateTime sat9(QDate(2026, 3, 14), QTime(9, 0));
        // When start equals end, only one time is printed.
        QTest::newRow("same time") << today10 << today10 << false << QString() << 1
                                   << "3"
                                      "10:00\nS";
        QTest::newRow("same time, place") << today10 << today10 << false << "Hall" << 1
                                          << "3"
                                             "10:00\nS (Hall)";
        // A one-letter place is left out of the line.
        QTest::newRow("one-letter place") << today10 << today11 << false << "H" << 1
                                          << "3"
                                             "10:00-11:00\nS";
        QTest::newRow("later day, day first")
            << fri9 << fri9.addSecs(3600) << false << QString() << 0 << "3Fri 13/3 - 09:00-10:00\nS";
        // With a place, the end date comes after the subject, before the place. Without one (next
        // row), it follows the times.
        QTest::newRow("two days, place")
            << fri9 << sat9 << false << "Hall" << 1 << "3Fri 3/13 - 09:00-09:00\nS [3/14] (Hall)";
        QTest::newRow("two days") << fri9 << sat9 << false << QString() << 1
                                  << "3Fri 3/13 - 09:00-09:00 [3/14]\nS";
        // On another day, equal times still give a single time after the date.
        QTest::newRow("two days, no length")
            << fri9 << fri9 << false << QString() << 1 << "3Fri 3/13 - 09:00\nS";
        // Same day of the month, another month: whole dates are compared.
        QTest::newRow("a month long") << QDateTime(QDate(2026, 2, 11), QTime(10, 0)) << today11 << false
                                      << QString() << 1 << "3Wed 2/11 - 10:00-11:00 [3/11]\nS";
        // An all-day item on another day has a space after the leading 3 and a weekday date.
        // Today's all-day item prints just "All Day".
        QTest::newRow("all day, place")
            << QDateTime(QDate(2026, 3, 12), QTime(0, 0)) << QDateTime(QDate(2026, 3, 13), QTime(0, 0))
            << true << "Hall" << 1 << "3 Thu 3/12 - All Day\nS (Hall)";
        QTest::newRow("all day today")
            << QDateTime(QDate(2026, 3, 11), QTime(0, 0)) << QDateTime(QDate(2026, 3, 12), QTime(0, 0))
            << true << QString() << 1 << "3All Day\nS";
    }

    void appointmentLines()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, allDay);
        QFETCH(QString, location);
        QFETCH(int, dateOrder);
        QFETCH(QString, line);
        Appointment item;
        item.subject = QStringLiteral("S");
        item.location = location;
        item.start = start;
        item.end = end;
        item.allDay = allDay;
        // The third argument is today's date, against which "today" and "later day" are decided.
        QCOMPARE(appointmentLine(item, Now.date(), dateOrder, QStringLiteral("HH:mm")), line);
    }

    void longSubjectAndPlaceAreCut()
    {
        Appointment item;
        item.subject = QString(80, QLatin1Char('s'));
        item.location = QString(45, QLatin1Char('p'));
        item.start = Now;
        item.end = Now;
        const QString line = appointmentLine(item, Now.date(), 1, QStringLiteral("HH:mm"));
        // An 80-character subject is cut to 75 plus "...", and a 45-character place to 40 plus
        // "...".
        QCOMPARE(line, QStringLiteral("309:30\n") + QString(75, QLatin1Char('s')) + QStringLiteral("... (") +
                           QString(40, QLatin1Char('p')) + QStringLiteral("...)"));
    }

    void tasks_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("sensitivity");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("overdue");
        const QString rent = QStringLiteral("%Pay rent [3/10] ");
        const QString diary = QStringLiteral("^Diary ");
        const QString paint = QStringLiteral("^Buy paint [3/15] ");
        const QString report = QStringLiteral("^[3/9] Write report [3/20] ");
        const QString someday = QStringLiteral("}Someday ");
        const QString future = QStringLiteral("^[4/1] Future ");
        // Completed, cancelled and private tasks without a start date never slip in.
        QTest::newRow("three days") << 3 << -1 << QString()
                                    << QStringList{rent, diary, paint, LongTask, report, someday} << 6 << 1;
        QTest::newRow("private hidden")
            << 3 << 0 << QString() << QStringList{rent, paint, LongTask, report, someday} << 5 << 1;
        QTest::newRow("no limit") << -1 << 0 << QString()
                                  << QStringList{rent, paint, future, LongTask, report, someday} << 6 << 1;
        // With a category, total and overdue are both 0.
        QTest::newRow("category") << 3 << -1 << QStringLiteral("Home") << QStringList{paint} << 0 << 0;
        // The message depends on days: 8 gives "next 7 days", and 1 gives "No active tasks".
        QTest::newRow("no match, days 8")
            << 8 << -1 << QStringLiteral("None")
            << QStringList{QStringLiteral("No tasks for the next 7 days")} << 0 << 0;
        QTest::newRow("no match, days 1")
            << 1 << -1 << QStringLiteral("None") << QStringList{QStringLiteral("No active tasks")} << 0 << 0;
    }

    void tasks()
    {
        QFETCH(int, days);
        QFETCH(int, sensitivity);
        QFETCH(QString, category);
        QFETCH(QStringList, rows);
        QFETCH(int, total);
        QFETCH(int, overdue);
        PimService service(m_root->path());
        const auto result = service.tasks(
            options(days, sensitivity, category.isEmpty() ? std::nullopt : std::optional<QString>(category)));
        QVERIFY(result);
        QCOMPARE(texts(result->rows), rows);
        QCOMPARE(result->total, total);
        QCOMPARE(result->overdue, overdue);
        // Every row must leave room for the terminator in TaskTextUnits.
        for (const QString &row : texts(result->rows))
            QCOMPARE_LE(row.size(), TaskTextUnits - 1);
    }

    void dueDateIsNeverCut_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("line");
        QTest::newRow("short") << "Short"
                               << "^[12/31] Short [12/31] ";
        // With both dates the subject is cut to 28 plus "...", whether it has 31 or 40 characters,
        // so the due date always fits.
        QTest::newRow("31") << QString(31, QLatin1Char('a'))
                            << "^[12/31] " + QString(28, QLatin1Char('a')) + "... [12/31] ";
        QTest::newRow("40") << QString(40, QLatin1Char('a'))
                            << "^[12/31] " + QString(28, QLatin1Char('a')) + "... [12/31] ";
    }

    void dueDateIsNeverCut()
    {
        QFETCH(QString, subject);
        QFETCH(QString, line);
        TaskItem task;
        task.subject = subject;
        task.start = QDate(2026, 12, 31);
        task.due = QDate(2026, 12, 31);
        QCOMPARE(taskLine(task, false, 1), line);
        task.start.reset();
        task.due.reset();
        // Without dates there is room: the usual cut at 31.
        QCOMPARE(taskLine(task, false, 1).size(), subject.size() >= 31 ? 1 + 34 + 1 : 1 + subject.size() + 1);
    }

    void twelveTasksShowTen()
    {
        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < 12; ++i)
            ics += "BEGIN:VTODO\r\nUID:t" + QByteArray::number(i) + "\r\nSUMMARY:T" + QByteArray::number(i) +
                   "\r\nEND:VTODO\r\n";
        ics += "END:VCALENDAR\r\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), ics));
        PimService service(m_root->path());
        const auto result = service.tasks(options(-1));
        QVERIFY(result);
        // Rows stop at 10, while total counts all 12 tasks.
        QCOMPARE(result->rows.size(), size_t(10));
        QCOMPARE(result->total, 12);
    }

    void foldersOfItemFilesAndStorePaths()
    {
        const QString folder = m_root->filePath(QStringLiteral("sync/calendar"));
        QVERIFY(m_root->writeBytes(QStringLiteral("sync/calendar/a.ics"),
                                   "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nDTSTART:20260311T170000\n"
                                   "DTEND:20260311T180000\nSUMMARY:From a\nEND:VEVENT\nEND:VCALENDAR\n"));
        QVERIFY(m_root->writeBytes(QStringLiteral("sync/calendar/b.ics"),
                                   "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:b\nDTSTART:20260311T160000\n"
                                   "DTEND:20260311T170000\nSUMMARY:From b\nEND:VEVENT\nEND:VCALENDAR\n"));
        // A non-calendar file and a file that does not end in .ics sit in the folder. The expected
        // rows come only from a.ics and b.ics.
        QVERIFY(m_root->writeBytes(QStringLiteral("sync/calendar/broken.ics"), "not a calendar"));
        QVERIFY(m_root->writeBytes(QStringLiteral("sync/calendar/note.txt"), "BEGIN:VCALENDAR"));
        StorePaths paths = StorePaths::defaults(m_root->path());
        paths.calendar = folder;
        QVERIFY(paths.write(m_root->path()));
        // StorePaths read back equal what was written.
        QCOMPARE(StorePaths::read(m_root->path()), paths);

        PimService service(m_root->path());
        const auto result = service.appointments(options(0));
        QVERIFY(result);
        // Rows from both files are merged by start time: b at 16:00 comes before a at 17:00.
        QCOMPARE(texts(result->rows), (QStringList{QStringLiteral("316:00-17:00\nFrom b"),
                                                   QStringLiteral("317:00-18:00\nFrom a")}));
        // The configured folder is the first watch path.
        QCOMPARE(service.watchPaths().first(), folder);
    }

    void storeThatIsNotICalendarFails()
    {
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), "\x01\x02 garbage"));
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"), "garbage"));
        PimService service(m_root->path());
        // A store that is not iCalendar makes each query return nothing at all, not a message row.
        QVERIFY(!service.tasks(options(0)));
        QVERIFY(!service.appointments(options(0)));
    }

    void missingStoreIsEmpty()
    {
        QVERIFY(QFile::remove(m_root->filePath(QStringLiteral("User/PIM/tasks.ics"))));
        PimService service(m_root->path());
        const auto result = service.tasks(options(0));
        QVERIFY(result);
        // A missing store file reads as empty and gives the message row.
        QCOMPARE(texts(result->rows), QStringList{QStringLiteral("No active tasks")});
    }

    void categoriesOfBothStores()
    {
        PimService service(m_root->path());
        // The categories of both stores come back as one list, in this order.
        QCOMPARE(service.categories(),
                 (QStringList{QStringLiteral("Food"), QStringLiteral("Home"), QStringLiteral("Say \"hi\"")}));
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
};

KYR_TEST_MAIN_CORE(TestPimQueries)
#include "tst_pimqueries.moc"
