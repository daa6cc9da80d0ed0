/*
 * Paints the launcher's top and bottom bars from a shared LauncherLook that the bars point to but
 * do not own. Nothing is painted until setLook gets a non-null look, and setLook also fixes the
 * bar's height from it. The top bar stretches its picture across the width and draws a tab, made
 * of a stretched left part and a fixed right end, under a path shortened from the left so it fits.
 * The bottom bar draws its picture and centred text as given.
 */
#include "launcher/LauncherBars.h"

#include "launcher/LauncherLook.h"

#include <QFontMetrics>
#include <QPainter>

namespace kyr {

namespace {

constexpr int TabRightPart = 20;
constexpr int TabTextLeft = 4;
const QString Ellipsis = QStringLiteral("...");

} // namespace

// The room left for the text is the width minus the ellipsis and the tab's 20-pixel end, and it
// applies even to text that needs no ellipsis. With width 200 and a 12-pixel ellipsis, room is
// 168: a 150-pixel path is returned as it is, while a 250-pixel path loses leading characters
// until the rest fits. If room is below zero, the rest ends up empty and only "..." is returned.
QString fittedTabText(const QString &text, const QFontMetrics &metrics, int width)
{
    const int room = width - metrics.horizontalAdvance(Ellipsis) - TabRightPart;
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    QString rest = text;
    while (!rest.isEmpty() && metrics.horizontalAdvance(rest) > room)
        rest.remove(0, 1);
    return Ellipsis + rest;
}

LauncherTopBar::LauncherTopBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
}

void LauncherTopBar::setLook(const LauncherLook *look)
{
    m_look = look;
    // A null look gives height 0, so the bar takes no space.
    setFixedHeight(look ? look->topBarHeight() : 0);
    update();
}

void LauncherTopBar::setText(const QString &text)
{
    m_text = text;
    update();
}

void LauncherTopBar::paintEvent(QPaintEvent *)
{
    // With no look, nothing is drawn, not even a background.
    if (!m_look)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_look->topBar);
    painter.setFont(m_look->font);
    const QFontMetrics metrics(m_look->font);
    const QString shown = fittedTabText(m_text, metrics, width());
    const int textWidth = metrics.horizontalAdvance(shown);
    // The tab's left part stretches under the text; its last 20 pixels close it off.
    const QImage &tab = m_look->tab;
    // The end piece is at most the whole tab image, so its source rectangle stays inside the
    // image.
    const int right = qMin(TabRightPart, tab.width());
    // The tab is centred vertically; a tab taller than the bar starts at 0 and is squeezed into
    // the bar's height.
    const int tabTop = qMax(0, (height() - tab.height()) / 2);
    const int tabHeight = qMin(tab.height(), height());
    // The left part spans the text plus its 4-pixel inset: for 100-pixel text it covers 0 to 104
    // and the end piece covers 104 to 124.
    const int leftWidth = TabTextLeft + textWidth;
    painter.drawImage(QRect(0, tabTop, leftWidth, tabHeight), tab,
                      QRect(0, 0, tab.width() - right, tab.height()));
    painter.drawImage(QRect(leftWidth, tabTop, right, tabHeight), tab,
                      QRect(tab.width() - right, 0, right, tab.height()));
    painter.setPen(m_look->topTextColour);
    painter.drawText(QRect(TabTextLeft, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

LauncherBottomBar::LauncherBottomBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomBar"));
}

void LauncherBottomBar::setLook(const LauncherLook *look)
{
    m_look = look;
    setFixedHeight(look ? look->bottomBarHeight() : 0);
    update();
}

void LauncherBottomBar::setText(const QString &text)
{
    m_text = text;
    update();
}

void LauncherBottomBar::paintEvent(QPaintEvent *)
{
    if (!m_look)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_look->bottomBar);
    painter.setFont(m_look->font);
    painter.setPen(m_look->bottomTextColour);
    // The bottom text is centred and not shortened; a text too wide for the bar is clipped to the
    // bar's rectangle.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace kyr
