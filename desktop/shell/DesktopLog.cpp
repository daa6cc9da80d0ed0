/*
 * Defines the logging category the header declares, for every desktop source file.
 */
#include "desktop/shell/DesktopLog.h"

Q_LOGGING_CATEGORY(lcDesktop, "kyr.desktop")
