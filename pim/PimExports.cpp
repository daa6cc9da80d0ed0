// The C functions of libpim.

#include "pim/pim.h"

#include "common/OleDate.h"
#include "pim/PimService.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <cstring>

namespace {

using namespace kyr::pim;

// A category longer than this cannot name one of ours; the rest of a longer text is not read.
constexpr int MaxCategoryUnits = 260;

// The sizes pin the record layouts that callers of these C functions depend on, so a change to the
// structs in pim/pim.h stops the build instead of silently shifting fields.
static_assert(sizeof(KYR_TaskRecord) == 104);
static_assert(sizeof(KYR_AppointmentRecord) == 356);
// The queries cut their lines to these text widths, and setText cuts again at the field width, so
// both sets of constants must agree.
static_assert(TaskTextUnits == KYR_TASK_TEXT_UNITS && AppointmentTextUnits == KYR_APPOINTMENT_TEXT_UNITS);

// One service per process, built on first use from the data root; it keeps the parsed-file cache
// and the id tables between calls, so an id returned by a getter still resolves in a later
// complete, delete or file call.
PimService &service()
{
    static PimService instance(kyr::dataRoot());
    return instance;
}

// A null pointer means no category filter, which is also what makes the getters report total,
// overdue and today counts. The scan stops at the terminator or after MaxCategoryUnits units, so
// at most that many units are ever read.
std::optional<QString> categoryOf(const char16_t *category)
{
    if (!category)
        return std::nullopt;
    int length = 0;
    while (length < MaxCategoryUnits && category[length])
        ++length;
    return QString(reinterpret_cast<const QChar *>(category), length);
}

// The current time and the system short time format (with seconds removed) are taken once here, so
// every row of one query is filtered and formatted against the same moment.
QueryOptions optionsOf(int32_t capacity, int32_t days, int32_t dateOrder, const char16_t *category,
                       int32_t sensitivity)
{
    QueryOptions options;
    options.capacity = capacity;
    options.days = days;
    options.dateOrder = dateOrder;
    options.category = categoryOf(category);
    options.sensitivity = sensitivity;
    options.now = kyr::now();
    options.timePicture = systemTimePicture();
    return options;
}

// Copies text into a field of units units: the field is cleared, the text cut to leave room for the
// terminator, which is always written inside the field.
template <size_t Units>
void setText(char16_t (&field)[Units], const QString &text)
{
    // Clearing the whole field first means the terminator is already in place after copying at
    // most Units - 1 units: with Units 5, "abcdefg" becomes "abcd" followed by zero.
    std::memset(field, 0, sizeof field);
    const size_t length = std::min<size_t>(size_t(text.size()), Units - 1);
    std::memcpy(field, text.utf16(), length * sizeof(char16_t));
}

// Returns the number of entries, or -1 when there is no buffer or the joined text plus its
// terminator does not fit. Example: {"A", "BC"} becomes "A\nBC", 4 units, needs a capacity of 5
// and returns 2; an empty list writes an empty string and returns 0.
int32_t writeList(const QStringList &list, char16_t *buffer, int32_t capacity)
{
    if (!buffer || capacity <= 0)
        return -1;
    const QString text = list.join(QLatin1Char('\n'));
    // When the text does not fit, an empty string is left in the buffer so the caller never reads
    // stale text.
    if (text.size() >= capacity) {
        buffer[0] = 0;
        return -1;
    }
    std::memcpy(buffer, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    buffer[text.size()] = 0;
    return int32_t(list.size());
}

int32_t writePath(const QString &path, char16_t *buffer, int32_t capacity)
{
    // An empty path is what the service returns for an unknown id, so that case reports 0 just
    // like a buffer too small for the path plus its terminator.
    if (path.isEmpty() || !buffer || capacity <= 0 || path.size() >= capacity)
        return 0;
    std::memcpy(buffer, path.utf16(), size_t(path.size()) * sizeof(char16_t));
    buffer[path.size()] = 0;
    return 1;
}

} // namespace

extern "C" {

// Returns 1 after filling the records, or 0 for a missing output pointer, a capacity of zero or
// less, or an unreadable store. When nothing matches, shown is 1 and that row is a message with id
// -1.
__attribute__((visibility("default"))) int32_t KYR_GetTasks(KYR_TaskRecord *records, int32_t capacity,
                                                            int32_t *shown, int32_t *total, int32_t days,
                                                            int32_t dateOrder, int32_t *overdue,
                                                            const char16_t *category, int32_t sensitivity)
{
    if (!records || capacity <= 0 || !shown || !total || !overdue)
        return 0;
    const auto tasks = service().tasks(optionsOf(capacity, days, dateOrder, category, sensitivity));
    if (!tasks)
        return 0;
    for (size_t i = 0; i < tasks->rows.size(); ++i) {
        setText(records[i].text, tasks->rows[i].text);
        records[i].id = tasks->rows[i].id;
    }
    *shown = int32_t(tasks->rows.size());
    // With a category filter the query does not count totals, so total and overdue are left as the
    // caller set them.
    if (!category) {
        *total = tasks->total;
        *overdue = tasks->overdue;
    }
    return 1;
}

// On success nextRefresh is always written, as an OLE date, and tells the caller when the list
// next needs to be fetched again.
__attribute__((visibility("default"))) int32_t
KYR_GetAppointments(KYR_AppointmentRecord *records, int32_t capacity, int32_t *shown, int32_t *todayCount,
                    double *nextRefresh, int32_t days, int32_t dateOrder, const char16_t *category,
                    int32_t sensitivity)
{
    if (!records || capacity <= 0 || !shown || !todayCount || !nextRefresh)
        return 0;
    const auto appointments =
        service().appointments(optionsOf(capacity, days, dateOrder, category, sensitivity));
    if (!appointments)
        return 0;
    for (size_t i = 0; i < appointments->rows.size(); ++i) {
        setText(records[i].text, appointments->rows[i].text);
        records[i].id = appointments->rows[i].id;
    }
    *shown = int32_t(appointments->rows.size());
    // As with tasks, the today count is only meaningful without a category filter, so it is
    // written only then.
    if (!category)
        *todayCount = appointments->todayCount;
    *nextRefresh = kyr::toOleDate(appointments->nextRefresh);
    return 1;
}

// The id must come from an earlier KYR_GetTasks; an unknown id returns 0 and is logged by the
// service.
__attribute__((visibility("default"))) int32_t KYR_CompleteTask(int32_t id)
{
    return service().completeTask(id, kyr::now()) ? 1 : 0;
}

__attribute__((visibility("default"))) int32_t KYR_DeleteTask(int32_t id)
{
    return service().deleteTask(id) ? 1 : 0;
}

__attribute__((visibility("default"))) int32_t KYR_DeleteAppointment(int32_t id)
{
    return service().deleteAppointment(id) ? 1 : 0;
}

__attribute__((visibility("default"))) int32_t KYR_GetTaskFile(int32_t id, char16_t *path, int32_t capacity)
{
    return writePath(service().taskFile(id), path, capacity);
}

__attribute__((visibility("default"))) int32_t KYR_GetAppointmentFile(int32_t id, char16_t *path,
                                                                      int32_t capacity)
{
    return writePath(service().appointmentFile(id), path, capacity);
}

__attribute__((visibility("default"))) int32_t KYR_GetCategories(char16_t *buffer, int32_t capacity)
{
    return writeList(service().categories(), buffer, capacity);
}

__attribute__((visibility("default"))) int32_t KYR_GetStoreWatchPaths(char16_t *buffer, int32_t capacity)
{
    return writeList(service().watchPaths(), buffer, capacity);
}

} // extern "C"
