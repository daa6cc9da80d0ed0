/*
 * Implements ShellControl by finding and closing the desktop and taskbar by window class over the
 * session bus, starting the desktop program from the data root through the launcher, and warning
 * the user through the ask service.
 */
#include "themes/BusShellControl.h"

#include "common/protocol/ProgramNames.h"
#include "common/protocol/WindowMessages.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"

#include <QDeadlineTimer>

namespace kyr {

namespace {

const QString DesktopClass = QString::fromUtf16(programs::DesktopClass);
const QString TaskbarClass = QString::fromUtf16(programs::TaskbarClass);

} // namespace

bool BusShellControl::desktopRunning()
{
    return bus::windowExists(DesktopClass);
}

bool BusShellControl::taskbarRunning()
{
    return bus::windowExists(TaskbarClass);
}

void BusShellControl::closeDesktop()
{
    bus::post(DesktopClass, MessageClose);
}

void BusShellControl::closeTaskbar()
{
    bus::post(TaskbarClass, MessageClose);
}

bool BusShellControl::waitUntilShellGone(int timeoutMs)
{
    // One deadline covers both waits, so the taskbar wait gets only what the desktop wait left:
    // with 5000 ms and the desktop gone after 1200 ms, about 3800 ms remain. If the desktop is not
    // gone in time, && skips the taskbar wait entirely.
    const QDeadlineTimer deadline(timeoutMs);
    return bus::waitUntilGone(DesktopClass, int(deadline.remainingTime())) &&
           bus::waitUntilGone(TaskbarClass, int(deadline.remainingTime()));
}

bool BusShellControl::startDesktop(const QStringList &arguments)
{
    return launcher().start(dataRoot() + QStringLiteral("KYR.exe"), arguments);
}

void BusShellControl::tell(const QString &text)
{
    // m_owner is null when constructed without an owner; it is passed on as given.
    askService().tell(m_owner, QStringLiteral("KYR"), text, AskIcon::Warning);
}

} // namespace kyr
