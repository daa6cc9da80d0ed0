#pragma once

#include "platform/DisplayPower.h"

#include <QTimer>
#include <QWidget>

namespace kyr::utilities {

// What a start of the display-off tool did.
enum class DisplayOffStart
{
    Unsupported, // the display cannot be switched: the user was told
    SwitchedOn,  // the display was off and is on again: nothing to wait for
    Failed,      // switching off failed
    Waiting,     // the display is off; a DisplayOffWindow waits for a key or a tap
};

// Switches the display on when it is off, else off. Tells the user when the display cannot be switched.
DisplayOffStart toggleDisplay(DisplayPower &display);

// A black full-screen window that holds the keyboard and the pointer while the display is off. A key, a
// tap, losing the focus or the time-out ends it: both are given back on every one of these paths (and
// when the window goes away), the display is switched on again (not on the time-out: then the display is left
// to the system, which switches it on at the next key or tap), and finished() is emitted once.
class DisplayOffWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 10 * 60 * 1000;

    explicit DisplayOffWindow(DisplayPower &display, int timeoutMs = DefaultTimeoutMs,
                              QWidget *parent = nullptr);
    ~DisplayOffWindow() override;

    // Shows the window full screen and takes the keyboard and the pointer.
    void start();
    bool holdsKeyboard() const { return m_grabbed; }
    bool isFinished() const { return m_finished; }

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void wake(bool switchOn);
    void releaseKeyboard();

    DisplayPower &m_display;
    QTimer m_timeout;
    bool m_grabbed = false;
    bool m_finished = false;
};

// The program: returns the exit code.
int runDisplayOff(int argc, char **argv);

} // namespace kyr::utilities
