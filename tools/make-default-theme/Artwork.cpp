/*
 * Draws every picture of the default theme with QPainter, entirely in code. Most public functions
 * hand a drawing lambda to picture(), which makes a transparent ARGB32 image at the base size
 * times scale and scales the painter so the lambda draws in base-grid units. The result then goes
 * through withoutKeyColour. wallpaper is the exception: it paints an opaque RGB32 image in real
 * pixels, in a fixed order of sky, blurred aurora, seeded lights, vignette and the Menu button.
 * Taskbar element pictures look up their drawing by name in a glyph table that is built once.
 */
#include "Artwork.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace artwork {

namespace {

// The single pixel value withoutKeyColour rewrites; it is compared with the whole QRgb including
// alpha, so only fully opaque pixels of this colour match.
constexpr QRgb KeyColour = 0xff008080;
const QString FontFamily = QStringLiteral("DejaVu Sans");

// The colour arrives by value, so the shared theme constants are never altered; only the returned
// copy carries the new alpha.
QColor alpha(QColor colour, int value)
{
    colour.setAlpha(value);
    return colour;
}

// Pixel size is rounded and kept at least 1, because setPixelSize rejects zero or negative values;
// for example 10.5 * 1 rounds to 11 and 10.5 * 2 gives 21. Hinting is turned off so glyph outlines
// are not snapped to the pixel grid.
QFont font(qreal pixels, bool bold = false)
{
    QFont f(FontFamily);
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPen roundPen(const QColor &colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// One pass of a box blur along rows (or, transposed, columns) of a premultiplied picture.
QImage boxBlurRows(const QImage &source, int radius)
{
    // Each output pixel averages the window [x - radius, x + radius], clipped to the row. count
    // shrinks at the edges, so borders are not darkened by missing pixels; with radius 2, x = 0
    // averages pixels 0 to 2, which is 3 samples. Averaging premultiplied channels keeps colour
    // and alpha consistent.
    QImage result(source.size(), source.format());
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int k = std::max(0, x - radius); k <= std::min(width - 1, x + radius); ++k) {
                sum[0] += qAlpha(in[k]);
                sum[1] += qRed(in[k]);
                sum[2] += qGreen(in[k]);
                sum[3] += qBlue(in[k]);
                ++count;
            }
            // sum holds alpha first, but qRgba takes red, green, blue and then alpha. The integer
            // division truncates.
            out[x] = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
        }
    }
    return result;
}

QImage transposed(const QImage &image)
{
    // The matrix swaps x and y, mirroring the image about its diagonal, so rows become columns;
    // applying it twice restores the original orientation.
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

// Three box passes each way come close to a gaussian blur.
QImage blurred(QImage image, int radius)
{
    // Three row passes, then a transpose so the next three passes run along the original columns,
    // then a transpose back.
    for (int pass = 0; pass < 3; ++pass)
        image = boxBlurRows(image, radius);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        image = boxBlurRows(image, radius);
    return transposed(image);
}

// Soft bands of light: drawn at a third of the size, blurred and enlarged.
void drawAurora(QPainter &p, int width, int height)
{
    // The layer is a third of the size plus one pixel, so integer division never leaves it short
    // of the area it must cover; 240x320 gives 81x107.
    constexpr int Shrink = 3;
    QImage layer(width / Shrink + 1, height / Shrink + 1, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter a(&layer);
        a.setRenderHint(QPainter::Antialiasing);
        // Band coordinates are written for a 240x320 design space and stretched onto the layer, so
        // the same bands fit any wallpaper size. Ends beyond 0 and 240 let the bands run off both
        // sides.
        a.scale(qreal(layer.width()) / 240.0, qreal(layer.height()) / 320.0);
        struct Band
        {
            QPointF from, c1, c2, to;
            qreal width;
            QColor start, end;
        };
        // Each band is a cubic curve from `from` through c1 and c2 to `to`, stroked at `width`
        // design units with a gradient running from start at `from` to end at `to`.
        const Band bands[] = {
            {{-40, 130}, {60, 50}, {150, 190}, {290, 80}, 40, alpha(Mint, 170), alpha(Accent, 140)},
            {{-30, 215}, {80, 140}, {170, 270}, {280, 165}, 30, alpha(Accent, 150), alpha(Rose, 140)},
            {{-20, 70}, {90, 10}, {160, 100}, {270, 20}, 20, alpha(AccentLight, 100), alpha(Mint, 90)},
            {{-40, 305}, {70, 250}, {150, 335}, {290, 260}, 34, alpha(Rose, 90), alpha(Accent, 110)},
        };
        for (const Band &band : bands) {
            QPainterPath path(band.from);
            path.cubicTo(band.c1, band.c2, band.to);
            QLinearGradient gradient(band.from, band.to);
            gradient.setColorAt(0, band.start);
            gradient.setColorAt(1, band.end);
            QPen pen = roundPen(QColor(), band.width);
            pen.setBrush(gradient);
            a.setPen(pen);
            a.drawPath(path);
        }
    }
    // The blur radius is a 24th of the layer width but at least 2: 81 / 24 gives 3 at 240 wide,
    // and 161 / 24 gives 6 at 480.
    layer = blurred(layer, std::max(2, layer.width() / 24));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the full rectangle enlarges the small layer about three times; smooth
    // transformation filters that enlargement instead of repeating pixels.
    p.drawImage(QRect(0, 0, width, height), layer);
}

void drawLights(QPainter &p, int width, int height, int scale)
{
    // A fixed seed: the picture comes out the same each time it is made.
    QRandomGenerator random(0x4b5952);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        // Every draw from the generator happens in a fixed sequence, so changing a count or the
        // order of draws moves every later light.
        const QPointF centre(random.bounded(double(width)), random.bounded(double(height)));
        // The radius is 3 to just under 17 grid units times scale, so between 6 and 34 pixels at
        // scale 2.
        const qreal radius = (3 + random.bounded(14.0)) * scale;
        QRadialGradient glow(centre, radius);
        // Each glow has a centre alpha of 20 to 59, fades to 8 at 70% of the radius and reaches 0
        // at the edge.
        glow.setColorAt(0, QColor(255, 255, 255, 20 + random.bounded(40)));
        glow.setColorAt(0.7, QColor(255, 255, 255, 8));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(centre, radius, radius);
    }
    // Sixty small dots follow, kept in the upper 60% of the height, each 0.3 to 1.0 units times
    // scale with alpha 60 to 179.
    for (int i = 0; i < 60; ++i) {
        const QPointF at(random.bounded(double(width)), random.bounded(double(height) * 0.6));
        const qreal size = (0.3 + random.bounded(0.7)) * scale;
        p.setBrush(QColor(255, 255, 255, 60 + random.bounded(120)));
        p.drawEllipse(at, size, size);
    }
}

void drawVignette(QPainter &p, int width, int height)
{
    // The centre sits a little above the middle, at 42% of the height, and the radius is 0.75 of
    // the longer side (240 for 240x320). The gradient is clear up to 55% of the radius and darkens
    // to alpha 110 at its edge. Pad spread keeps corners beyond the radius at that darkest value.
    QRadialGradient shade(QPointF(width * 0.5, height * 0.42), std::max(width, height) * 0.75);
    shade.setColorAt(0.55, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.fillRect(QRect(0, 0, width, height), shade);
}

void drawMenuButton(QPainter &p, const QRect &button, int scale)
{
    // The wallpaper's painter is not scaled, so every measure below is multiplied by scale. The
    // half-pixel inset keeps the outline inside the button rectangle, and a radius of half the
    // height gives a pill shape.
    const QRectF r = QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    p.setPen(QPen(QColor(255, 255, 255, 80), 1.0 * scale));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r, radius, radius);
    // Three lines and the word.
    p.setPen(roundPen(Qt::white, 1.4 * scale));
    // The three bars start 9 units in, are 8 long and lie 3.5 units apart around the vertical
    // centre. The word begins 21 units from the left edge.
    const qreal x = r.left() + 9 * scale;
    for (int i = -1; i <= 1; ++i) {
        const qreal y = r.center().y() + i * 3.5 * scale;
        p.drawLine(QPointF(x, y), QPointF(x + 8 * scale, y));
    }
    p.setFont(font(10.5 * scale, true));
    p.drawText(r.adjusted(21 * scale, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Menu"));
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor &from, const QColor &to)
{
    // Only y matters for a vertical gradient, so both ends use x 0.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// A frosted rounded panel, the theme's surface for cards and chips.
void glassPanel(QPainter &p, const QRectF &rect, qreal radius, int opacity = 46)
{
    // The border alpha is opacity + 40, and the fill runs from opacity + 14 at the top to opacity
    // - 10 at the bottom. The default of 46 gives a border of 86 and a fill from 60 to 36.
    p.setPen(QPen(QColor(255, 255, 255, opacity + 40), 1.0));
    p.setBrush(vertical(rect.top(), rect.bottom(), QColor(255, 255, 255, opacity + 14),
                        QColor(255, 255, 255, opacity - 10)));
    p.drawRoundedRect(rect, radius, radius);
}

} // namespace

QImage withoutKeyColour(QImage image)
{
    // Pixels are read as QRgb words through scanLine, which suits 32-bit formats such as the
    // ARGB32 and RGB32 images made here. Because the image is taken by value, writing to it
    // changes only this copy.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches are replaced, with an opaque colour that is not KeyColour; partly
            // transparent pixels never match.
            if (line[x] == KeyColour)
                line[x] = qRgb(0, 129, 128);
        }
    }
    return image;
}

QImage picture(int width, int height, int scale, const std::function<void(QPainter &)> &paint)
{
    // The image is base size times scale (folderIcon at scale 2 is 64x64). It is filled
    // transparent because a new QImage holds uninitialised memory.
    QImage image(width * scale, height * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    paint(p);
    // Painting must end before the key-colour pass reads the pixels.
    p.end();
    return withoutKeyColour(image);
}

QImage wallpaper(int width, int height, const QRect &menuButton, int scale)
{
    // No fill is needed because the sky gradient covers the whole RGB32 image. Later steps paint
    // over earlier ones, so the Menu button must come last to stay on top.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally, from the top-left corner to (0.3 * width, height).
    QLinearGradient sky(0, 0, width * 0.3, height);
    sky.setColorAt(0.0, QColor(14, 18, 48));
    sky.setColorAt(0.45, QColor(38, 28, 84));
    sky.setColorAt(0.8, QColor(18, 46, 90));
    sky.setColorAt(1.0, QColor(10, 28, 54));
    p.fillRect(image.rect(), sky);
    drawAurora(p, width, height);
    drawLights(p, width, height, scale);
    drawVignette(p, width, height);
    drawMenuButton(p, menuButton, scale);
    p.end();
    return withoutKeyColour(image);
}

QImage folderIcon(int scale)
{
    return picture(32, 32, scale, [](QPainter &p) {
        // The back tab is drawn first so the taller front body covers its lower part, and a
        // translucent strip lightens the body's top edge.
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(5, 14, QColor(255, 196, 84), QColor(238, 160, 52)));
        p.drawRoundedRect(QRectF(3, 6, 13, 8), 2, 2);
        p.setBrush(vertical(9, 28, QColor(255, 214, 112), QColor(242, 166, 48)));
        p.drawRoundedRect(QRectF(3, 9, 26, 19), 2.5, 2.5);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(4, 10, 24, 4), 1.5, 1.5);
    });
}

QImage notesSheet(int scale)
{
    return picture(216, 176, scale, [](QPainter &p) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
        p.setBrush(vertical(0, 176, QColor(250, 251, 255, 236), QColor(232, 236, 250, 230)));
        // The outline is inset by half a unit so the 1-unit pen stays inside the 216x176 picture.
        p.drawRoundedRect(QRectF(0.5, 0.5, 215, 175), 10, 10);
        // A coloured edge on the left, like a notepad.
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(0.5, 0.5, 6, 175), 3, 3);
        p.setPen(QPen(QColor(98, 120, 238, 40), 1.0));
        // Six ruled lines at y 52, 74, 96, 118, 140 and 162; the next, at 184, fails the < 170
        // test.
        for (int y = 52; y < 170; y += 22)
            p.drawLine(QPointF(16, y), QPointF(204, y));
    });
}

QImage pageDot(int page, int scale)
{
    return picture(18, 18, scale, [page](QPainter &p) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.0));
        p.setBrush(QColor(255, 255, 255, 46));
        p.drawEllipse(QRectF(1, 1, 16, 16));
        p.setPen(Qt::white);
        p.setFont(font(9, true));
        p.drawText(QRectF(1, 1, 16, 16), Qt::AlignCenter, QString::number(page));
    });
}

QImage programsTile(int scale)
{
    return picture(216, 34, scale, [](QPainter &p) {
        // The glass panel fills the whole 216x34 picture, with half-unit insets for its outline.
        glassPanel(p, QRectF(0.5, 0.5, 215, 33), 10);
        // A grid of nine dots.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The nine dots lie 5 units apart, with centres from (16, 12) to (26, 22).
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(16 + column * 5, 12 + row * 5), 1.6, 1.6);
        }
        p.setPen(Qt::white);
        p.setFont(font(12, true));
        p.drawText(QRectF(34, 0, 150, 34), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("All programs"));
        p.setPen(roundPen(Qt::white, 1.8));
        p.drawPolyline(QPolygonF({QPointF(196, 12), QPointF(201, 17), QPointF(196, 22)}));
    });
}

QImage notesChip(int scale)
{
    return picture(64, 20, scale, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(0, 20, QColor(120, 140, 255), QColor(88, 104, 226)));
        // A radius of 9.5, half the 19-unit height, rounds both ends fully.
        p.drawRoundedRect(QRectF(0.5, 0.5, 63, 19), 9.5, 9.5);
        // A pencil.
        p.setPen(roundPen(Qt::white, 1.5));
        p.drawLine(QPointF(9, 14), QPointF(16, 7));
        p.drawLine(QPointF(8, 15), QPointF(9.5, 13.5));
        p.setPen(Qt::white);
        p.setFont(font(10, true));
        p.drawText(QRectF(21, 0, 40, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Notes"));
    });
}

QImage appointmentBullet(int status, int scale)
{
    return picture(8, 8, scale, [status](QPainter &p) {
        const QRectF box(1, 1, 6, 6);
        // Only 1, 2 and 3 are chosen explicitly; every other value, including 4, takes the
        // out-of-office fill.
        switch (status) {
        case 1: // free: an outline
            p.setPen(QPen(Accent, 1.2));
            p.setBrush(Qt::white);
            break;
        case 2: // tentative: a light fill
            p.setPen(QPen(Accent, 1.2));
            p.setBrush(AccentLight);
            break;
        case 3: // busy
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            break;
        default: // out of office
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(150, 84, 220));
            break;
        }
        p.drawRoundedRect(box, 1.5, 1.5);
    });
}

QImage taskBullet(int importance, int scale)
{
    return picture(8, 8, scale, [importance](QPainter &p) {
        // 0 gives a red circle with a white mark, 1 a small accent dot, and any other value a grey
        // downward chevron.
        if (importance == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(226, 70, 80));
            p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
            p.setPen(roundPen(Qt::white, 1.2));
            p.drawLine(QPointF(4, 2.2), QPointF(4, 4.3));
            p.drawPoint(QPointF(4, 5.9));
        } else if (importance == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QRectF(1.5, 1.5, 5, 5));
        } else {
            p.setPen(roundPen(QColor(120, 130, 160), 1.3));
            p.drawPolyline(QPolygonF({QPointF(2, 3), QPointF(4, 5.5), QPointF(6, 3)}));
        }
    });
}

QImage scrollArrow(bool up, int scale)
{
    return picture(12, 16, scale, [up](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(98, 120, 238, 200));
        p.drawRoundedRect(QRectF(0.5, 1.5, 11, 13), 3, 3);
        p.setPen(roundPen(Qt::white, 1.6));
        // Both chevrons use the same x points; up puts the apex at y 6.5 above its ends, and down
        // puts it at y 9.5 below them.
        if (up)
            p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(6, 6.5), QPointF(9, 10)}));
        else
            p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(6, 9.5), QPointF(9, 6)}));
    });
}

// Taskbar.

namespace {

using Glyph = std::function<void(QPainter &)>;

// A filled speaker outline on the left of the 24-unit square, shared by the volume and mute
// glyphs.
void speaker(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(8, 10), QPointF(12, 6.5), QPointF(12, 17.5),
                             QPointF(8, 14), QPointF(5, 14)}));
}

// Maps an element name to a lambda that draws on a 24x24 grid. A name with no entry yields an
// empty Glyph from value().
QHash<QString, Glyph> glyphs()
{
    QHash<QString, Glyph> table;
    table.insert(QStringLiteral("start"), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        const QColor colours[] = {Mint, AccentLight, Rose, QColor(255, 196, 84)};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colours[i]);
            // i % 2 picks the column and i / 2 the row, 7.5 units apart; i = 3 lands at (12.5,
            // 12.5).
            p.drawRoundedRect(QRectF(5 + (i % 2) * 7.5, 5 + (i / 2) * 7.5, 6.5, 6.5), 1.8, 1.8);
        }
    });
    table.insert(QStringLiteral("close"), [](QPainter &p) {
        p.setPen(roundPen(Qt::white, 2.0));
        p.drawLine(QPointF(7.5, 7.5), QPointF(16.5, 16.5));
        p.drawLine(QPointF(16.5, 7.5), QPointF(7.5, 16.5));
    });
    table.insert(QStringLiteral("ok"), [](QPainter &p) {
        p.setPen(Qt::white);
        p.setFont(font(9.5, true));
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("ok"));
    });
    table.insert(QStringLiteral("volume"), [](QPainter &p) {
        speaker(p);
        p.setPen(roundPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree; starting at -60 degrees with a 120-degree span
        // draws sound waves on the right of the speaker.
        p.drawArc(QRectF(9, 8, 8, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, 5, 13, 14), -55 * 16, 110 * 16);
    });
    table.insert(QStringLiteral("mute"), [](QPainter &p) {
        speaker(p);
        p.setPen(roundPen(QColor(255, 140, 160), 1.6));
        p.drawLine(QPointF(14.5, 9.5), QPointF(19.5, 14.5));
        p.drawLine(QPointF(19.5, 9.5), QPointF(14.5, 14.5));
    });
    table.insert(QStringLiteral("taskman"), [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8.5, 5.5, 10, 8), 1.5, 1.5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(5.5, 10.5, 10, 8), 1.5, 1.5);
    });
    table.insert(QStringLiteral("clipboard"), [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(9.5, 4.5, 5, 3), 1, 1);
        p.setPen(roundPen(QColor(255, 255, 255, 170), 1.2));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        p.drawLine(QPointF(9, 15), QPointF(13.5, 15));
    });
    // globe is copied into the two network lambdas that capture it, so it stays valid after
    // glyphs() returns.
    const auto globe = [](QPainter &p, const QColor &colour) {
        p.setPen(QPen(colour, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5.5, 5.5, 13, 13));
        p.drawEllipse(QRectF(9.3, 5.5, 5.4, 13));
        p.drawLine(QPointF(5.5, 12), QPointF(18.5, 12));
    };
    table.insert(QStringLiteral("netconnect"), [globe](QPainter &p) { globe(p, Qt::white); });
    table.insert(QStringLiteral("netdisconnect"), [globe](QPainter &p) {
        globe(p, QColor(255, 255, 255, 110));
        p.setPen(roundPen(QColor(255, 140, 160), 1.8));
        p.drawLine(QPointF(6, 18), QPointF(18, 6));
    });
    table.insert(QStringLiteral("minimize"), [](QPainter &p) {
        p.setPen(roundPen(Qt::white, 2.0));
        p.drawLine(QPointF(7, 16), QPointF(17, 16));
    });
    table.insert(QStringLiteral("todaybar"), [](QPainter &p) {
        p.setPen(roundPen(Qt::white, 1.8));
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(12, 9), QPointF(17, 14)}));
        p.setPen(roundPen(QColor(255, 255, 255, 130), 1.4));
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
    });
    table.insert(QStringLiteral("wireless"), [](QPainter &p) {
        p.setPen(roundPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        // Both arcs span 45 to 135 degrees, opening upward above the dot.
        p.drawArc(QRectF(4, 6, 16, 16), 45 * 16, 90 * 16);
        p.drawArc(QRectF(7.5, 9.5, 9, 9), 45 * 16, 90 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 17), 1.6, 1.6);
    });
    return table;
}

} // namespace

QImage taskbarBar(int width, int scale, bool minimal)
{
    // The minimal bar is 20 units high and the full one 26; in both, the last row is a faint light
    // line.
    const int height = minimal ? 20 : 26;
    return picture(width, height, scale, [width, height](QPainter &p) {
        p.fillRect(QRectF(0, 0, width, height), vertical(0, height, QColor(34, 38, 74), QColor(16, 18, 42)));
        p.fillRect(QRectF(0, height - 1, width, 1), QColor(255, 255, 255, 36));
    });
}

QImage taskbarElement(const QString &name, bool pressed, int scale)
{
    // The function-local static builds the table once, on the first call. Removing "minimal_" lets
    // "minimal_start" reuse the "start" glyph.
    static const QHash<QString, Glyph> table = glyphs();
    QString base = name;
    base.remove(QStringLiteral("minimal_"));
    const Glyph glyph = table.value(base);
    return picture(24, 24, scale, [glyph, pressed](QPainter &p) {
        if (pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 56));
            p.drawRoundedRect(QRectF(1, 1, 22, 22), 6, 6);
        }
        // An unknown name leaves glyph empty; calling an empty std::function throws, so the
        // picture then holds only the pressed background, or nothing.
        if (glyph)
            glyph(p);
    });
}

QImage startMenuBackground(int scale)
{
    return picture(160, 240, scale, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 160, 240), vertical(0, 240, QColor(250, 251, 255), QColor(232, 236, 250)));
        // A 3-unit accent strip runs down the left edge.
        p.fillRect(QRectF(0, 0, 3, 240), Accent);
    });
}

QImage programBar(int width, int scale)
{
    // The program bar is the same picture as the full taskbar bar.
    return taskbarBar(width, scale, false);
}

// Launcher.

QImage launcherTopBar(int width, int scale)
{
    // The top bar has its light line along the bottom edge; launcherBottomBar reverses the
    // gradient and puts the line along the top.
    return picture(width, 24, scale, [width](QPainter &p) {
        p.fillRect(QRectF(0, 0, width, 24), vertical(0, 24, QColor(40, 44, 86), QColor(24, 26, 56)));
        p.fillRect(QRectF(0, 23, width, 1), QColor(255, 255, 255, 40));
    });
}

QImage launcherBottomBar(int width, int scale)
{
    return picture(width, 20, scale, [width](QPainter &p) {
        p.fillRect(QRectF(0, 0, width, 20), vertical(0, 20, QColor(24, 26, 56), QColor(40, 44, 86)));
        p.fillRect(QRectF(0, 0, width, 1), QColor(255, 255, 255, 40));
    });
}

QImage launcherTab(int scale)
{
    // All but the last 20 pixels stretch under the folder name; the last 20 close the tab.
    return picture(60, 20, scale, [](QPainter &p) {
        QPainterPath tab;
        // The path starts at the bottom-left, rises to a small rounded corner, runs flat to x 44,
        // and then curves down to the bottom-right at (60, 20).
        tab.moveTo(0, 20);
        tab.lineTo(0, 4);
        tab.quadTo(0, 2, 4, 2);
        tab.lineTo(44, 2);
        tab.cubicTo(52, 2, 50, 20, 60, 20);
        tab.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(2, 20, QColor(120, 140, 255), QColor(88, 104, 226)));
        p.drawPath(tab);
    });
}

} // namespace artwork
