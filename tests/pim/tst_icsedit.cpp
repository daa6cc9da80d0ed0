// Completing and deleting items: only the item changes, byte for byte everything else stays, and an id
// captured before a reload still acts on its own item.
#include "pim/IcsEdit.h"
#include "pim/IcsStore.h"
#include "pim/PimService.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>

using namespace kyr;
using namespace kyr::pim;

namespace {

// 09:30 local on Wednesday 11 March 2026. The COMPLETED stamp below is written in UTC, so under a
// one-hour offset it reads 083000Z.
const QDateTime Now(QDate(2026, 3, 11), QTime(9, 30));

// Returns an empty array when the fixture cannot be opened; init treats that as a failure.
QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only days and now are set; every other query option keeps its default.
QueryOptions options(int days)
{
    QueryOptions o;
    o.days = days;
    o.now = Now;
    return o;
}

// The text of one component, from its BEGIN line to the line end after its END line.
QByteArray component(const QByteArray &file, const QByteArray &uid, const QByteArray &kind)
{
    // Finds the UID line, then the nearest BEGIN of that kind before it and the first END after
    // it. For "report@example" in a VTODO, this yields the bytes from "BEGIN:VTODO" through the
    // CRLF after "END:VTODO".
    qsizetype at = file.indexOf("UID:" + uid);
    const qsizetype begin = file.lastIndexOf("BEGIN:" + kind, at);
    const qsizetype end = file.indexOf("END:" + kind, at);
    const qsizetype lineEnd = file.indexOf('\n', end);
    return file.mid(begin, lineEnd + 1 - begin);
}

// Returns the id of the first row whose text starts with prefix, or -1 if none does. The tests
// pass that -1 on and expect the action to be refused.
int32_t idOf(const std::vector<PimService::IdRow> &rows, const QString &prefix)
{
    for (const auto &row : rows) {
        if (row.text.startsWith(prefix))
            return row.id;
    }
    return -1;
}

QStringList texts(const std::vector<PimService::IdRow> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list.append(row.text);
    return list;
}

} // namespace

class TestIcsEdit : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every slot, so each test edits fresh copies of both fixtures in a new
    // temporary root.
    void init()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        m_tasks = fixture(QStringLiteral("tasks.ics"));
        m_calendar = fixture(QStringLiteral("calendar.ics"));
        QVERIFY(!m_tasks.isEmpty() && !m_calendar.isEmpty());
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), m_tasks));
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/calendar.ics"), m_calendar));
    }

    void completeChangesOnlyThatTask()
    {
        const QString path = m_root->filePath(QStringLiteral("User/PIM/tasks.ics"));
        QVERIFY(completeTask({path, QStringLiteral("report@example"), 0}, Now));
        const QByteArray after = m_root->readBytes(QStringLiteral("User/PIM/tasks.ics"));
        const QByteArray before = component(m_tasks, "report@example", "VTODO");
        // The folded description, the unknown extension and the alarm stay as they were; the state lines
        // are replaced, in the file's own line ends.
        QByteArray expected = before;
        // The old STATUS and PERCENT-COMPLETE lines are removed, and the new state lines go after
        // the alarm, just before END:VTODO, all with CRLF endings.
        expected.replace("STATUS:NEEDS-ACTION\r\n", "");
        expected.replace("PERCENT-COMPLETE:40\r\n", "");
        expected.replace(
            "END:VALARM\r\nEND:VTODO\r\n",
            "END:VALARM\r\nSTATUS:COMPLETED\r\nPERCENT-COMPLETE:100\r\nCOMPLETED:20260311T083000Z\r\n"
            "END:VTODO\r\n");
        QByteArray whole = m_tasks;
        // Only the task's own bytes may differ: the expected file is the original with that one
        // component swapped for the edited one.
        whole.replace(before, expected);
        QCOMPARE(after, whole);

        PimService service(m_root->path());
        const auto tasks = service.tasks(options(3));
        QVERIFY(tasks);
        // A completed task no longer appears in the three-day list.
        QVERIFY(!texts(tasks->rows).join(u'|').contains(QStringLiteral("Write report")));
    }

    void deleteRemovesOnlyThatTask()
    {
        const QString path = m_root->filePath(QStringLiteral("User/PIM/tasks.ics"));
        QVERIFY(deleteTask({path, QStringLiteral("someday@example"), 0}, false));
        QByteArray expected = m_tasks;
        // Deleting cuts out exactly the component's bytes, from BEGIN through the line end after
        // END.
        expected.replace(component(m_tasks, "someday@example", "VTODO"), "");
        QCOMPARE(m_root->readBytes(QStringLiteral("User/PIM/tasks.ics")), expected);
        // With the UID gone, a second delete finds nothing and returns false.
        QVERIFY(!deleteTask({path, QStringLiteral("someday@example"), 0}, false));
    }

    void capturedIdActsOnItsItemAfterAReload()
    {
        PimService service(m_root->path());
        const auto first = service.tasks(options(3));
        QVERIFY(first);
        // In the fixture, "Write report" is the fifth row, index 4.
        const int row = texts(first->rows).indexOf(QStringLiteral("^[3/9] Write report [3/20] "));
        QCOMPARE(row, 4);
        const int32_t captured = first->rows[row].id;

        // Another program adds an important task: every row moves down by one.
        QByteArray changed = m_root->readBytes(QStringLiteral("User/PIM/tasks.ics"));
        // The new task has PRIORITY:1 and no dates, and the check below expects it in the first
        // rows, ahead of Write report. Write report therefore moves from index 4 to 5.
        changed.replace("END:VCALENDAR",
                        "BEGIN:VTODO\r\nUID:urgent@example\r\nPRIORITY:1\r\nSUMMARY:Urgent\r\n"
                        "END:VTODO\r\nEND:VCALENDAR");
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), changed));
        const auto second = service.tasks(options(3));
        QVERIFY(second);
        // The id follows the item, not the row position. After the insert, the captured id belongs
        // to index 5, and index 4 holds another id.
        QCOMPARE(second->rows[row + 1].id, captured);
        QVERIFY(second->rows[row].id != captured);

        QVERIFY(service.completeTask(captured, Now));
        const auto third = service.tasks(options(3));
        QVERIFY(third);
        QVERIFY(!texts(third->rows).contains(QStringLiteral("^[3/9] Write report [3/20] ")));
        QVERIFY(texts(third->rows).contains(QStringLiteral("^Diary ")));
        // Gone items and unknown ids do nothing.
        QVERIFY(service.deleteTask(idOf(third->rows, QStringLiteral("}Someday"))));
        QVERIFY(!service.deleteTask(idOf(first->rows, QStringLiteral("}Someday"))));
        QVERIFY(!service.completeTask(987654, Now));
        QVERIFY(!service.deleteTask(-1));
    }

    void deletingAnOccurrenceKeepsTheSeries()
    {
        PimService service(m_root->path());
        const auto before = service.appointments(options(3));
        QVERIFY(before);
        // The moved stand-up of the 13th: its own component goes, and the series excludes the day.
        QVERIFY(service.deleteAppointment(idOf(before->rows, QStringLiteral("3Fri 3/13 - 10:00"))));
        const QByteArray after = m_root->readBytes(QStringLiteral("User/PIM/calendar.ics"));
        QVERIFY(!after.contains("Standup (moved)"));
        // The inserted EXDATE ends with a bare LF, the line end used by the calendar fixture
        // around END:VEVENT.
        QVERIFY(after.contains("EXDATE:20260313T070000Z\n"));
        QVERIFY(after.contains(component(m_calendar, "dentist@example", "VEVENT")));
        QByteArray standup = component(m_calendar, "standup@example", "VEVENT");
        QByteArray expectedMaster = standup;
        // The series master must be unchanged apart from the EXDATE line placed before its
        // END:VEVENT.
        expectedMaster.replace("END:VEVENT", "EXDATE:20260313T070000Z\nEND:VEVENT");
        QVERIFY(after.contains(expectedMaster));

        QueryOptions later = options(0);
        // At 07:00 on Friday the 13th with days 0, no stand-up may be listed, since that day is
        // now excluded from the series.
        later.now = QDateTime(QDate(2026, 3, 13), QTime(7, 0));
        const auto friday = service.appointments(later);
        QVERIFY(friday);
        QVERIFY(!texts(friday->rows).join(u'|').contains(QStringLiteral("Standup")));
        // On Monday the 16th the series still yields its 08:00 to 08:15 stand-up as the first row,
        // so only one day was removed.
        later.now = QDateTime(QDate(2026, 3, 16), QTime(7, 0));
        const auto monday = service.appointments(later);
        QVERIFY(monday);
        QCOMPARE(texts(monday->rows).first(), QStringLiteral("308:00-08:15\nStandup"));
    }

    void deletingASingleAppointment()
    {
        PimService service(m_root->path());
        const auto before = service.appointments(options(3));
        QVERIFY(before);
        QVERIFY(service.deleteAppointment(idOf(before->rows, QStringLiteral("311:00-12:00\nDentist"))));
        QByteArray expected = m_calendar;
        expected.replace(component(m_calendar, "dentist@example", "VEVENT"), "");
        QCOMPARE(m_root->readBytes(QStringLiteral("User/PIM/calendar.ics")), expected);
    }

    void deletingTheLastItemOfAnItemFileRemovesTheFile()
    {
        // A folder of item files holds a single file with a single task.
        QVERIFY(m_root->writeBytes(
            QStringLiteral("sync/tasks/one.ics"),
            "BEGIN:VCALENDAR\nBEGIN:VTODO\nUID:one\nSUMMARY:One\nEND:VTODO\nEND:VCALENDAR\n"));
        StorePaths paths = StorePaths::defaults(m_root->path());
        // The task store is pointed at the folder and the paths are written, so PimService reads
        // them at construction.
        paths.tasks = m_root->filePath(QStringLiteral("sync/tasks"));
        QVERIFY(paths.write(m_root->path()));
        PimService service(m_root->path());
        const auto tasks = service.tasks(options(0));
        QVERIFY(tasks);
        QCOMPARE(texts(tasks->rows), QStringList{QStringLiteral("^One ")});
        // taskFile maps a row id to the file holding that item.
        QCOMPARE(service.taskFile(tasks->rows[0].id), m_root->filePath(QStringLiteral("sync/tasks/one.ics")));
        QVERIFY(service.deleteTask(tasks->rows[0].id));
        // Deleting the file's last item removes the file itself.
        QVERIFY(!QFile::exists(m_root->filePath(QStringLiteral("sync/tasks/one.ics"))));
    }

    void addingATaskKeepsTheRestOfTheFile()
    {
        const QString path = m_root->filePath(QStringLiteral("User/PIM/tasks.ics"));
        QVERIFY(addTask(path, {QStringLiteral("Added"), QDate(2026, 3, 11), {}, 1}));
        const QByteArray after = m_root->readBytes(QStringLiteral("User/PIM/tasks.ics"));
        // Everything before the final END:VCALENDAR must stay byte for byte. The new VTODO is
        // appended before it in CRLF.
        const qsizetype end = m_tasks.lastIndexOf("END:VCALENDAR");
        QVERIFY(after.startsWith(m_tasks.left(end)));
        QVERIFY(after.endsWith("END:VTODO\r\nEND:VCALENDAR\r\n"));
        PimService service(m_root->path());
        const auto tasks = service.tasks(options(3));
        QVERIFY(tasks);
        // The added task, dated 11 March, comes right after the undated first row.
        QCOMPARE(texts(tasks->rows).at(1), QStringLiteral("%[3/11] Added ")); // after the undated one
    }

    void aFileLibicalReadsDifferentlyIsLeftAlone()
    {
        // An item nested oddly: the text and the parser would not agree on what to cut.
        const QByteArray odd =
            "BEGIN:VCALENDAR\nBEGIN:VTODO\nUID:a\nSUMMARY:A\nEND:VTODO\nBEGIN:VTODO\nUID:b\n"
            "SUMMARY:B\nEND:VCALENDAR\n";
        QVERIFY(m_root->writeBytes(QStringLiteral("User/PIM/tasks.ics"), odd));
        const QString path = m_root->filePath(QStringLiteral("User/PIM/tasks.ics"));
        QString error;
        // The delete is refused with an error message, and the file stays exactly as written.
        QVERIFY(!deleteTask({path, QStringLiteral("a"), 0}, false, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(m_root->readBytes(QStringLiteral("User/PIM/tasks.ics")), odd);
    }

private:
    std::unique_ptr<test::TempDataRoot> m_root;
    QByteArray m_tasks;
    QByteArray m_calendar;
};

KYR_TEST_MAIN_CORE(TestIcsEdit)
#include "tst_icsedit.moc"
