/*
 * Styles the taskbar's menus with a QProxyStyle over Fusion. Colours, font and an optional
 * background picture come from the taskbar layout, and every entry is sized from the small-icon
 * size. apply() installs the style and font on a QMenu, and Qt then calls back the metric, hint,
 * size and drawing overrides. Geometry is counted in units of m_icon / 16, so a 16-pixel icon
 * gives one-pixel units and a 32-pixel icon gives two. Actions with a true "closeIcon" property
 * also get a cross mark at their right end.
 */
#include "taskbar/MenuLook.h"

#include "library/widgets/Colors.h"

#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace kyr {

namespace {

constexpr int IconUnit = 16;       // icon geometry is given in sixteenths of the small icon
constexpr int MaxFontPixels = 256; // a font larger than this is a broken file, not a wish
constexpr int MaxWeight = 1000;

} // namespace

QFont MenuLook::fontFor(const FontTriple &triple, const DefaultsSettings &defaults)
{
    // Only all three zero means unset, and then height and weight come from the defaults;
    // otherwise the triple's own values are used even where some are zero. A zero height sets no
    // pixel size, and a weight of zero or less sets no weight.
    const bool useDefaults = triple.height == 0 && triple.width == 0 && triple.weight == 0;
    const int height = useDefaults ? defaults.fontHeight : triple.height;
    const int weight = useDefaults ? defaults.fontWeight : triple.weight;
    QFont font;
    if (!defaults.faceName.isEmpty())
        font.setFamily(defaults.faceName);
    if (height != 0)
        font.setPixelSize(std::clamp(std::abs(height), 1, MaxFontPixels));
    if (weight > 0)
        font.setWeight(QFont::Weight(std::clamp(weight, 1, MaxWeight)));
    // A clearType of exactly 1 prefers antialiasing; any other value keeps Qt's default.
    font.setStyleStrategy(defaults.clearType == 1 ? QFont::PreferAntialias : QFont::PreferDefault);
    return font;
}

// m_icon is at least 16, so the unit m_icon / 16 is never zero.
MenuLook::MenuLook(const TaskbarLayout &layout, const DefaultsSettings &defaults, const QImage &background,
                   int smallIcon)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_text(toColor(layout.menuText)),
      m_selection(toColor(layout.menuSelection)), m_selectedText(toColor(layout.menuSelectedText)),
      m_background(toColor(layout.menuBackground)), m_font(fontFor(layout.menuFont, defaults)),
      m_picture(background), m_icon(std::max(smallIcon, IconUnit))
{}

void MenuLook::apply(QMenu *menu)
{
    // Qt does not transfer ownership of a style passed to setStyle, so this MenuLook must outlive
    // the menu.
    menu->setStyle(this);
    menu->setFont(m_font);
}

int MenuLook::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // No frame and no margins, so entries and the background picture reach the menu's edges.
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_SmallIconSize:
        return m_icon;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int MenuLook::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    if (hint == SH_Menu_Scrollable)
        return 1; // a long Programs list scrolls instead of running off the screen
    if (hint == SH_Menu_SubMenuPopupDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuLook::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // For example, with m_icon 32 the unit is 2: a separator is 8 high, and a normal entry is
    // max(font height, 32) + 4 high.
    const int unit = m_icon / IconUnit;
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return QSize(m_icon, unit * 4);
    const QFontMetrics metrics(m_font);
    // Only the text before a tab is measured and drawn; the shortcut part after it is not.
    const QString text = item->text.section(u'\t', 0, 0);
    // The width is the text plus two icon widths, plus half an icon for a submenu's arrow.
    const int width = metrics.horizontalAdvance(text) + 2 * m_icon +
                      (item->menuItemType == QStyleOptionMenuItem::SubMenu ? m_icon / 2 : 0);
    return QSize(width, std::max(metrics.height(), m_icon) + unit * 2);
}

void MenuLook::paintSeparator(QPainter *painter, const QRect &item) const
{
    const int unit = std::max(1, m_icon / IconUnit);
    // The separator is a text-coloured bar one unit thick, two units below the entry's top,
    // running from x 0 to the entry's right edge.
    painter->fillRect(QRect(0, item.top() + unit * 2, item.right() + 1, unit), m_text);
}

void MenuLook::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        painter->fillRect(option->rect, m_background);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuLook::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, m_background);
        return;
    }
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    painter->save();
    painter->fillRect(r, m_background);
    if (!m_picture.isNull()) {
        // The picture lies under the whole menu: each entry shows the part under it.
        const int width = std::min(m_picture.width(), r.width());
        const int height = std::min(m_picture.height(), r.height());
        // An entry inside the picture takes the part under it; otherwise drawing starts from the
        // picture's origin. For example, with a picture 100 high, an entry at top 120 is drawn
        // from source row 0.
        const int sourceX = r.left() < m_picture.width() ? r.left() : 0;
        const int sourceY = r.top() < m_picture.height() ? r.top() : 0;
        painter->drawImage(QPoint(r.left(), r.top()), m_picture, QRect(sourceX, sourceY, width, height));
    }
    // Disabled entries and separators never show the selection.
    const bool selected = (item->state & State_Selected) && (item->state & State_Enabled) &&
                          item->menuItemType != QStyleOptionMenuItem::Separator;
    QColor textColour = m_text;
    if (selected) {
        // The text-coloured rectangle, overlaid one pixel further in by the selection colour,
        // leaves a one-pixel border on each side.
        painter->fillRect(r.adjusted(1, 0, -1, 0), m_text);
        painter->fillRect(r.adjusted(2, 1, -2, -1), m_selection);
        textColour = m_selectedText;
    }
    const int unit = std::max(1, m_icon / IconUnit);
    // An entry with neither icon nor text is drawn as a separator.
    if (item->menuItemType == QStyleOptionMenuItem::Separator ||
        (item->icon.isNull() && item->text.isEmpty())) {
        paintSeparator(painter, r);
        painter->restore();
        return;
    }
    if (!item->icon.isNull())
        item->icon.paint(painter, QRect(unit * 2, r.top() + unit, m_icon, m_icon));
    painter->setFont(m_font);
    painter->setPen(textColour);
    // The text starts one and a half icon widths in and is not clipped.
    const QRect textRect(m_icon + m_icon / 2, r.top(), r.width(), r.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      item->text.section(u'\t', 0, 0));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A small arrow at the right end says that the entry opens more.
        const int side = std::max(4, m_icon / 4);
        // The tip sits two units in from the right edge at mid-height, and side is at least 4. For
        // example, with m_icon 16 the triangle is 4 wide and 8 high.
        const QPoint tip(r.right() - unit * 2, r.center().y());
        const QPolygon arrow{tip, tip + QPoint(-side, -side), tip + QPoint(-side, side)};
        painter->setBrush(textColour);
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(arrow);
    }
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (menu && item->menuItemType == QStyleOptionMenuItem::Normal) {
        // The action is looked up at the entry's centre, since the style option carries no action.
        const QAction *action = menu->actionAt(r.center());
        if (action && action->property("closeIcon").toBool()) {
            // The close mark: a cross in a square at the entry's right end.
            const QRect mark(r.right() - unit * 2 - m_icon + 1, r.top() + unit, m_icon, m_icon);
            const QRect inner = mark.adjusted(m_icon / 4, m_icon / 4, -m_icon / 4, -m_icon / 4);
            painter->setPen(QPen(textColour, std::max(1, unit * 2)));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(mark.adjusted(unit, unit, -unit, -unit));
            painter->drawLine(inner.topLeft(), inner.bottomRight());
            painter->drawLine(inner.topRight(), inner.bottomLeft());
        }
    }
    // Matches the save() above; the separator path restores on its own before returning.
    painter->restore();
}

} // namespace kyr
