#include "desktop/editors/PreviewFrame.h"

#include <QPainter>
#include <QRegion>

namespace kyr {

namespace {

// A dark outer and a light inner line, so that the frame shows on any picture.
constexpr int FrameWidth = 2;

} // namespace

PreviewFrame::PreviewFrame(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("previewFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void PreviewFrame::showAround(const QRect &area)
{
    const QRect outer = area.adjusted(-1, -1, 1, 1);
    setGeometry(outer);
    // Only the frame is shown: what lies inside stays visible.
    const QRect inside =
        QRect(QPoint(0, 0), outer.size()).adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    setMask(QRegion(QRect(QPoint(0, 0), outer.size())).subtracted(QRegion(inside)));
    show();
    raise();
}

void PreviewFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace kyr
