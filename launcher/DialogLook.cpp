/*
 * Styles the shell's dialogs: a scale factor taken from the screen width, a white background with
 * a scaled base font, a grey fixed-height button bar, and a title strip widget that paints its own
 * bold title and rule. Every size is a base pixel constant multiplied by one integer scale, so
 * each piece of a dialog should get the same scale.
 */
#include "launcher/DialogLook.h"

#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kyr {

namespace {

constexpr int FontPixels = 12;
constexpr int TitleFontPixels = 14;
constexpr int TitleWeight = 600;
constexpr int TitleLeft = 4;
constexpr int TitleTop = 2;
constexpr int RuleY = 20;
constexpr int StripHeight = 22;
constexpr int BarHeight = 28;
const QColor TitleColour(0, 0, 128);
const QColor BarColour(232, 232, 232);

} // namespace

namespace dialoglook {

// The scale itself comes from dialogScale in the library; this wrapper only makes it part of the
// dialog look.
int scaleFor(int screenWidth)
{
    return dialogScale(screenWidth);
}

void applyBase(QWidget *dialog, int scale)
{
    QFont base = dialog->font();
    // The base font is 12 pixels per scale step, e.g. 24 pixels at scale 2.
    base.setPixelSize(FontPixels * scale);
    dialog->setFont(base);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    dialog->setPalette(white);
    // Without auto-fill the palette's white Window colour would not be painted behind the
    // children.
    dialog->setAutoFillBackground(true);
}

QWidget *makeButtonBar(QWidget *parent, int scale)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("buttonBar"));
    bar->setFixedHeight(BarHeight * scale);
    // Auto-fill is what makes the grey Window colour of the palette below actually show.
    bar->setAutoFillBackground(true);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, BarColour);
    bar->setPalette(grey);
    return bar;
}

} // namespace dialoglook

DialogTitle::DialogTitle(const QString &title, int scale, QWidget *parent)
    : QWidget(parent), m_title(title), m_scale(scale)
{
    setObjectName(QStringLiteral("title"));
    // The strip is 22 units tall: text from y 2 to 20, the one-unit rule at 20, one unit of space
    // under it.
    setFixedHeight(StripHeight * scale);
}

void DialogTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setPixelSize(TitleFontPixels * m_scale);
    bold.setWeight(QFont::Weight(TitleWeight));
    painter.setFont(bold);
    painter.setPen(TitleColour);
    // At scale 2 the text box runs from (8, 4) to (width, 40) and the rule fills y 40 to 41,
    // inside a 44-pixel strip.
    const QRect box(QPoint(TitleLeft, TitleTop) * m_scale, QPoint(width(), RuleY * m_scale));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    painter.fillRect(0, RuleY * m_scale, width(), m_scale, Qt::black);
}

} // namespace kyr
