/*
 * Keeps the calling thread's last error in a thread-local string. A recorded text takes priority
 * over errno. clearLastError resets both, so lastErrorText then gives an empty text.
 */
#include "library/LastError.h"

#include "library/Language.h"
#include "platform/AskService.h"

#include <cerrno>
#include <cstring>

namespace kyr {

namespace {

constexpr int ErrorCaptionText = 112;

thread_local QString recordedText;

QString errnoText(int value)
{
    if (value == 0)
        return {};
    // A value of 0 means no error here, so it gives an empty text, not the system's words for 0.
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    return QString::fromLocal8Bit(strerror_r(value, buffer, sizeof buffer));
}

} // namespace

void setLastError(const QString &text)
{
    recordedText = text;
}

void setLastErrorCode(int errnoValue)
{
    recordedText = errnoText(errnoValue);
}

void clearLastError()
{
    recordedText.clear();
    errno = 0;
}

QString lastErrorText()
{
    const int current = errno;
    return recordedText.isEmpty() ? errnoText(current) : recordedText;
}

void showLastError(QWidget *owner)
{
    const QString text = lastErrorText();
    // When no language module is loaded, languageText gives an empty caption.
    askService().tell(owner, languageText(ErrorCaptionText), text, AskIcon::Error);
}

} // namespace kyr
