/*
 * Builds the captions of the "#tasks" and "#appointments" items from counts read through
 * InfoValues. A caption's picture, when it has one, is the format; otherwise a language text is
 * chosen by whether the count is exactly one.
 */
#include "desktop/info/PimItems.h"

#include "common/Format.h"

namespace kyr {

namespace {

constexpr int OneTaskText = 62;
constexpr int TasksText = 63;
constexpr int OneTaskOverdueText = 64;
constexpr int TasksOverdueText = 65;
constexpr int OneAppointmentText = 66;
constexpr int AppointmentsText = 67;

} // namespace

QString TasksItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    const qint64 tasks = values.taskCount();
    const qint64 overdue = values.overdueCount();
    if (picture)
        return formatChecked(*picture, {tasks, overdue});
    // Overdue tasks switch to texts that take both counts: 3 tasks with 1 overdue formats
    // TasksOverdueText with {3, 1}, while 1 task with none overdue formats OneTaskText with {1}.
    if (overdue > 0)
        return formatChecked(values.languageText(tasks == 1 ? OneTaskOverdueText : TasksOverdueText),
                             {tasks, overdue});
    return formatChecked(values.languageText(tasks == 1 ? OneTaskText : TasksText), {tasks});
}

QString AppointmentsItem::text(InfoValues &values, std::optional<QStringView> picture) const
{
    const qint64 count = values.appointmentCount();
    if (picture)
        return formatChecked(*picture, {count});
    return formatChecked(values.languageText(count == 1 ? OneAppointmentText : AppointmentsText), {count});
}

} // namespace kyr
