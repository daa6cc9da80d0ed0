#pragma once

#include <QLoggingCategory>

// The desktop program's diagnostics ("kyr.desktop"); QT_LOGGING_RULES="kyr.desktop.debug=true" shows its
// debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
