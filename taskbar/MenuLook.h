#pragma once

#include "common/config/DesktopConfig.h"
#include "common/config/TaskbarConfig.h"

#include <QFont>
#include <QImage>
#include <QProxyStyle>

class QMenu;

namespace kyr {

// The look of the start menu and the task list: the layout file's colours and menu font, the theme's
// "menus" picture under the entries, icons at the small-icon size. Entries are drawn by this style; an
// action whose property "closeIcon" is true also gets the task list's close mark at its right end, and
// an action with no icon and no text is a separator bar.
class MenuLook : public QProxyStyle
{
public:
    MenuLook(const TaskbarLayout &layout, const DefaultsSettings &defaults, const QImage &background,
             int smallIcon);

    int smallIcon() const { return m_icon; }
    const QFont &font() const { return m_font; }
    // Where the close mark of an entry begins, measured from the menu's left edge.
    int closeZoneLeft(int menuWidth) const { return menuWidth - m_icon; }
    // Gives a menu this look (the menu keeps no other style).
    void apply(QMenu *menu);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;

    // The menu font from a font triple and the defaults file's face and smoothing.
    static QFont fontFor(const FontTriple &triple, const DefaultsSettings &defaults);

private:
    void paintSeparator(QPainter *painter, const QRect &item) const;

    QColor m_text;
    QColor m_selection;
    QColor m_selectedText;
    QColor m_background;
    QFont m_font;
    QImage m_picture;
    int m_icon;
};

} // namespace kyr
