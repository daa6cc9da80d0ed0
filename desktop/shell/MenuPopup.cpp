/*
 * Turns a Menu style into Qt fonts and colours, and draws the Menu as a scrolling list of
 * icon-and-text rows. The constructor measures every item once to fix one row height and width,
 * and popup() sizes and places the window inside the screen area. Mouse, wheel and key handlers
 * move the selection and the scroll offset, which paintEvent, itemRect and itemAt all read.
 * choose() emits chosen at most once per popup, and every hide emits closed.
 */
#include "desktop/shell/MenuPopup.h"

#include "common/config/DesktopConfig.h"
#include "library/widgets/Colors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace kyr {

namespace {

// The popup's own frame, in the text colour, around the items.
constexpr int Border = 1;
// Where an item's icon sits, in pixels from its row's left and top edges.
constexpr int IconLeft = 2;
constexpr int IconTop = 1;
constexpr int SmallIconUnit = 16;

QColor fillColor(const ColorTriple &color)
{
    return toColor(color);
}

QColor textColor(const ColorTriple &color, QColor pageText)
{
    return toColor(color, pageText);
}

QFont::Weight qtWeight(int weight)
{
    // Zero or negative weights fall back to normal, and others are clamped into 1..1000, so 1200
    // becomes 1000.
    return weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(weight, 1, 1000));
}

} // namespace

MenuPopupLook MenuPopupLook::from(const MenuStyle &style, const FontTriple &defaultFont,
                                  const QString &defaultFace, QColor pageText, int smallIcon,
                                  int defaultPixels)
{
    MenuPopupLook look;
    const FontTriple font = style.font.withDefaults(defaultFont);
    look.font = defaultFace.isEmpty() ? QFont() : QFont(defaultFace);
    // A negative height counts by its size, so -12 gives 12 pixels; a height still 0 after the
    // defaults uses defaultPixels, at least 1.
    look.font.setPixelSize(font.height != 0 ? std::abs(font.height) : std::max(1, defaultPixels));
    look.font.setWeight(qtWeight(font.weight));
    look.font.setStyleStrategy(QFont::PreferAntialias);
    // A requested average character width becomes a stretch percentage against the measured
    // average: width 6 over an average of 8 gives 75.
    if (font.width > 0) {
        const int average = QFontMetrics(look.font).averageCharWidth();
        if (average > 0)
            look.font.setStretch(std::clamp(font.width * 100 / average, 1, 4000));
    }
    look.background = fillColor(style.background);
    look.selectionFill = fillColor(style.selectionFill);
    look.text = textColor(style.text, pageText);
    look.selectedText = textColor(style.selectedText, pageText);
    look.smallIcon = std::max(1, smallIcon);
    return look;
}

MenuPopup::MenuPopup(QList<Item> items, MenuPopupLook look, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_items(std::move(items)), m_look(std::move(look))
{
    setObjectName(QStringLiteral("Menu"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFont(m_look.font);
    const QFontMetrics metrics(m_look.font);
    const int small = m_look.smallIcon;
    // Each whole 16 pixels of icon size adds one pixel above and below a row: a 16-pixel icon with
    // a 14-pixel font gives rows of 18.
    m_itemHeight = std::max(metrics.height(), small) + 2 * (small / SmallIconUnit);
    // The widest text plus two icon sizes, which covers the one-and-a-half icon indent the text is
    // painted at.
    for (const Item &item : std::as_const(m_items))
        m_itemWidth = std::max(m_itemWidth, metrics.horizontalAdvance(item.text) + 2 * small);
}

QSize MenuPopup::sizeHint() const
{
    // With 5 rows of 20 pixels the popup asks for 102 pixels of height.
    return QSize(m_itemWidth + 2 * Border, int(m_items.size()) * m_itemHeight + 2 * Border);
}

void MenuPopup::popup(QPoint pos, bool bottomAligned, const QRect &screenArea)
{
    QSize size = sizeHint();
    // An empty area means no limit; otherwise the popup shrinks to fit it and scrolls the rows
    // that no longer show.
    if (!screenArea.isEmpty())
        size = size.boundedTo(screenArea.size());
    QPoint topLeft(pos.x(), bottomAligned ? pos.y() - size.height() : pos.y());
    if (!screenArea.isEmpty()) {
        // right() + 1 is the area's exclusive edge. Because the size was bounded first, the
        // clamp's low bound never passes its high one.
        topLeft.setX(std::clamp(topLeft.x(), screenArea.left(), screenArea.right() + 1 - size.width()));
        topLeft.setY(std::clamp(topLeft.y(), screenArea.top(), screenArea.bottom() + 1 - size.height()));
    }
    setGeometry(QRect(topLeft, size));
    show();
    // Activation and focus let key presses reach keyPressEvent.
    activateWindow();
    setFocus();
}

QRect MenuPopup::itemRect(int index) const
{
    // Rows stack under the top border and move up by the scroll offset, so a row scrolled past
    // gets a negative top.
    return QRect(Border, Border + index * m_itemHeight - m_scroll, width() - 2 * Border, m_itemHeight);
}

int MenuPopup::itemAt(QPoint point) const
{
    if (!rect().adjusted(Border, Border, -Border, -Border).contains(point) || m_itemHeight <= 0)
        return -1;
    // Reverses itemRect: with 20-pixel rows and a scroll of 40, y 15 gives (15 - 1 + 40) / 20,
    // item 2.
    const int index = (point.y() - Border + m_scroll) / m_itemHeight;
    return index >= 0 && index < m_items.size() ? index : -1;
}

void MenuPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_look.background);
    // Clipping keeps partly scrolled rows off the border, which is drawn last with clipping off.
    painter.setClipRect(rect().adjusted(Border, Border, -Border, -Border));
    painter.setFont(m_look.font);
    const int small = m_look.smallIcon;
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect item = itemRect(i);
        if (!item.intersects(rect()))
            continue;
        QColor text = m_look.text;
        if (i == m_selected) {
            // The selection is a text-coloured outline one pixel in from the row's sides, filled
            // with the selection colour inside.
            painter.fillRect(item.adjusted(1, 0, -1, 0), m_look.text);
            painter.fillRect(item.adjusted(2, 1, -2, -1), m_look.selectionFill);
            text = m_look.selectedText;
        }
        const Item &entry = m_items.at(i);
        if (!entry.icon.isNull())
            painter.drawImage(item.left() + IconLeft, item.top() + IconTop, entry.icon);
        const QRect textRect(item.left() + small + small / 2, item.top(),
                             item.right() + 1 - (small + small / 2), item.height());
        painter.setPen(text);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entry.text);
    }
    painter.setClipping(false);
    painter.setPen(m_look.text);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuPopup::select(int index)
{
    // Selecting the same index again skips the repaint; -1 clears the selection.
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

void MenuPopup::scrollTo(int index)
{
    if (index < 0)
        return;
    const int visible = height() - 2 * Border;
    const int top = index * m_itemHeight;
    // Scrolls only as far as needed: an item above the view moves to the top, and one below ends
    // at the bottom edge.
    if (top < m_scroll)
        m_scroll = top;
    else if (top + m_itemHeight > m_scroll + visible)
        m_scroll = top + m_itemHeight - visible;
    update();
}

void MenuPopup::choose(int index)
{
    // After one choice, later releases and key presses emit nothing; -1 and out-of-range indices
    // do nothing.
    if (m_done || index < 0 || index >= m_items.size())
        return;
    m_done = true;
    // The choice is acted on before the popup closes: closing ends the remove mode the choice reads.
    emit chosen(index);
    hide();
}

void MenuPopup::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        // A tap outside closes the popup without a choice.
        hide();
        return;
    }
    m_pressed = true;
    select(itemAt(event->position().toPoint()));
}

void MenuPopup::mouseMoveEvent(QMouseEvent *event)
{
    // Moving off the rows selects -1, clearing the highlight.
    select(itemAt(event->position().toPoint()));
}

void MenuPopup::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a press that began on the popup chooses: the release of the tap that opened it does not.
    if (m_pressed)
        choose(itemAt(event->position().toPoint()));
    m_pressed = false;
}

void MenuPopup::wheelEvent(QWheelEvent *event)
{
    const int content = int(m_items.size()) * m_itemHeight;
    const int visible = height() - 2 * Border;
    // One row per wheel event, whatever the delta's size; a positive delta scrolls back.
    const int step = event->angleDelta().y() > 0 ? -m_itemHeight : m_itemHeight;
    // Kept between 0 and the content's overflow, which is 0 when every row fits.
    m_scroll = std::clamp(m_scroll + step, 0, std::max(0, content - visible));
    update();
}

void MenuPopup::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_items.size());
    switch (event->key()) {
    case Qt::Key_Up:
        // Up from the first item or from no selection wraps to the last; Down from the last wraps
        // to the first.
        select(m_selected <= 0 ? count - 1 : m_selected - 1);
        scrollTo(m_selected);
        break;
    case Qt::Key_Down:
        select(m_selected + 1 >= count ? 0 : m_selected + 1);
        scrollTo(m_selected);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing selected, choose(-1) does nothing and the popup stays open.
        choose(m_selected);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MenuPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted for every hide: after a choice, a tap outside or Escape.
    emit closed();
}

} // namespace kyr
