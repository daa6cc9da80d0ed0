#pragma once

#include <QImage>
#include <QWidget>

namespace kyr {

// The desktop's main window: borderless, covering the work area from the desktop top to the bottom of the
// screen, showing the composed desktop. It paints only; the desktop decides what it shows.
class DesktopWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopWindow(QWidget *parent = nullptr);

    // The frame the window shows; owned by the caller, which calls update() after changing it.
    void setFrame(const QImage *frame) { m_frame = frame; }

    // The floating frame shown while an item is pressed or moved; hidden until then.
    QWidget *moveWindow() const { return m_moveWindow; }

signals:
    // The window was asked to close (by the window system or a Close message).
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const QImage *m_frame = nullptr;
    QWidget *m_moveWindow = nullptr;
};

} // namespace kyr
