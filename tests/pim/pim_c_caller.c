/* A C caller of libpim, loading it by path and taking its functions by name. */
#include "pim_c_caller.h"

#include <dlfcn.h>

typedef int32_t (*GetTasks)(KYR_TaskRecord *, int32_t, int32_t *, int32_t *, int32_t, int32_t, int32_t *,
                            const char16_t *, int32_t);
typedef int32_t (*GetAppointments)(KYR_AppointmentRecord *, int32_t, int32_t *, int32_t *, double *, int32_t,
                                   int32_t, const char16_t *, int32_t);

int pimCallFromC(const char *path, int32_t days, int32_t dateOrder, const char16_t *category,
                 int32_t sensitivity, PimCall *call)
{
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    GetTasks getTasks = (GetTasks)dlsym(library, "KYR_GetTasks");
    GetAppointments getAppointments = (GetAppointments)dlsym(library, "KYR_GetAppointments");
    if (!getTasks || !getAppointments) {
        dlclose(library);
        return 0;
    }
    call->taskResult = getTasks(call->tasks, 10, &call->taskShown, &call->taskTotal, days, dateOrder,
                                &call->taskOverdue, category, sensitivity);
    call->appointmentResult =
        getAppointments(call->appointments, 10, &call->appointmentShown, &call->todayCount,
                        &call->nextRefresh, days, dateOrder, category, sensitivity);
    /* The library stays loaded, as in the desktop: its ids live as long as it does. */
    return 1;
}
