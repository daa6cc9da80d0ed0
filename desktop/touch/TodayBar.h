#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kyr {

class Desktop;

// The desktop's own bar along its bottom edge, drawn from the theme's "todaybar" picture, with the
// "newbutton" picture at its left as the New button: a tap opens the Menu, a held tap the Menu's hold menu
// (add or remove a program, the Menu style). Without the bar's picture there is no bar.
class TodayBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HoldMilliseconds = 500;

    // Makes the bar when the theme has its picture, at the bottom of the desktop's window; null otherwise.
    static TodayBar *install(Desktop &desktop);

    TodayBar(Desktop &desktop, QImage bar, QImage newButton);

    // The New button's area, in the bar's pixels.
    QRect newButtonRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    Desktop &m_desktop;
    QImage m_bar;
    QImage m_newButton;
    QTimer m_hold;
};

} // namespace kyr
