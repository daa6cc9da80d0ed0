/* The calendar and tasks provider: open tasks and coming appointments as ready-to-draw rows.
 *
 * Loaded by the desktop at run time from the program folder. Every function is called from one thread.
 * Strings are UTF-16 (char16_t), zero-terminated. The record arrays belong to the caller; the library
 * keeps nothing of the caller's memory.
 *
 * An item id stands for one task, appointment or occurrence for as long as the library stays loaded: a
 * row's id taken before a reload still names the same item after it (or nothing, when the item is gone);
 * ids are never reused. -1 marks the message row ("No active tasks" and the like). */
#ifndef KYR_PIM_H
#define KYR_PIM_H

#include <stdint.h>
#ifdef __cplusplus
#include <cstdint>
#else
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KYR_TASK_TEXT_UNITS 50
#define KYR_APPOINTMENT_TEXT_UNITS 176

/* One row of the tasks panel: a mark ("%" high importance or overdue, "^" normal, "}" low), then the
 * line. */
typedef struct KYR_TaskRecord
{
    char16_t text[KYR_TASK_TEXT_UNITS];
    int32_t id;
} KYR_TaskRecord;

/* One row of the calendar panel: a mark ("1" free, "2" tentative, "3" busy, "4" out of office), then two
 * lines separated by a line feed. */
typedef struct KYR_AppointmentRecord
{
    char16_t text[KYR_APPOINTMENT_TEXT_UNITS];
    int32_t id;
} KYR_AppointmentRecord;

/* Fills up to capacity records with the open tasks. shown: records filled (1 for the message row).
 * total and overdue: matching and overdue tasks, counted (and reset) only when category is null.
 * days: tasks starting within today + days, -1 for no limit. dateOrder: 1 month first, else day first.
 * category: only tasks in that category, null for all. sensitivity: 0 normal items only, -1 any.
 * Returns 1, or 0 when the store cannot be read or an argument is missing (outputs then untouched). */
int32_t KYR_GetTasks(KYR_TaskRecord *records, int32_t capacity, int32_t *shown, int32_t *total, int32_t days,
                     int32_t dateOrder, int32_t *overdue, const char16_t *category, int32_t sensitivity);

/* Fills up to capacity records with the appointments that have not ended and end before the start of day
 * today + max(days, 1). todayCount: appointments starting today (counted only when category is null).
 * nextRefresh: an OLE date (days since 1899-12-30, local time) at which to ask again; never earlier than
 * the next minute. Watch the files of KYR_GetStoreWatchPaths to reload sooner when the store changes.
 * Returns 1, or 0 when the store cannot be read or an argument is missing (outputs then untouched). */
int32_t KYR_GetAppointments(KYR_AppointmentRecord *records, int32_t capacity, int32_t *shown,
                            int32_t *todayCount, double *nextRefresh, int32_t days, int32_t dateOrder,
                            const char16_t *category, int32_t sensitivity);

/* Item actions by id; 1 on success, 0 when the id names nothing or the file cannot be written. Deleting
 * an occurrence of a recurring appointment removes that occurrence only. */
int32_t KYR_CompleteTask(int32_t id);
int32_t KYR_DeleteTask(int32_t id);
int32_t KYR_DeleteAppointment(int32_t id);

/* The file that holds an item, for showing it; 1 when it fitted into capacity units with its terminator. */
int32_t KYR_GetTaskFile(int32_t id, char16_t *path, int32_t capacity);
int32_t KYR_GetAppointmentFile(int32_t id, char16_t *path, int32_t capacity);

/* Lists separated by line feeds, with a terminator; the result is the number of entries, or -1 when the
 * list does not fit into capacity units (nothing written then but an empty string).
 * Categories: every category of the calendar and the tasks, sorted.
 * Watch paths: the files and folders whose changes change the answers. */
int32_t KYR_GetCategories(char16_t *buffer, int32_t capacity);
int32_t KYR_GetStoreWatchPaths(char16_t *buffer, int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
