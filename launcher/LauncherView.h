#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QTimer>

class QPainter;

namespace kyr {

struct LauncherLook;

// The icon grid. Its background stays in place while the icons scroll over it, a finger (or the mouse)
// flings the list with kinetic scrolling, a tap opens an entry and a press held for half a second asks
// for the menu of the entry (or of the empty space) under it.
class LauncherView : public QListView
{
    Q_OBJECT

public:
    static constexpr int HoldMs = 500;

    explicit LauncherView(QWidget *parent = nullptr);

    // Applies the look: font, colours, icon size and spacing. windowTop is where the view's top lies in
    // its window, for backdrops laid out from the window's corner.
    void applyLook(const LauncherLook &look, int iconSize, int windowTop, QSize windowSize);

signals:
    void tapped(const QModelIndex &index);
    void held(const QModelIndex &index, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void paintBackdrop(QPainter &painter, const QRect &area);
    void fireHold();

    const LauncherLook *m_look = nullptr;
    int m_windowTop = 0;
    QSize m_windowSize;
    QImage m_stretched; // the launcher's own picture at the view's size
    QTimer m_hold;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_holdFired = false;
    bool m_moved = false;
};

} // namespace kyr
