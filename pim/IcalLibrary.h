#pragma once

// libical, loaded on the first use of the calendar store rather than at the start of every program that
// links the store (the taskbar and the desktop draw their first frames without it). Include this instead of
// <libical/ical.h>: inside namespace kyr the library's functions are called by their own names, and each
// is looked up in the library on its first call. Without the library every call fails as libical's own
// calls fail (null, zero, a null time), so a calendar file then reads as empty and nothing is written.

#include "platform/SharedLibrary.h"

#include <libical/ical.h>

namespace kyr {

namespace ical {
inline constinit SharedLibrary library("libical.so.3");
} // namespace ical

#define KYR_ICAL_FUNCTION(name) inline constinit LibraryFunction<decltype(::name)> name(ical::library, #name);

KYR_ICAL_FUNCTION(icalcomponent_add_component)
KYR_ICAL_FUNCTION(icalcomponent_add_property)
KYR_ICAL_FUNCTION(icalcomponent_as_ical_string_r)
KYR_ICAL_FUNCTION(icalcomponent_free)
KYR_ICAL_FUNCTION(icalcomponent_get_first_component)
KYR_ICAL_FUNCTION(icalcomponent_get_first_property)
KYR_ICAL_FUNCTION(icalcomponent_get_location)
KYR_ICAL_FUNCTION(icalcomponent_get_next_component)
KYR_ICAL_FUNCTION(icalcomponent_get_next_property)
KYR_ICAL_FUNCTION(icalcomponent_get_parent)
KYR_ICAL_FUNCTION(icalcomponent_get_status)
KYR_ICAL_FUNCTION(icalcomponent_get_summary)
KYR_ICAL_FUNCTION(icalcomponent_get_timezone)
KYR_ICAL_FUNCTION(icalcomponent_get_uid)
KYR_ICAL_FUNCTION(icalcomponent_isa)
KYR_ICAL_FUNCTION(icalcomponent_new)
KYR_ICAL_FUNCTION(icaldurationtype_as_int)
KYR_ICAL_FUNCTION(icalmemory_free_buffer)
KYR_ICAL_FUNCTION(icalparameter_get_tzid)
KYR_ICAL_FUNCTION(icalparser_parse_string)
KYR_ICAL_FUNCTION(icalproperty_get_categories)
KYR_ICAL_FUNCTION(icalproperty_get_class)
KYR_ICAL_FUNCTION(icalproperty_get_duration)
KYR_ICAL_FUNCTION(icalproperty_get_exdate)
KYR_ICAL_FUNCTION(icalproperty_get_first_parameter)
KYR_ICAL_FUNCTION(icalproperty_get_percentcomplete)
KYR_ICAL_FUNCTION(icalproperty_get_priority)
KYR_ICAL_FUNCTION(icalproperty_get_rdate)
KYR_ICAL_FUNCTION(icalproperty_get_rrule)
KYR_ICAL_FUNCTION(icalproperty_get_transp)
KYR_ICAL_FUNCTION(icalproperty_get_value)
KYR_ICAL_FUNCTION(icalproperty_get_x)
KYR_ICAL_FUNCTION(icalproperty_get_x_name)
KYR_ICAL_FUNCTION(icalproperty_new_dtend)
KYR_ICAL_FUNCTION(icalproperty_new_dtstamp)
KYR_ICAL_FUNCTION(icalproperty_new_dtstart)
KYR_ICAL_FUNCTION(icalproperty_new_due)
KYR_ICAL_FUNCTION(icalproperty_new_location)
KYR_ICAL_FUNCTION(icalproperty_new_priority)
KYR_ICAL_FUNCTION(icalproperty_new_prodid)
KYR_ICAL_FUNCTION(icalproperty_new_status)
KYR_ICAL_FUNCTION(icalproperty_new_summary)
KYR_ICAL_FUNCTION(icalproperty_new_uid)
KYR_ICAL_FUNCTION(icalproperty_new_version)
KYR_ICAL_FUNCTION(icalrecur_iterator_free)
KYR_ICAL_FUNCTION(icalrecur_iterator_new)
KYR_ICAL_FUNCTION(icalrecur_iterator_next)
KYR_ICAL_FUNCTION(icalrecur_iterator_set_start)
KYR_ICAL_FUNCTION(icaltime_as_timet_with_zone)
KYR_ICAL_FUNCTION(icaltime_from_timet_with_zone)
KYR_ICAL_FUNCTION(icaltime_is_null_time)
KYR_ICAL_FUNCTION(icaltime_is_utc)
KYR_ICAL_FUNCTION(icaltime_is_valid_time)
KYR_ICAL_FUNCTION(icaltime_null_date)
KYR_ICAL_FUNCTION(icaltime_null_time)
KYR_ICAL_FUNCTION(icaltimezone_get_builtin_timezone)
KYR_ICAL_FUNCTION(icaltimezone_get_builtin_timezone_from_tzid)
KYR_ICAL_FUNCTION(icaltimezone_get_utc_timezone)
KYR_ICAL_FUNCTION(icalvalue_get_datetime)
KYR_ICAL_FUNCTION(icalvalue_isa)

#undef KYR_ICAL_FUNCTION

} // namespace kyr
