#pragma once

#include <QString>

class QWidget;

namespace kyr {

// The last error of the calling thread in the system's words. A failing call records its reason here (the
// text a writer reported, or an errno value); KYR_GetLastError and KYR_ShowLastError show it.
void setLastError(const QString &text);
void setLastErrorCode(int errnoValue);
void clearLastError();

// The recorded text; without one, the words for the thread's current errno; empty when errno is 0.
QString lastErrorText();

// Shows lastErrorText() in an error box owned by owner, captioned with language text 112, through the
// platform's message service (platform/AskService.h).
void showLastError(QWidget *owner);

} // namespace kyr
