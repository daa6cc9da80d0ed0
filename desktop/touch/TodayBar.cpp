/*
 * Draws a bar at the bottom of the desktop window from a theme picture and turns presses on its
 * New button into menu actions. install loads the pictures, caps the bar's height, reserves that
 * height at the bottom of the desktop and creates the widget. The widget filters its parent's
 * resize events to stay pinned full-width to the bottom edge. A left press on the button starts a
 * single-shot hold timer. If the timer fires, the hold menu runs; a release while it still runs
 * stops it and posts the show-menu message to the desktop instead.
 */
#include "desktop/touch/TodayBar.h"

#include "common/NameResolver.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopWindow.h"
#include "library/PictureLoader.h"

#include <QMouseEvent>
#include <QPainter>

namespace kyr {

namespace {

QImage themePicture(const Desktop &desktop, const QString &name)
{
    // The path is the theme folder, "/Images/", the name and the theme's extension, resolved
    // without regard to case. An empty result means there is no such file and gives a null
    // picture.
    const QString path = resolveCaseInsensitive(desktop.theme().themeFolder + QStringLiteral("/Images/") +
                                                name + desktop.theme().extension);
    return path.isEmpty() ? QImage() : loadPicture(path, desktop.screen().size);
}

} // namespace

TodayBar *TodayBar::install(Desktop &desktop)
{
    DesktopWindow *window = desktop.window();
    QImage bar = themePicture(desktop, QStringLiteral("todaybar"));
    if (!window || bar.isNull())
        return nullptr;
    // The bar never takes the whole desktop.
    if (bar.height() >= desktop.screen().desktopHeight())
        bar = bar.copy(0, 0, bar.width(), desktop.screen().desktopHeight() / 2);
    // The reserved height is the bar's height after any cropping.
    desktop.reserveBottom(bar.height());
    // The bar's parent is the desktop window, which owns it.
    return new TodayBar(desktop, std::move(bar), themePicture(desktop, QStringLiteral("newbutton")));
}

TodayBar::TodayBar(Desktop &desktop, QImage bar, QImage newButton)
    : QWidget(desktop.window()), m_desktop(desktop), m_bar(std::move(bar)), m_newButton(std::move(newButton))
{
    setObjectName(QStringLiteral("Today Bar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A single-shot timer fires the hold at most once per press.
    m_hold.setSingleShot(true);
    m_hold.setInterval(HoldMilliseconds);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_desktop.menu())
            m_desktop.menu()->runHoldMenu();
    });
    // The filter keeps the bar placed on later resizes, and this call gives it its first geometry.
    parentWidget()->installEventFilter(this);
    place();
    show();
}

QRect TodayBar::newButtonRect() const
{
    // Without its own picture the New button is the bar's left end, as wide as the bar is high.
    const int width = m_newButton.isNull() ? height() : m_newButton.width();
    return QRect(0, 0, width, height());
}

void TodayBar::place()
{
    const QWidget *window = parentWidget();
    // For example, a 480×640 window with a 60 px bar gives the geometry (0, 580, 480, 60).
    setGeometry(0, window->height() - m_bar.height(), window->width(), m_bar.height());
}

bool TodayBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The filter returns false, so the parent still handles its own resize.
    return false;
}

void TodayBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The white fill covers any part of the bar that the pictures leave bare, since Qt does not
    // clear an opaque-painted widget.
    painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(0, 0, m_bar);
    if (!m_newButton.isNull())
        painter.drawImage(0, 0, m_newButton);
}

void TodayBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !newButtonRect().contains(event->position().toPoint()))
        return;
    // No hold starts while the menu is open, so the matching release also does nothing.
    if (m_desktop.menu() && m_desktop.menu()->isOpen())
        return;
    m_hold.start();
}

void TodayBar::mouseReleaseEvent(QMouseEvent *event)
{
    // An inactive timer means the press missed the button, was refused, or the hold already fired;
    // none of these is a tap.
    if (event->button() != Qt::LeftButton || !m_hold.isActive())
        return;
    m_hold.stop();
    m_desktop.answerPost(MessageUser, DesktopShowMenuPopup, 0);
}

} // namespace kyr
