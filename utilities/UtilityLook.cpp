/*
 * Builds the shared look from base sizes for a 240-pixel screen, multiplied by an integer scale.
 * applyLook gives a window a filled white background and a 12-pixel base font. TitleStrip paints a
 * bold dark blue title above a black rule. makeButtonBar places buttons on either side of a
 * stretch in a fixed-height grey bar.
 */
#include "utilities/UtilityLook.h"

#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace kyr::utilities {

namespace {

constexpr int FontPixels = 12;
constexpr int TitleFontPixels = 14;
constexpr int TitleFontWeight = 600;
constexpr int TitleLeft = 4;
constexpr int TitleTop = 2;
constexpr int TitleRight = 200;
constexpr int RuleY = 20;
constexpr int StripHeight = 22;
constexpr int BarHeight = 28;
constexpr int Margin = 4;
constexpr int Spacing = 2;
const QColor TitleColour(0, 0, 128);
const QColor BarColour(232, 232, 232);

// 22 base pixels high: the title box runs from (4,2) to (200,20) and the rule lies at y 20, so at
// scale 2 the rule is 2 pixels thick at y 40.
class TitleStrip : public QWidget
{
public:
    TitleStrip(const QString &title, int scale, QWidget *parent)
        : QWidget(parent), m_title(title), m_scale(scale)
    {
        setObjectName(QStringLiteral("title"));
        setFixedHeight(StripHeight * scale);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont bold = font();
        bold.setPixelSize(TitleFontPixels * m_scale);
        bold.setWeight(QFont::Weight(TitleFontWeight));
        painter.setFont(bold);
        painter.setPen(TitleColour);
        const QRect box(QPoint(TitleLeft, TitleTop) * m_scale, QPoint(TitleRight, RuleY) * m_scale);
        // TextDontClip lets a long title run past the right edge of its box.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                         m_title);
        painter.fillRect(0, RuleY * m_scale, width(), m_scale, Qt::black);
    }

private:
    QString m_title;
    int m_scale;
};

} // namespace

int lookScale()
{
    return dialogScale(screenGeometry().width());
}

QRect fullScreenRect()
{
    return dialoglook::fullScreenRect();
}

void applyLook(QWidget *window, int scale)
{
    QFont base = window->font();
    base.setPixelSize(FontPixels * scale);
    window->setFont(base);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
    // Auto-fill makes the white Window colour actually get painted as the background.
    window->setAutoFillBackground(true);
}

QWidget *makeTitleStrip(const QString &title, int scale, QWidget *parent)
{
    return new TitleStrip(title, scale, parent);
}

QWidget *makeButtonBar(const QList<QPushButton *> &left, const QList<QPushButton *> &right, int scale,
                       QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("buttonBar"));
    bar->setFixedHeight(BarHeight * scale);
    bar->setAutoFillBackground(true);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, BarColour);
    bar->setPalette(grey);
    auto *row = new QHBoxLayout(bar);
    // At scale 1 this gives 4-pixel side margins, 2 pixels above and below, and 4 pixels between
    // buttons.
    row->setContentsMargins(Margin * scale, Spacing * scale, Margin * scale, Spacing * scale);
    row->setSpacing(Margin * scale);
    for (QPushButton *button : left) {
        // Reparenting hands ownership of each button to the bar.
        button->setParent(bar);
        row->addWidget(button);
    }
    row->addStretch(1);
    for (QPushButton *button : right) {
        button->setParent(bar);
        row->addWidget(button);
    }
    return bar;
}

} // namespace kyr::utilities
