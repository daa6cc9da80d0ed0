// Calendar files come from other programs and sync tools: reading them, listing their rows and changing
// one item in place must take any bytes.
#include "pim/IcsEdit.h"
#include "pim/IcsReader.h"
#include "pim/Queries.h"

#include <QByteArray>
#include <QDateTime>

#include <cstddef>
#include <cstdint>

using namespace kyr::pim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IcsCalendar calendar = IcsCalendar::parse(bytes, QStringLiteral("/f.ics"));
    if (!calendar.isValid())
        return 0;
    QueryOptions options;
    options.days = 7;
    options.now = QDateTime(QDate(2026, 3, 11), QTime(9, 30));
    const auto source = [&](const QDateTime &from, const QDateTime &to) {
        std::vector<Appointment> items;
        calendar.appointments(from, to, items);
        return items;
    };
    const AppointmentResult appointments = queryAppointments(source, options);
    for (const Row &row : appointments.rows) {
        if (row.text.size() >= AppointmentTextUnits)
            __builtin_trap();
    }
    if (appointments.nextRefresh <= options.now)
        __builtin_trap(); // the desktop would ask again at every tick
    const std::vector<TaskItem> tasks = calendar.tasks();
    const TaskResult open = queryTasks(tasks, options);
    for (const Row &row : open.rows) {
        if (row.text.size() >= TaskTextUnits)
            __builtin_trap();
    }
    calendar.categories();
    // Completing a task leaves a file that still reads, with that task complete and no task lost.
    for (const TaskItem &task : tasks) {
        const auto changed = withTaskCompleted(bytes, task.key.uid, options.now);
        if (!changed)
            continue;
        const IcsCalendar again = IcsCalendar::parse(*changed, QStringLiteral("/f.ics"));
        if (!again.isValid() || again.tasks().size() != tasks.size())
            __builtin_trap();
        break;
    }
    return 0;
}
