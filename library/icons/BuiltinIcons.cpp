/*
 * Paints the program's own icons with QPainter from vector shapes and hands them out as cached
 * images. Each drawing function works on a 32-unit grid. artworks() pairs an icon number with an
 * optional coloured tile and one of these functions. render() scales the grid to the requested
 * pixel size, paints the tile first and then the artwork over it. builtinIcon() finds the entry,
 * rejects sizes outside 8 to 512 and keeps every rendered image in a process-wide cache keyed by
 * icon and size and guarded by a mutex; hasBuiltinIcon() answers from the same table.
 */
#include "library/icons/BuiltinIcons.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kyr {

namespace {

// The artwork is drawn on a 32-unit grid and scaled to the requested size.
constexpr qreal Grid = 32.0;

// White is the glyph colour the drawing functions use on top of the coloured tiles.
const QColor White(255, 255, 255);
const QColor Ink(40, 48, 64);

// The two ends of a tile's vertical gradient; bottom also gives the tile's darker border.
struct Tile
{
    QColor top;
    QColor bottom;
};

// Category colours: settings pages, new items, documents, the shell's own.
const Tile SettingsTile{QColor(86, 120, 214), QColor(52, 82, 170)};
const Tile SystemTile{QColor(96, 110, 130), QColor(62, 72, 90)};
const Tile NewTile{QColor(64, 178, 120), QColor(32, 136, 88)};
const Tile ShellTile{QColor(240, 150, 54), QColor(214, 104, 30)};
const Tile AlertTile{QColor(226, 82, 82), QColor(186, 46, 56)};

// Paints the rounded square behind tiled icons, spanning grid units 1.5 to 30.5; the gradient runs
// from y 1 to 31, so its ends sit just outside the square. darker(130) makes the border about
// 1/1.3 as bright as the bottom colour. The translucent shine is painted second, with no pen, so
// it lies over the fill without an outline.
void drawTile(QPainter &p, const Tile &tile)
{
    QLinearGradient gradient(0, 1, 0, 31);
    gradient.setColorAt(0, tile.top);
    gradient.setColorAt(1, tile.bottom);
    p.setPen(QPen(tile.bottom.darker(130), 0.8));
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6.5, 6.5);
    // A soft highlight on the upper half.
    QLinearGradient shine(0, 2, 0, 16);
    shine.setColorAt(0, QColor(255, 255, 255, 70));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 13), 5.5, 5.5);
}

// Round caps and joins soften line ends and corners, which matters most at the smallest sizes.
QPen stroke(const QColor &color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Sets a white outline and clears the brush, so shapes drawn after it are hollow until a brush is
// set again.
void whiteStroke(QPainter &p, qreal width = 2.2)
{
    p.setPen(stroke(White, width));
    p.setBrush(Qt::NoBrush);
}

// The opposite of whiteStroke: solid white with no outline. The glyph functions switch between the
// two as they go.
void whiteFill(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(White);
}

// A small "+" badge in the lower right corner for the new-item icons.
void plusBadge(QPainter &p)
{
    // A circle of radius 6 centred at (24, 24), with arms reaching 3.2 units either side of the
    // centre; the green equals NewTile's bottom colour.
    p.setPen(stroke(QColor(32, 136, 88), 1.2));
    p.setBrush(White);
    p.drawEllipse(QPointF(24, 24), 6, 6);
    p.setPen(stroke(QColor(32, 136, 88), 2.2));
    p.drawLine(QPointF(24, 20.8), QPointF(24, 27.2));
    p.drawLine(QPointF(20.8, 24), QPointF(27.2, 24));
}

// Draws a sheet with a folded top-right corner. The fold is 30% of the width: for a 16-wide rect
// at x 6 it is 4.8, so the top edge turns at x 17.2 and meets the right side 4.8 below the top.
// The fold triangle reuses the pen set for the sheet and takes a lighter version of the line
// colour.
void page(QPainter &p, const QRectF &r, const QColor &fill, const QColor &line)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(stroke(line, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    p.setBrush(line.lighter(160));
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.drawPath(corner);
}

// The back sheet is drawn first so that the front one, offset 4 across and 3 down, covers it; the
// arrow comes last, over the front sheet.
void drawPageLink(QPainter &p)
{
    page(p, QRectF(6, 4, 16, 21), QColor(226, 234, 248), QColor(70, 100, 170));
    page(p, QRectF(10, 7, 16, 21), White, QColor(52, 82, 170));
    p.setPen(stroke(QColor(214, 104, 30), 2.4));
    p.drawLine(QPointF(13.5, 20), QPointF(21.5, 20));
    p.drawLine(QPointF(18.5, 16.5), QPointF(22, 20));
    p.drawLine(QPointF(18.5, 23.5), QPointF(22, 20));
}

// A picture frame with a sun and a hill silhouette; the hills close along y 24, inside the frame's
// bottom edge at 26.
void drawOverlayImage(QPainter &p)
{
    p.setPen(stroke(QColor(70, 80, 100), 1.4));
    p.setBrush(QColor(236, 242, 250));
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 196, 60));
    p.drawEllipse(QPointF(22, 11.5), 2.6, 2.6);
    QPainterPath hills;
    hills.moveTo(5, 24);
    hills.lineTo(12, 14);
    hills.lineTo(17, 20);
    hills.lineTo(20, 17);
    hills.lineTo(27, 24);
    hills.closeSubpath();
    p.setBrush(QColor(64, 160, 100));
    p.drawPath(hills);
}

void drawPadlock(QPainter &p)
{
    whiteStroke(p, 2.6);
    // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from three o'clock,
    // so 0 to 180*16 is the shackle's upper half. The two short lines carry its ends down into the
    // body drawn next.
    p.drawArc(QRectF(10, 6, 12, 14), 0, 180 * 16);
    p.drawLine(QPointF(10, 13), QPointF(10, 15));
    p.drawLine(QPointF(22, 13), QPointF(22, 15));
    whiteFill(p);
    p.drawRoundedRect(QRectF(7.5, 14, 17, 12), 2, 2);
    // The keyhole takes SettingsTile's bottom colour so it reads as a hole through to the tile.
    p.setBrush(QColor(52, 82, 170));
    p.drawEllipse(QPointF(16, 19), 1.8, 1.8);
    p.drawRect(QRectF(15.2, 19, 1.6, 4));
}

void drawPower(QPainter &p)
{
    whiteStroke(p, 2.2);
    p.drawRoundedRect(QRectF(6, 10, 18, 12), 2, 2);
    whiteFill(p);
    p.drawRect(QRectF(24, 13.5, 2.5, 5));
    p.drawRect(QRectF(8.5, 12.5, 9, 7));
}

void drawMemory(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(9, 9, 14, 14), 1.5, 1.5);
    whiteStroke(p, 1.6);
    // Four pins per side, at offsets 11, 14.3, 17.6 and 20.9. The same offsets serve as x for the
    // top and bottom pins and as y for the left and right ones.
    for (int i = 0; i < 4; ++i) {
        const qreal x = 11 + i * 3.3;
        p.drawLine(QPointF(x, 5), QPointF(x, 8));
        p.drawLine(QPointF(x, 24), QPointF(x, 27));
        p.drawLine(QPointF(5, x), QPointF(8, x));
        p.drawLine(QPointF(24, x), QPointF(27, x));
    }
}

void drawSpeaker(QPainter &p)
{
    whiteFill(p);
    QPainterPath body;
    body.moveTo(6, 13);
    body.lineTo(10, 13);
    body.lineTo(16, 7.5);
    body.lineTo(16, 24.5);
    body.lineTo(10, 19);
    body.lineTo(6, 19);
    body.closeSubpath();
    p.drawPath(body);
    whiteStroke(p, 2);
    // Both arcs start at -50 degrees and sweep 100, so they open to the right of the cone, centred
    // on three o'clock.
    p.drawArc(QRectF(14, 11, 8, 10), -50 * 16, 100 * 16);
    p.drawArc(QRectF(14, 7, 13, 18), -50 * 16, 100 * 16);
}

void drawGlobe(QPainter &p)
{
    whiteStroke(p, 1.8);
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.drawEllipse(QRectF(11.5, 6, 9, 20));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
    p.drawLine(QPointF(16, 6), QPointF(16, 26));
    // Two flat 140-degree arcs act as latitude lines. The first, starting at 200 degrees, bows
    // downward near the top; the second, starting at 20 degrees, bows upward near the bottom.
    p.drawArc(QRectF(7.5, 5, 17, 8), 200 * 16, 140 * 16);
    p.drawArc(QRectF(7.5, 19, 17, 8), 20 * 16, 140 * 16);
}

void drawButtons(QPainter &p)
{
    whiteStroke(p, 2);
    p.drawRoundedRect(QRectF(8, 5, 16, 22), 3, 3);
    whiteFill(p);
    p.drawEllipse(QPointF(16, 21.5), 2.8, 2.8);
    p.drawRect(QRectF(11, 9, 10, 7));
}

void drawToday(QPainter &p)
{
    whiteFill(p);
    QPainterPath house;
    house.moveTo(16, 6);
    house.lineTo(27, 15.5);
    house.lineTo(24, 15.5);
    house.lineTo(24, 26);
    house.lineTo(8, 26);
    house.lineTo(8, 15.5);
    house.lineTo(5, 15.5);
    house.closeSubpath();
    p.drawPath(house);
    // The door uses ShellTile's bottom colour, so it shows as a cut-out in the white house.
    p.setBrush(QColor(214, 104, 30));
    p.drawRoundedRect(QRectF(13.5, 18, 5, 8), 1, 1);
}

void drawRemove(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(7, 10, 18, 16), 2, 2);
    p.drawRect(QRectF(6, 7, 20, 3));
    // A minus bar in AlertTile's bottom colour across the white bin.
    p.setPen(stroke(QColor(186, 46, 56), 2.6));
    p.drawLine(QPointF(11.5, 18), QPointF(20.5, 18));
}

void drawClock(QPainter &p)
{
    whiteFill(p);
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.setPen(stroke(QColor(52, 82, 170), 2.2));
    p.drawLine(QPointF(16, 16), QPointF(16, 9));
    p.drawLine(QPointF(16, 16), QPointF(21, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 82, 170));
    // Twelve dots every 30 degrees (pi/6) at radius 8.6. x uses sin and y uses minus cos, so i = 0
    // lands at the top, (16, 7.4), and the dots go round clockwise.
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * M_PI / 6;
        p.drawEllipse(QPointF(16 + 8.6 * std::sin(a), 16 - 8.6 * std::cos(a)), 0.8, 0.8);
    }
}

void drawNetwork(QPainter &p)
{
    whiteStroke(p, 2.4);
    // The three arcs share the centre (16, 20), with radii 12, 7.5 and 3.5. Each sweeps 45 to 135
    // degrees, the quarter above the centre; the dot sits below it at (16, 24).
    p.drawArc(QRectF(4, 8, 24, 24), 45 * 16, 90 * 16);
    p.drawArc(QRectF(8.5, 12.5, 15, 15), 45 * 16, 90 * 16);
    p.drawArc(QRectF(12.5, 16.5, 7, 7), 45 * 16, 90 * 16);
    whiteFill(p);
    p.drawEllipse(QPointF(16, 24), 2.2, 2.2);
}

void drawSun(QPainter &p)
{
    whiteFill(p);
    p.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    whiteStroke(p, 2.2);
    // Eight rays every 45 degrees run from radius 8.5 to 11.5, leaving a 3-unit gap outside the
    // disc of radius 5.5.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(16 + 8.5 * std::cos(a), 16 + 8.5 * std::sin(a)),
                   QPointF(16 + 11.5 * std::cos(a), 16 + 11.5 * std::sin(a)));
    }
}

void drawMenus(QPainter &p)
{
    whiteFill(p);
    // Four bullet-and-bar rows, 4.7 units apart.
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QPointF(9, 9 + i * 4.7), 1.6, 1.6);
        p.drawRoundedRect(QRectF(12.5, 7.8 + i * 4.7, 12, 2.4), 1.2, 1.2);
    }
}

// A head of radius 5 and a shoulder curve closed along y 27; the colour is a parameter, although
// both table entries pass White.
void drawPerson(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(16, 11), 5, 5);
    QPainterPath body;
    body.moveTo(6, 27);
    body.cubicTo(6, 18.5, 26, 18.5, 26, 27);
    body.closeSubpath();
    p.drawPath(body);
}

void drawKeyboard(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(4, 9, 24, 15), 2.5, 2.5);
    p.setBrush(QColor(52, 82, 170));
    // Two rows of six keys at a 3.4 by 3.6 pitch in the tile's blue, then a space bar below them.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col)
            p.drawRect(QRectF(6.5 + col * 3.4, 11.5 + row * 3.6, 2.2, 2.2));
    }
    p.drawRect(QRectF(10, 19, 12, 2.2));
}

void drawCalendarPage(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(5, 7, 20, 19), 2, 2);
    p.setBrush(QColor(214, 72, 60));
    p.drawRect(QRectF(5, 7, 20, 5));
    p.setBrush(QColor(32, 136, 88));
    // A 3 by 4 grid of days under the red header. The rings are drawn last, as white outlines, so
    // they cross the header's top edge.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(7.5 + col * 4.2, 14 + row * 3.8, 2.4, 2.2));
    }
    whiteStroke(p, 2);
    p.drawLine(QPointF(10, 4.5), QPointF(10, 8.5));
    p.drawLine(QPointF(20, 4.5), QPointF(20, 8.5));
}

void drawEnvelope(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(4, 8, 22, 16), 2, 2);
    p.setPen(stroke(QColor(32, 136, 88), 1.6));
    p.drawLine(QPointF(5, 9.5), QPointF(15, 17.5));
    p.drawLine(QPointF(25, 9.5), QPointF(15, 17.5));
}

void drawCheckbox(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(5, 6, 19, 19), 3, 3);
    p.setPen(stroke(QColor(32, 136, 88), 3));
    p.drawLine(QPointF(9, 15.5), QPointF(13, 19.5));
    p.drawLine(QPointF(13, 19.5), QPointF(20.5, 10.5));
}

void drawNote(QPainter &p)
{
    whiteFill(p);
    p.drawRoundedRect(QRectF(6, 4, 18, 23), 2, 2);
    p.setPen(stroke(QColor(32, 136, 88), 1.6));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(9.5, 10 + i * 4), QPointF(20.5 - (i == 3 ? 5 : 0), 10 + i * 4));
}

void drawPageProperties(QPainter &p)
{
    page(p, QRectF(5, 3, 18, 24), White, QColor(214, 104, 30));
    // A gear over the page's corner.
    QPainterPath gear;
    const QPointF c(21, 21);
    // Sixteen points every 22.5 degrees, alternating between radius 8 and 6, give an outline with
    // eight teeth. It is centred at (21, 21), over the sheet's lower right corner; the white hub
    // is drawn last.
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal r = i % 2 == 0 ? 8 : 6;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    p.setPen(stroke(QColor(150, 70, 16), 1));
    p.setBrush(QColor(240, 150, 54));
    p.drawPath(gear);
    p.setBrush(White);
    p.drawEllipse(c, 2.6, 2.6);
}

void drawDevice(QPainter &p)
{
    p.setPen(stroke(QColor(30, 36, 48), 1.2));
    p.setBrush(QColor(72, 80, 96));
    p.drawRoundedRect(QRectF(8, 2.5, 16, 27), 3.5, 3.5);
    QLinearGradient screen(0, 5, 0, 22);
    screen.setColorAt(0, QColor(120, 180, 240));
    screen.setColorAt(1, QColor(40, 100, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(screen);
    p.drawRect(QRectF(10, 5.5, 12, 17));
    p.setBrush(QColor(200, 206, 216));
    p.drawEllipse(QPointF(16, 26), 1.6, 1.6);
}

// Shared by the four bullet entries, which pass their own icon number. Busy is solid blue,
// tentative is hatched with BDiagPattern and free is white. Any other number gets the purple fill,
// which in the table only BulletOutOfOffice reaches. The shape is the same for all of them.
void drawBullet(QPainter &p, int icon)
{
    const QColor blue(40, 96, 200);
    p.setPen(stroke(blue.darker(140), 1.6));
    switch (icon) {
    case builtin::BulletBusy:
        p.setBrush(blue);
        break;
    case builtin::BulletTentative:
        p.setBrush(QBrush(blue, Qt::BDiagPattern));
        break;
    case builtin::BulletFree:
        p.setBrush(White);
        break;
    default: // out of office
        p.setPen(stroke(QColor(110, 40, 150), 1.6));
        p.setBrush(QColor(150, 70, 200));
        break;
    }
    p.drawRoundedRect(QRectF(9, 6, 14, 20), 3, 3);
}

// TaskHigh gives a red disc with a white exclamation mark and TaskLow a blue down arrow, each
// returning early. Any other number, which in the table is only TaskNormal, falls through to a
// small grey dot.
void drawTaskBullet(QPainter &p, int icon)
{
    if (icon == builtin::TaskHigh) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 48, 48));
        p.drawEllipse(QPointF(16, 16), 11, 11);
        whiteStroke(p, 3.4);
        p.drawLine(QPointF(16, 9.5), QPointF(16, 17.5));
        whiteFill(p);
        p.drawEllipse(QPointF(16, 22.5), 2, 2);
        return;
    }
    if (icon == builtin::TaskLow) {
        p.setPen(stroke(QColor(40, 96, 200), 3.4));
        p.drawLine(QPointF(16, 7), QPointF(16, 24));
        p.drawLine(QPointF(9.5, 18), QPointF(16, 24.5));
        p.drawLine(QPointF(22.5, 18), QPointF(16, 24.5));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 128, 140));
    p.drawEllipse(QPointF(16, 16), 5, 5);
}

// Draws its own square background instead of using a tile. The triangle's apex is at y 9 for up
// and y 23 for down, with the base 12 units away.
void drawScrollArrow(QPainter &p, bool up)
{
    p.setPen(stroke(QColor(52, 82, 170).darker(130), 1));
    p.setBrush(QColor(86, 120, 214));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(16, 9);
        arrow.lineTo(25, 21);
        arrow.lineTo(7, 21);
    } else {
        arrow.moveTo(16, 23);
        arrow.lineTo(25, 11);
        arrow.lineTo(7, 11);
    }
    arrow.closeSubpath();
    whiteFill(p);
    p.drawPath(arrow);
}

// A sheet outlined in a darker shade of the colour, with a coloured label that sticks out past its
// left edge at x 3. The short lines right of the label lie on the sheet; the white lines sit on
// the label.
void drawDocument(QPainter &p, const QColor &color)
{
    page(p, QRectF(6, 3, 20, 26), White, color.darker(120));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(3, 12, 15, 12), 2, 2);
    p.setPen(stroke(color.lighter(170), 1.4));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(20, 13 + i * 4), QPointF(23, 13 + i * 4));
    whiteStroke(p, 1.8);
    p.drawLine(QPointF(6, 15), QPointF(15, 15));
    p.drawLine(QPointF(6, 18), QPointF(15, 18));
    p.drawLine(QPointF(6, 21), QPointF(12, 21));
}

void drawFolder(QPainter &p)
{
    const QColor edge(190, 130, 20);
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14.5, 10.5);
    back.lineTo(29, 10.5);
    back.lineTo(29, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.setPen(stroke(edge, 1.2));
    p.setBrush(QColor(236, 176, 52));
    p.drawPath(back);
    QLinearGradient front(0, 13, 0, 27);
    front.setColorAt(0, QColor(255, 214, 102));
    front.setColorAt(1, QColor(246, 186, 60));
    p.setBrush(front);
    p.drawRoundedRect(QRectF(3, 13.5, 26, 13.5), 1.5, 1.5);
}

using Painter = void (*)(QPainter &, int);

// One table row: the icon number, the tile to paint first or nullptr, and the painter. The painter
// is given the icon number so that shared painters can branch on it.
struct Artwork
{
    int icon;
    const Tile *tile; // nullptr: drawn without a tile
    Painter draw;
};

// Built once, on the first call, and kept for the program's life, so pointers into it stay valid.
// Capture-free lambdas convert to the Painter function pointer. In the new-item entries the comma
// operator runs the glyph first and plusBadge after it, so the badge ends up on top.
const QList<Artwork> &artworks()
{
    static const QList<Artwork> list = {
        {builtin::PageLink, nullptr, [](QPainter &p, int) { drawPageLink(p); }},
        {builtin::OverlayImage, nullptr, [](QPainter &p, int) { drawOverlayImage(p); }},
        {builtin::Password, &SettingsTile, [](QPainter &p, int) { drawPadlock(p); }},
        {builtin::Power, &SettingsTile, [](QPainter &p, int) { drawPower(p); }},
        {builtin::Memory, &SystemTile, [](QPainter &p, int) { drawMemory(p); }},
        {builtin::Sounds, &SettingsTile, [](QPainter &p, int) { drawSpeaker(p); }},
        {builtin::Regional, &SettingsTile, [](QPainter &p, int) { drawGlobe(p); }},
        {builtin::Buttons, &SystemTile, [](QPainter &p, int) { drawButtons(p); }},
        {builtin::Today, &ShellTile, [](QPainter &p, int) { drawToday(p); }},
        {builtin::RemovePrograms, &AlertTile, [](QPainter &p, int) { drawRemove(p); }},
        {builtin::Clock, &SettingsTile, [](QPainter &p, int) { drawClock(p); }},
        {builtin::Network, &SettingsTile, [](QPainter &p, int) { drawNetwork(p); }},
        {builtin::Backlight, &SettingsTile, [](QPainter &p, int) { drawSun(p); }},
        {builtin::Menus, &ShellTile, [](QPainter &p, int) { drawMenus(p); }},
        {builtin::Owner, &SettingsTile, [](QPainter &p, int) { drawPerson(p, White); }},
        {builtin::Input, &SettingsTile, [](QPainter &p, int) { drawKeyboard(p); }},
        {builtin::NewAppointment, &NewTile, [](QPainter &p, int) { drawCalendarPage(p), plusBadge(p); }},
        {builtin::NewEmail, &NewTile, [](QPainter &p, int) { drawEnvelope(p), plusBadge(p); }},
        {builtin::NewTask, &NewTile, [](QPainter &p, int) { drawCheckbox(p), plusBadge(p); }},
        {builtin::NewContact, &NewTile, [](QPainter &p, int) { drawPerson(p, White), plusBadge(p); }},
        {builtin::NewNote, &NewTile, [](QPainter &p, int) { drawNote(p), plusBadge(p); }},
        {builtin::PageProperties, nullptr, [](QPainter &p, int) { drawPageProperties(p); }},
        {builtin::MyDevice, nullptr, [](QPainter &p, int) { drawDevice(p); }},
        {builtin::BulletBusy, nullptr, drawBullet},
        {builtin::BulletTentative, nullptr, drawBullet},
        {builtin::BulletFree, nullptr, drawBullet},
        {builtin::BulletOutOfOffice, nullptr, drawBullet},
        {builtin::TaskHigh, nullptr, drawTaskBullet},
        {builtin::TaskLow, nullptr, drawTaskBullet},
        {builtin::TaskNormal, nullptr, drawTaskBullet},
        {builtin::ScrollDown, nullptr, [](QPainter &p, int) { drawScrollArrow(p, false); }},
        {builtin::ScrollUp, nullptr, [](QPainter &p, int) { drawScrollArrow(p, true); }},
        {builtin::WordDocument, nullptr, [](QPainter &p, int) { drawDocument(p, QColor(44, 92, 196)); }},
        {builtin::SpreadsheetDocument, nullptr,
         [](QPainter &p, int) { drawDocument(p, QColor(32, 140, 80)); }},
        {builtin::Folder, nullptr, [](QPainter &p, int) { drawFolder(p); }},
    };
    return list;
}

// A linear search in table order: the first entry with the number wins, and nullptr means the
// number is not built in.
const Artwork *findArtwork(int icon)
{
    for (const Artwork &artwork : artworks()) {
        if (artwork.icon == icon)
            return &artwork;
    }
    return nullptr;
}

// Scales the 32-unit grid to the requested size. At 16 pixels the factor is 0.5, so the badge
// centre (24, 24) lands on pixel (12, 12). The image starts fully transparent, so any pixel that
// no shape covers stays transparent.
QImage render(const Artwork &artwork, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / Grid, size / Grid);
    if (artwork.tile)
        drawTile(p, *artwork.tile);
    artwork.draw(p, artwork.icon);
    return image;
}

} // namespace

// Answers from the same table, so it is true exactly for the numbers listed in artworks().
bool hasBuiltinIcon(int icon)
{
    return findArtwork(icon) != nullptr;
}

QImage builtinIcon(int icon, int size)
{
    const Artwork *artwork = findArtwork(icon);
    // Unknown numbers and sizes outside 8 to 512 return a null image and never touch the cache.
    if (!artwork || size < 8 || size > 512)
        return {};
    static QMutex mutex;
    static QHash<quint64, QImage> cache;
    // The icon fills the high 32 bits and the size the low 32, so each pair gets its own key; icon
    // 135 at size 32 gives (135 << 32) | 32.
    const quint64 key = (quint64(quint32(icon)) << 32) | quint32(size);
    // The lock is held through the render as well as the lookup, so two threads asking for the
    // same icon and size render it only once. Entries are never removed, so the cache keeps one
    // image for each icon and size that has been asked for.
    QMutexLocker lock(&mutex);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QImage image = render(*artwork, size);
    cache.insert(key, image);
    return image;
}

} // namespace kyr
