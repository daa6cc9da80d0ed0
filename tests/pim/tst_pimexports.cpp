// libpim as the desktop sees it: loaded by path, called from C, records written whole and terminated
// inside their fields whatever the caller's array held, counts and the refresh time as OLE dates.
#include "common/OleDate.h"
#include "pim_c_caller.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QFile>

#include <cstring>
#include <dlfcn.h>

using namespace kyr;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libpim.so is loaded from the test program folder, the same path that pimCallFromC receives.
QByteArray libraryPath()
{
    return QFile::encodeName(test::programFolderForTests() + QStringLiteral("libpim.so"));
}

// Reads up to the first NUL, so it relies on the library terminating the field.
template <size_t Units>
QString textOf(const char16_t (&field)[Units])
{
    return QString::fromUtf16(field);
}

// Opens the library again on each call and looks up name. It returns nullptr when either the
// library or the symbol is missing.
template <typename Function>
Function function(const char *name)
{
    void *library = dlopen(libraryPath().constData(), RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

} // namespace

class TestPimExports : public QObject
{
    Q_OBJECT

private slots:
    // Set before any slot loads the library, since the library reads the clock on first use.
    void initTestCase()
    {
        // Wednesday 11 March 2026, 09:30; the library reads the fake clock from here on first use.
        qputenv("KYR_FAKE_NOW", "2026-03-11T09:30:00");
        QVERIFY(m_root.writeBytes(QStringLiteral("User/PIM/calendar.ics"),
                                  fixture(QStringLiteral("calendar.ics"))));
        QVERIFY(
            m_root.writeBytes(QStringLiteral("User/PIM/tasks.ics"), fixture(QStringLiteral("tasks.ics"))));
    }

    void bothQueriesFromC()
    {
        PimCall call;
        // Every byte becomes 0xAB, so any text the library leaves unterminated, or any slot it
        // writes by mistake, shows up in the checks below.
        std::memset(&call, 0xAB, sizeof call); // not zero-filled: the library must terminate every text
        // Days 3, date order 1 (month/day), no category and sensitivity 0, which hides private
        // items.
        QVERIFY(pimCallFromC(libraryPath().constData(), 3, 1, nullptr, 0, &call));
        QCOMPARE(call.taskResult, 1);
        QCOMPARE(call.taskShown, 5);
        QCOMPARE(call.taskTotal, 5);
        QCOMPARE(call.taskOverdue, 1);
        QCOMPARE(textOf(call.tasks[0].text), QStringLiteral("%Pay rent [3/10] "));
        QCOMPARE(textOf(call.tasks[2].text),
                 QStringLiteral("^[3/10] A subject of forty characters... [12/31] "));
        QCOMPARE(call.tasks[2].text[KYR_TASK_TEXT_UNITS - 1], u'\0');
        // "%Pay rent [3/10] " is 17 units long, so its terminator sits at index 17.
        QCOMPARE(call.tasks[0].text[17], u'\0');
        QCOMPARE(call.tasks[0].text[KYR_TASK_TEXT_UNITS - 1], u'\0'); // the rest of the field cleared
        QVERIFY(call.tasks[0].id >= 0 && call.tasks[0].id != call.tasks[1].id);
        // Five rows are shown, so record 5 must still hold the 0xAB fill pattern.
        QCOMPARE(call.tasks[5].id, int32_t(0xABABABAB)); // nothing written past the rows shown

        QCOMPARE(call.appointmentResult, 1);
        QCOMPARE(call.appointmentShown, 6); // the private one is hidden
        QCOMPARE(call.todayCount, 4);
        QCOMPARE(textOf(call.appointments[0].text), QStringLiteral("311:00-12:00\nDentist (Main Street 5)"));
        QCOMPARE(call.appointments[0].text[KYR_APPOINTMENT_TEXT_UNITS - 1], u'\0');
        // The refresh time arrives as an OLE date. It equals 12:00 today, the dentist's end.
        QCOMPARE(call.nextRefresh, toOleDate(QDateTime(QDate(2026, 3, 11), QTime(12, 0))));
    }

    void aCategoryLeavesTheCountsAlone()
    {
        PimCall call;
        // The counts are preset to 77, 78 and 79 to prove that a category query does not write
        // them.
        std::memset(&call, 0, sizeof call);
        call.taskTotal = 77;
        call.taskOverdue = 78;
        call.todayCount = 79;
        // Category "Home" and date order 0, so the due date prints day first, as in [15/3].
        QVERIFY(pimCallFromC(libraryPath().constData(), 3, 0, u"Home", -1, &call));
        QCOMPARE(call.taskShown, 1);
        QCOMPARE(textOf(call.tasks[0].text), QStringLiteral("^Buy paint [15/3] "));
        QCOMPARE(call.taskTotal, 77);
        QCOMPARE(call.taskOverdue, 78);
        QCOMPARE(call.appointmentShown, 1);
        QCOMPARE(textOf(call.appointments[0].text), QStringLiteral("No appointments for the next 2 days"));
        // A message row carries id -1, not an item id.
        QCOMPARE(call.appointments[0].id, -1);
        QCOMPARE(call.todayCount, 79);
    }

    void missingArgumentsAreRefused()
    {
        auto getTasks = function<decltype(&KYR_GetTasks)>("KYR_GetTasks");
        auto getAppointments = function<decltype(&KYR_GetAppointments)>("KYR_GetAppointments");
        QVERIFY(getTasks && getAppointments);
        KYR_TaskRecord tasks[10] = {};
        int32_t shown = 5, total = 6, overdue = 7;
        // Each case gives a null total, a null array or a zero capacity. Each call returns 0 and
        // leaves shown at 5.
        QCOMPARE(getTasks(tasks, 10, &shown, nullptr, 3, 1, &overdue, nullptr, -1), 0);
        QCOMPARE(getTasks(nullptr, 10, &shown, &total, 3, 1, &overdue, nullptr, -1), 0);
        QCOMPARE(getTasks(tasks, 0, &shown, &total, 3, 1, &overdue, nullptr, -1), 0);
        QCOMPARE(shown, 5);
        KYR_AppointmentRecord appointments[10] = {};
        double refresh = 1.5;
        QCOMPARE(getAppointments(appointments, 10, &shown, &total, nullptr, 3, 1, nullptr, -1), 0);
        // A negative capacity is refused as well, and refresh keeps its preset 1.5.
        QCOMPARE(getAppointments(appointments, -3, &shown, &total, &refresh, 3, 1, nullptr, -1), 0);
        QCOMPARE(refresh, 1.5);
        QCOMPARE(tasks[0].text[0], u'\0');
    }

    void actionsByIdAndLists()
    {
        auto getTasks = function<decltype(&KYR_GetTasks)>("KYR_GetTasks");
        auto complete = function<decltype(&KYR_CompleteTask)>("KYR_CompleteTask");
        auto taskFile = function<decltype(&KYR_GetTaskFile)>("KYR_GetTaskFile");
        auto categories = function<decltype(&KYR_GetCategories)>("KYR_GetCategories");
        auto watch = function<decltype(&KYR_GetStoreWatchPaths)>("KYR_GetStoreWatchPaths");
        QVERIFY(getTasks && complete && taskFile && categories && watch);
        // A C++ internal symbol of the library must not be found; only the exported C functions
        // are reachable.
        QVERIFY(!function<void *>("_ZN3kyr3pim10PimService5tasksERKNS0_12QueryOptionsE")); // internals hidden

        KYR_TaskRecord tasks[10] = {};
        int32_t shown = 0, total = 0, overdue = 0;
        QCOMPARE(getTasks(tasks, 10, &shown, &total, 3, 1, &overdue, nullptr, -1), 1);
        QCOMPARE(textOf(tasks[0].text), QStringLiteral("%Pay rent [3/10] "));
        char16_t path[300] = {};
        QCOMPARE(taskFile(tasks[0].id, path, 300), 1);
        QCOMPARE(QString::fromUtf16(path), m_root.filePath(QStringLiteral("User/PIM/tasks.ics")));
        // A 5-unit buffer cannot hold the path, so the call returns 0.
        QCOMPARE(taskFile(tasks[0].id, path, 5), 0);
        QCOMPARE(complete(tasks[0].id), 1);
        QCOMPARE(getTasks(tasks, 10, &shown, &total, 3, 1, &overdue, nullptr, -1), 1);
        // Completing "Pay rent" clears the only overdue task, so overdue falls from 1 to 0.
        QCOMPARE(overdue, 0);
        QVERIFY(textOf(tasks[0].text) != QStringLiteral("%Pay rent [3/10] "));

        char16_t list[200] = {};
        // Returns the count, 3, with the names joined by newlines. With only 5 units the call
        // returns -1 and leaves the buffer empty.
        QCOMPARE(categories(list, 200), 3);
        QCOMPARE(QString::fromUtf16(list), QStringLiteral("Food\nHome\nSay \"hi\""));
        QCOMPARE(categories(list, 5), -1);
        QCOMPARE(list[0], u'\0');
        char16_t paths[2000] = {};
        // The watch paths hold at least two entries, one of them the calendar file.
        QVERIFY(watch(paths, 2000) >= 2);
        QVERIFY(QString::fromUtf16(paths).contains(m_root.filePath(QStringLiteral("User/PIM/calendar.ics"))));
    }

private:
    test::TempDataRoot m_root;
};

KYR_TEST_MAIN_CORE(TestPimExports)
#include "tst_pimexports.moc"
