#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

namespace kyr {

// Which way a swipe turns the pages: Next when the pen travels right to left (the next page comes in
// from the right), Previous the other way.
enum class SwipeDirection
{
    None = 0,
    Next = 1,
    Previous = -1,
};

// How far the pen travels, as fractions of the desktop's width, so that a swipe feels the same on every
// screen.
struct SwipeThresholds
{
    // Travel up to this stays a tap or a hold: a pen that slides a few pixels still taps.
    double slop = 0.04;
    // A swipe travels at least this far sideways before the pen is lifted.
    double distance = 0.2;
    // At most this much vertical travel per unit of horizontal travel: a steeper move is vertical or
    // diagonal and stays a tap or a hold.
    double steepness = 0.5;
};

// Follows one press of the pen and tells a swipe from a tap or a hold. The press is decided once, when
// the pen first leaves the slop: a mostly horizontal move makes it a swipe (no tap and no hold may follow),
// anything else leaves it to the pen rules for good.
class SwipeTracker
{
public:
    enum class State
    {
        Idle,      // no press followed
        Undecided, // the pen is down within the slop
        Swiping,   // a horizontal move: a swipe, whatever the pen does next
        PenRules,  // a vertical or diagonal move: the tap and hold rules decide
    };

    explicit SwipeTracker(SwipeThresholds thresholds = {}) : m_thresholds(thresholds) {}

    // A press begins at point on a desktop width pixels wide.
    void begin(QPoint point, int width);
    // The pen moved; true when this move made the press a swipe.
    bool move(QPoint point);
    // The pen was lifted at point: the pages to turn (None when the press was no swipe, or a swipe that
    // fell short or ended too steep). The tracker is idle afterwards.
    SwipeDirection end(QPoint point);
    // Forgets the press (a hold took it, the desktop went modal).
    void cancel() { m_state = State::Idle; }

    State state() const { return m_state; }
    bool isSwiping() const { return m_state == State::Swiping; }

private:
    bool isHorizontal(QPoint travel) const;

    SwipeThresholds m_thresholds;
    State m_state = State::Idle;
    QPoint m_start;
    int m_width = 0;
};

// The pages a swipe may reach in the theme folder, in number order: page 1 (the theme folder itself) and
// every page 2-99 whose folder and layout file both exist. A page without its layout file is left out:
// entering it would ask whether to make it a copy of the current page, and a swipe never creates a page.
QList<int> existingPages(const QString &themeFolder);

// The existing page a swipe from the current page reaches: the nearest one after it (Next) or before it
// (Previous); nothing past the first or the last page. The current page need not be in the list.
std::optional<int> swipeTarget(int current, SwipeDirection direction, const QList<int> &pages);

// The page-link target of a page, layer 0, as a slot would hold it.
QString pageLinkTarget(int page);

} // namespace kyr
