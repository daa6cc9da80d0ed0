#pragma once

#include "desktop/touch/SwipeRules.h"

#include <QPoint>
#include <QPointer>

namespace kyr {

class Desktop;
class PageSlide;

// Turning the desktop's pages with a horizontal swipe: the pen input hands it each press made while the
// desktop is idle; a swipe goes to the next or previous existing page the way a page link does (history,
// taskbar), never to a page that does not exist yet, and the pages slide past. Off when the touch
// settings say so, and while a menu, a dialog or a move is open.
class PageSwipe
{
public:
    explicit PageSwipe(Desktop &desktop);

    // A press begins: a slide still running ends at once (the press acts on the page it brings), and the
    // press is followed.
    void penDown(QPoint point);
    // True when this move made the press a swipe: no hold and no tap may follow it.
    bool penMove(QPoint point);
    // True when the press was a swipe (whether or not it turned a page): it is not a tap.
    bool penUp(QPoint point);
    // The press belongs to something else (a hold, a panel's scroll arrow).
    void cancel() { m_tracker.cancel(); }
    bool isSwiping() const { return m_tracker.isSwiping(); }

    // Goes to the nearest existing page in that direction and slides to it; false when there is none.
    bool turn(SwipeDirection direction);

    // The slide over the desktop; null before the first page turned.
    PageSlide *slide() const;

private:
    bool isEnabled() const;
    PageSlide *ensureSlide();

    Desktop &m_desktop;
    SwipeTracker m_tracker;
    QPointer<PageSlide> m_slide;
};

} // namespace kyr
