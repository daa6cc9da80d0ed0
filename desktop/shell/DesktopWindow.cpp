#include "desktop/shell/DesktopWindow.h"

#include "library/ImagePages.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QPainter>

#include <utility>

namespace kyr {

namespace {

const QColor MoveFrameColor(0, 0, 0);

} // namespace

MoveWindow::MoveWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Move Window"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MoveWindow::setFramed(bool framed)
{
    m_framed = framed;
    update();
}

void MoveWindow::setDragPicture(const QImage &picture)
{
    m_dragPicture = picture;
    update();
}

void MoveWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The window lies in desktop coordinates: what it shows is the frame under it.
    const QPoint shift = m_framed ? QPoint(1, 1) : QPoint();
    if (m_frame)
        painter.drawImage(shift, *m_frame, QRect(pos(), size()));
    if (m_framed) {
        painter.setPen(MoveFrameColor);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!m_dragPicture.isNull())
        painter.drawImage(0, 0, m_dragPicture);
}

DesktopWindow::DesktopWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("KYR"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    m_moveWindow = new MoveWindow(this);
    m_moveWindow->hide();
}

void DesktopWindow::setFrame(const QImage *frame)
{
    m_frame = frame;
    m_moveWindow->setFrame(frame);
}

void DesktopWindow::paintEvent(QPaintEvent *event)
{
    const QRect rect = event->rect();
    if (m_redrawNeeded && !m_composingHeld && m_compose) {
        m_compose(rect);
        m_redrawNeeded = false;
    }
    mapBackingStorePages();
    QPainter painter(this);
    if (!m_frame || !m_frame->rect().contains(rect))
        painter.fillRect(rect, Qt::white);
    if (m_frame)
        painter.drawImage(rect.topLeft(), *m_frame, rect);
}

// The first paint (and the first after a resize) covers the whole surface the window is drawn on: its
// pages are mapped in one call rather than one fault each.
void DesktopWindow::mapBackingStorePages()
{
    QBackingStore *store = backingStore();
    const QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    if (std::exchange(m_mappedBackingStore, image->constBits()) != image->constBits())
        mapImagePages(*image);
}

void DesktopWindow::closeEvent(QCloseEvent *event)
{
    // The desktop ends in its own order; the window goes away as part of it.
    event->ignore();
    emit closeRequested();
}

} // namespace kyr
