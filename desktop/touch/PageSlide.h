#pragma once

#include "desktop/touch/SwipeRules.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kyr {

// The pages sliding past after a swipe: the page that was shown and the page that is shown now, side by
// side, moving across the desktop at the display's refresh rate. It lies over the desktop's composed
// area and lets the pen through, so a tap during the slide reaches the new page at once.
class PageSlide : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DurationMs = 260;
    static constexpr qreal FallbackRefreshRate = 60.0;

    explicit PageSlide(QWidget *parent);

    // Starts sliding from one picture of the desktop to the other, both the size of the area covered.
    void start(const QImage &from, const QImage &to, SwipeDirection direction);
    // Shows the slide as it stands elapsedMs after its start; at the end it hides.
    void showAt(qint64 elapsedMs);
    // Ends the slide now.
    void finish();

    bool isRunning() const { return isVisible(); }
    // How far the old page has moved out, in pixels.
    int offset() const { return m_offset; }
    // The time between frames: one refresh of the screen the desktop is on.
    int frameInterval() const { return m_timer.interval(); }

    // The offset elapsedMs into a slide across width pixels: fast at first, settling at the end.
    static int offsetAt(qint64 elapsedMs, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void nextFrame();

    QImage m_from;
    QImage m_to;
    SwipeDirection m_direction = SwipeDirection::Next;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_offset = 0;
};

} // namespace kyr
