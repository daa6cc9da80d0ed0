/*
 * Claims a named endpoint on the message bus. The winner answers activate posts by restoring,
 * raising and activating the watched window, and ignores other messages and the time before
 * watch(). A loser posts one activate message to the winner and records alreadyRunning.
 */
#include "utilities/SingleWindow.h"

#include <QLoggingCategory>

namespace kyr::utilities {

Q_LOGGING_CATEGORY(lcSingleWindow, "kyr.singlewindow")

SingleWindow::SingleWindow(const QString &windowClass)
{
    WindowHandlers handlers;
    handlers.post = [this](quint32 msg, qint64, qint64) {
        if (msg != MessageActivate || !m_window)
            return;
        qCDebug(lcSingleWindow) << "a later start asks" << m_window->windowTitle() << "to come forward";
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    };
    if (m_endpoint.claim(windowClass, handlers) == WindowEndpoint::Claim::AlreadyRunning) {
        m_alreadyRunning = true;
        // The question after the post makes sure the message has left before this process ends.
        if (bus::post(windowClass, MessageActivate, 1, 0))
            bus::windowExists(windowClass);
    }
}

SingleWindow::~SingleWindow()
{
    m_endpoint.release();
}

} // namespace kyr::utilities
