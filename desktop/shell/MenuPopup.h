#pragma once

#include "common/Triples.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

namespace kyr {

struct MenuStyle;

// How the Menu popup looks: the Menu style's font and four colours.
struct MenuPopupLook
{
    QFont font;
    QColor background;
    QColor text;
    QColor selectionFill;
    QColor selectedText;
    int smallIcon = 16;

    // The style as the popup draws it: fills take the low eight bits of each colour part; a text colour
    // whose red is -1 is the page's text colour. A font part of 0 is the defaults file's, then the
    // screen's default (defaultPixels high, normal weight).
    static MenuPopupLook from(const MenuStyle &style, const FontTriple &defaultFont,
                              const QString &defaultFace, QColor pageText, int smallIcon, int defaultPixels);
};

// The Menu as a popup: one line per shortcut, its small icon and its display name, drawn in the Menu style.
// It chooses on release, as a tap does, and closes when the user taps elsewhere or presses Escape.
class MenuPopup : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString text;
        QImage icon; // null: none
    };

    MenuPopup(QList<Item> items, MenuPopupLook look, QWidget *parent = nullptr);

    // Shows the popup with its top-left corner at pos, or with its bottom-left corner there when
    // bottomAligned, kept inside the screen's area.
    void popup(QPoint pos, bool bottomAligned, const QRect &screenArea);

    int itemHeight() const { return m_itemHeight; }
    int itemCount() const { return int(m_items.size()); }
    QString itemText(int index) const { return m_items.value(index).text; }
    // Where item index lies in the popup.
    QRect itemRect(int index) const;
    // The item under a point of the popup; -1 when none.
    int itemAt(QPoint point) const;
    int selected() const { return m_selected; }

    QSize sizeHint() const override;

signals:
    void chosen(int index);
    // The popup went away, chosen or not.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void select(int index);
    void scrollTo(int index);
    void choose(int index);

    QList<Item> m_items;
    MenuPopupLook m_look;
    int m_itemHeight = 0;
    int m_itemWidth = 0;
    int m_selected = -1;
    int m_scroll = 0; // pixels scrolled when the items do not fit the screen
    bool m_pressed = false;
    bool m_done = false;
};

} // namespace kyr
