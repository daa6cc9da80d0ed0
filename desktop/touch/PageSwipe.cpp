/*
 * Joins pen presses to page turns. penDown starts the SwipeTracker with the frame's width, or
 * cancels it when swiping is off; penMove and penUp feed it. A direction decided in penUp goes to
 * turn. turn finds the nearest existing page, follows its page link through DesktopTargets, checks
 * that the model really reached that page, and in the foreground starts the slide from the saved
 * old frame to the new one. The slide is made on first use as a child of the desktop window and is
 * held by a QPointer.
 */
#include "desktop/touch/PageSwipe.h"

#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/touch/PageSlide.h"

namespace kyr {

PageSwipe::PageSwipe(Desktop &desktop) : m_desktop(desktop) {}

bool PageSwipe::isEnabled() const
{
    // A swipePages setting of zero turns swiping off. Swiping also needs a window and targets, and
    // no open modal state.
    return m_desktop.settings().touch.swipePages != 0 && m_desktop.window() && m_desktop.targets() &&
           !m_desktop.isModalStateOpen();
}

void PageSwipe::penDown(QPoint point)
{
    // A running slide ends before the press is followed, so the press acts on the page already
    // shown.
    if (m_slide)
        m_slide->finish();
    if (!isEnabled()) {
        m_tracker.cancel();
        return;
    }
    m_tracker.begin(point, m_desktop.frame().width());
}

bool PageSwipe::penMove(QPoint point)
{
    return m_tracker.move(point);
}

bool PageSwipe::penUp(QPoint point)
{
    if (m_tracker.state() == SwipeTracker::State::Idle)
        return false;
    (void)m_tracker.move(point);
    const bool swiping = m_tracker.isSwiping();
    const SwipeDirection direction = m_tracker.end(point);
    // isEnabled is checked again because a modal state may have opened during the press.
    if (direction != SwipeDirection::None && isEnabled())
        (void)turn(direction);
    // A swipe reports true even when no page turned, so the press never becomes a tap.
    return swiping;
}

bool PageSwipe::turn(SwipeDirection direction)
{
    DesktopTargets *targets = m_desktop.targets();
    if (!targets || !m_desktop.window())
        return false;
    const DesktopModel &model = m_desktop.model();
    const std::optional<int> page = swipeTarget(model.page(), direction, existingPages(model.themeFolder()));
    if (!page)
        return false;
    // A shared copy: composing the new page detaches the frame from it.
    const QImage before = m_desktop.frame();
    targets->followPageLink(pageLinkTarget(*page), SwitchMode::Normal);
    // followPageLink may not switch pages, so the model's page is compared before anything slides.
    if (model.page() != *page) {
        qCWarning(lcDesktop) << "a swipe did not reach page" << *page;
        return false;
    }
    // Away from the foreground the new page is composed later: there is nothing to slide to yet.
    if (m_desktop.isForeground())
        ensureSlide()->start(before, m_desktop.frame(), direction);
    return true;
}

PageSlide *PageSwipe::slide() const
{
    return m_slide.data();
}

PageSlide *PageSwipe::ensureSlide()
{
    // Qt deletes the slide along with the window; the QPointer then reads null, and the next turn
    // makes a new slide.
    if (!m_slide)
        m_slide = new PageSlide(m_desktop.window());
    return m_slide;
}

} // namespace kyr
