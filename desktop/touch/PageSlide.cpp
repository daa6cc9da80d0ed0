/*
 * Plays the page-turn animation as an overlay widget over its parent. start keeps both pictures,
 * sizes the overlay to the first one, raises and shows it, then a precise timer ticks once per
 * screen refresh. Each tick maps the elapsed clock time through an ease-out curve to a pixel
 * offset and repaints only when that offset changes. paintEvent draws both pictures shifted by the
 * offset. finish stops the timer, hides the overlay and drops the pictures; it also runs when the
 * time passes DurationMs and when start gets a null picture or no direction.
 */
#include "desktop/touch/PageSlide.h"

#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kyr {

namespace {

constexpr qreal LowestRefreshRate = 20.0;
constexpr qreal HighestRefreshRate = 240.0;

// Rates outside 20–240 Hz fall back to 60 Hz, including the 0 used when there is no screen and
// NaN, since the negated range test fails for NaN. For example, 60 Hz gives floor(1000/60) = 16 ms
// and 240 Hz gives 4 ms; the result is never below 1 ms.
int refreshInterval(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    qreal rate = screen ? screen->refreshRate() : 0.0;
    if (!(rate >= LowestRefreshRate && rate <= HighestRefreshRate))
        rate = PageSlide::FallbackRefreshRate;
    return std::max(1, int(std::floor(1000.0 / rate)));
}

} // namespace

PageSlide::PageSlide(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page Slide"));
    // Presses fall through the overlay to the desktop beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PageSlide::nextFrame);
    hide();
}

// Worked example: at 130 of 260 ms on a width of 800, progress is 0.5, OutCubic gives 1 - 0.5³ =
// 0.875, and the offset is 700.
int PageSlide::offsetAt(qint64 elapsedMs, int width)
{
    if (elapsedMs <= 0)
        return 0;
    if (elapsedMs >= DurationMs)
        return width;
    // Built once and shared by every call, since the curve never changes.
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    return int(std::lround(curve.valueForProgress(qreal(elapsedMs) / DurationMs) * width));
}

void PageSlide::start(const QImage &from, const QImage &to, SwipeDirection direction)
{
    if (from.isNull() || to.isNull() || direction == SwipeDirection::None) {
        finish();
        return;
    }
    m_from = from;
    m_to = to;
    m_direction = direction;
    m_offset = 0;
    // The overlay takes the picture's size at the parent's top-left corner.
    setGeometry(QRect(QPoint(0, 0), from.size()));
    raise();
    show();
    // The interval is recomputed on each start, because the widget may now be on another screen.
    m_timer.setInterval(refreshInterval(this));
    // The clock starts right before the timer, so the first tick measures from this start.
    m_clock.start();
    m_timer.start();
}

void PageSlide::nextFrame()
{
    showAt(m_clock.elapsed());
}

void PageSlide::showAt(qint64 elapsedMs)
{
    // At the end the overlay is hidden instead of drawing a final frame, which uncovers the
    // composed new page beneath it.
    if (elapsedMs >= DurationMs) {
        finish();
        return;
    }
    const int offset = offsetAt(elapsedMs, width());
    // Late in the slide the curve flattens, so several ticks can round to the same offset; those
    // ticks skip the repaint.
    if (offset != m_offset) {
        m_offset = offset;
        update();
    }
}

void PageSlide::finish()
{
    m_timer.stop();
    hide();
    m_from = QImage();
    m_to = QImage();
    m_offset = 0;
}

void PageSlide::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const int w = width();
    // Next: both pages move left, the new one following from the right; Previous mirrors it.
    const int fromX = m_direction == SwipeDirection::Next ? -m_offset : m_offset;
    // With w = 800 and an offset of 700, Next puts the old page at -700 and the new one at 100.
    // Previous puts them at 700 and -100.
    const int toX = m_direction == SwipeDirection::Next ? w - m_offset : m_offset - w;
    painter.drawImage(fromX, 0, m_from);
    painter.drawImage(toX, 0, m_to);
}

} // namespace kyr
