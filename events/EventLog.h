/*
 * Declares the lcEvents logging category shared by the events code.
 */
#pragma once

#include <QLoggingCategory>

namespace kyr::events {
Q_DECLARE_LOGGING_CATEGORY(lcEvents)
} // namespace kyr::events
