#include "utilities/SingleWindow.h"

namespace kyr::utilities {

SingleWindow::SingleWindow(const QString &windowClass)
{
    WindowHandlers handlers;
    handlers.post = [this](quint32 msg, qint64, qint64) {
        if (msg != MessageActivate || !m_window)
            return;
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    };
    if (m_endpoint.claim(windowClass, handlers) == WindowEndpoint::Claim::AlreadyRunning) {
        m_alreadyRunning = true;
        bus::post(windowClass, MessageActivate, 1, 0);
    }
}

SingleWindow::~SingleWindow()
{
    m_endpoint.release();
}

} // namespace kyr::utilities
