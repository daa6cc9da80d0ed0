#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kyr {

// The floating frame shown while an item is pressed or moved: it shows the composed desktop under itself
// (so it looks like the item it carries) and the drag picture on top.
class MoveWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MoveWindow(QWidget *parent = nullptr);

    void setFrame(const QImage *frame) { m_frame = frame; }
    // While an item other than a custom image moves, the window has a one-pixel frame and its content
    // is shifted by it.
    void setFramed(bool framed);
    // The picture drawn at the window's top-left while an item moves; null for none.
    void setDragPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_frame = nullptr;
    QImage m_dragPicture;
    bool m_framed = false;
};

// The desktop's main window: borderless, covering the work area from the desktop top to the bottom of the
// screen, showing the composed desktop. A paint copies the composed frame to the screen; when a redraw is
// needed (and nothing is being dragged) the painted area is composed again first.
class DesktopWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopWindow(QWidget *parent = nullptr);

    // The frame the window shows; owned by the caller.
    void setFrame(const QImage *frame);
    // Composes a rectangle of the frame again.
    void setComposer(std::function<void(const QRect &)> compose) { m_compose = std::move(compose); }

    // The next paint composes what it paints before showing it.
    void setRedrawNeeded() { m_redrawNeeded = true; }
    bool redrawNeeded() const { return m_redrawNeeded; }
    // While an item is dragged or nudged, paints only copy the frame, whatever needs redrawing.
    void setComposingHeld(bool held) { m_composingHeld = held; }

    // The floating frame shown while an item is pressed or moved; hidden until then.
    MoveWindow *moveWindow() const { return m_moveWindow; }

signals:
    // The window was asked to close (by the window system or a Close message).
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void mapBackingStorePages();

    const QImage *m_frame = nullptr;
    const uchar *m_mappedBackingStore = nullptr; // the window system's surface whose pages were mapped
    std::function<void(const QRect &)> m_compose;
    MoveWindow *m_moveWindow = nullptr;
    bool m_redrawNeeded = false;
    bool m_composingHeld = false;
};

} // namespace kyr
