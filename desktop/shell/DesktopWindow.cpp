#include "desktop/shell/DesktopWindow.h"

#include <QCloseEvent>
#include <QPainter>

namespace kyr {

DesktopWindow::DesktopWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("KYR"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    m_moveWindow = new QWidget(this);
    m_moveWindow->setObjectName(QStringLiteral("Move Window"));
    m_moveWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_moveWindow->hide();
}

void DesktopWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (m_frame)
        painter.drawImage(event->rect().topLeft(), *m_frame, event->rect());
}

void DesktopWindow::closeEvent(QCloseEvent *event)
{
    // The desktop ends in its own order; the window goes away as part of it.
    event->ignore();
    emit closeRequested();
}

} // namespace kyr
