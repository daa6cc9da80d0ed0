/*
 * Gives the event editor's dialogs a shared look: a scale factor taken from the width of the
 * full-screen area, frameless placement over that area, and a title strip whose text and rule are
 * painted in scaled pixels.
 */
#include "events/editor/EditorLook.h"

#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kyr::events {

namespace {

constexpr int TitlePixels = 15;
constexpr int TitleWeight = 600;
constexpr int TitleTop = 6;
constexpr int RuleRow = 25;
constexpr int StripHeight = 28;
const QColor TitleColour(0, 0, 128);

QRect workArea()
{
    return dialoglook::fullScreenRect();
}

} // namespace

int editorScale()
{
    // Every size in the strip and the dialogs is multiplied by this factor.
    return dialogScale(workArea().width());
}

void placeFullScreen(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QRect area = workArea();
    // An empty area leaves the dialog at its own geometry.
    if (!area.isEmpty())
        dialog->setGeometry(area);
}

TitleStrip::TitleStrip(const QString &title, int left, int ruleLeft, int ruleRight, QWidget *parent)
    : QWidget(parent), m_title(title), m_left(left), m_ruleLeft(ruleLeft), m_ruleRight(ruleRight),
      m_scale(editorScale())
{
    setObjectName(QStringLiteral("title"));
    setFixedHeight(StripHeight * m_scale);
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setPixelSize(TitlePixels * m_scale);
    bold.setWeight(QFont::Weight(TitleWeight));
    painter.setFont(bold);
    painter.setPen(TitleColour);
    const QFontMetrics metrics(bold);
    // The scaled top is moved down by the ascent because drawText takes a baseline point.
    painter.drawText(QPoint(m_left, TitleTop) * m_scale + QPoint(0, metrics.ascent()), m_title);
    // With ruleLeft 10, ruleRight 230 and scale 2, the rule spans x 20 to 460 at row 50 and is 2
    // pixels high.
    const int right = m_ruleRight > 0 ? m_ruleRight * m_scale : width();
    painter.fillRect(m_ruleLeft * m_scale, RuleRow * m_scale, right - m_ruleLeft * m_scale, m_scale,
                     TitleColour);
}

} // namespace kyr::events
