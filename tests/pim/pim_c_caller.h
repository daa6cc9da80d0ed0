#pragma once

#include "pim/pim.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PimCall
{
    KYR_TaskRecord tasks[10];
    int32_t taskResult, taskShown, taskTotal, taskOverdue;
    KYR_AppointmentRecord appointments[10];
    int32_t appointmentResult, appointmentShown, todayCount;
    double nextRefresh;
} PimCall;

/* Loads the library at path as the desktop does and calls both queries with capacity 10 and the
 * arguments given; the caller fills call beforehand (the arrays need not be zero). Returns 0 when the
 * library or one of the functions is missing. */
int pimCallFromC(const char *path, int32_t days, int32_t dateOrder, const char16_t *category,
                 int32_t sensitivity, PimCall *call);

#ifdef __cplusplus
}
#endif
