// make-demo-theme: draws the demo desktop pictures and writes the configuration that a new data root is
// seeded with. Run it with the repository's data/ folder; it overwrites what it makes.
#include "common/Paths.h"
#include "common/TextWriter.h"
#include "desktop/shell/DesktopConfig.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>

#include <cmath>

namespace {

// The pictures are drawn for a 240 x 320 screen and scaled for larger ones.
constexpr qreal BaseWidth = 240;
// The picture is drawn with no transparency, so a pixel matching this theme transparent key would
// show the desktop behind it; drawDesktop removes it. The alpha byte is 0xff because Format_RGB32
// pixels always read back with an alpha of 0xff, so the comparison can match.
constexpr qreal BaseHeight = 320;
constexpr QRgb TransparentColor = 0xff008080;

// Returns a closed shape filled below a wavy crest. It starts at the bottom-left corner, samples
// the crest every 4 units across the width, then runs to the bottom-right corner and closes. The
// crest height is baseY minus amplitude times a 0.6 and 0.4 mix of two sines, so it stays within
// baseY plus or minus amplitude. The main sine makes waves half-periods across the width. For
// example, at x = 0 the height is baseY - amplitude * (0.6 sin(phase) + 0.4 sin(1.7 phase)).
QPainterPath ridge(qreal baseY, qreal amplitude, qreal phase, qreal waves)
{
    QPainterPath path;
    path.moveTo(0, BaseHeight);
    // Because 240 is a multiple of 4, the last sample lands exactly on the right edge.
    for (int x = 0; x <= int(BaseWidth); x += 4) {
        const qreal t = x / BaseWidth;
        const qreal y = baseY - amplitude * (0.6 * std::sin(t * waves * M_PI + phase) +
                                             0.4 * std::sin(t * waves * 2.3 * M_PI + phase * 1.7));
        path.lineTo(x, y);
    }
    path.lineTo(BaseWidth, BaseHeight);
    path.closeSubpath();
    return path;
}

void drawSky(QPainter &p)
{
    // The gradient ends at three quarters of the height and the fill pads past that point with the
    // last colour. The hills cover that band anyway.
    QLinearGradient sky(0, 0, 0, BaseHeight * 0.75);
    sky.setColorAt(0.0, QColor(0x16, 0x1a, 0x3d));
    sky.setColorAt(0.45, QColor(0x4a, 0x2c, 0x6b));
    sky.setColorAt(0.75, QColor(0xc0, 0x4d, 0x6a));
    sky.setColorAt(1.0, QColor(0xf7, 0x9d, 0x5c));
    p.fillRect(QRectF(0, 0, BaseWidth, BaseHeight), sky);

    // A fixed seed keeps the stars where they were each time the pictures are made.
    QRandomGenerator random(240320);
    // There are 70 stars in the top 45% of the picture. Each has a radius from 0.3 to just under
    // 1.2 and an alpha from 90 to 229, since bounded(140) gives 0 to 139.
    for (int i = 0; i < 70; ++i) {
        const QPointF at(random.bounded(BaseWidth), random.bounded(BaseHeight * 0.45));
        const qreal size = 0.3 + random.bounded(0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90 + random.bounded(140)));
        p.drawEllipse(at, size, size);
    }
}

// The sun is drawn before the hills so that the ridges hide its lower part. Its centre lies at
// (163.2, 185.6) in base units. A glow with radius 90 fades from alpha 170 to none, and a solid
// disc with radius 24 sits on top of it.
void drawSun(QPainter &p)
{
    const QPointF centre(BaseWidth * 0.68, BaseHeight * 0.58);
    QRadialGradient glow(centre, 90);
    glow.setColorAt(0.0, QColor(255, 214, 150, 170));
    glow.setColorAt(1.0, QColor(255, 214, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 90, 90);
    p.setBrush(QColor(0xff, 0xe3, 0xa8));
    p.drawEllipse(centre, 24, 24);
}

void drawHills(QPainter &p)
{
    struct Layer
    {
        qreal baseY, amplitude, phase, waves;
        QColor top, bottom;
    };
    // The layers are painted back to front, each one lower and darker, so each layer covers the
    // foot of the one before. Their baselines are at 198.4, 224, 256 and 288.
    const Layer layers[] = {
        {BaseHeight * 0.62, 18, 0.4, 2.2, QColor(0x7a, 0x3b, 0x6e), QColor(0x5a, 0x2b, 0x5e)},
        {BaseHeight * 0.70, 16, 2.1, 1.7, QColor(0x4b, 0x27, 0x5a), QColor(0x3a, 0x1f, 0x4c)},
        {BaseHeight * 0.80, 14, 4.0, 2.6, QColor(0x2c, 0x1a, 0x3f), QColor(0x22, 0x15, 0x35)},
        {BaseHeight * 0.90, 10, 1.3, 1.4, QColor(0x17, 0x10, 0x27), QColor(0x10, 0x0b, 0x1c)},
    };
    p.setPen(Qt::NoPen);
    for (const Layer &layer : layers) {
        // The shading starts at the highest point the crest can reach, so the top colour sits at
        // the peaks.
        QLinearGradient shade(0, layer.baseY - layer.amplitude, 0, BaseHeight);
        shade.setColorAt(0, layer.top);
        shade.setColorAt(1, layer.bottom);
        p.setBrush(shade);
        p.drawPath(ridge(layer.baseY, layer.amplitude, layer.phase, layer.waves));
    }
}

// The text is centred in a band 16 units high whose top is 22 units above the bottom edge, in
// half-transparent white.
void drawWordmark(QPainter &p)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 150));
    p.drawText(QRectF(0, BaseHeight - 22, BaseWidth, 16), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("KYR"));
}

// Everything is drawn in 240 x 320 base units under a painter scale of width / 240. For example, a
// width of 480 gives a scale of 2 and a 480 x 640 image. The steps run sky, sun, hills, then
// wordmark, and later steps paint over earlier ones.
QImage drawDesktop(int width)
{
    const qreal scale = width / BaseWidth;
    QImage image(width, int(BaseHeight * scale), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    drawSky(p);
    drawSun(p);
    drawHills(p);
    drawWordmark(p);
    // The painter must be ended before the pixels are read and rewritten directly.
    p.end();
    // The theme's transparent colour must not appear by chance in an opaque picture.
    for (int y = 0; y < image.height(); ++y) {
        // In an RGB32 image each pixel is one 32-bit QRgb, so a scan line can be read as an array
        // of them.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == TransparentColor)
                line[x] = qRgb(0, 129, 128);
        }
    }
    return image;
}

// Writes the seed configuration under data. It returns false if any write failed. Each result is
// joined as "write && ok" so that every remaining file is still attempted after a failure.
bool writeConfiguration(const QString &data)
{
    using namespace kyr;
    const QString config = data + QStringLiteral("/User/Config/");
    QDir().mkpath(config);
    QDir().mkpath(data + QStringLiteral("/Config"));
    bool ok = true;
    for (int width : {240, 480}) {
        // "%s" stands for the data root wherever it is.
        const QString path = QStringLiteral("%sThemes/Demo%1/Demo.png").arg(width);
        ok = writeTextFile(config + widthFileName(u"desktop", width), path) && ok;
    }
    DefaultsSettings defaults;
    defaults.clearType = 1;
    defaults.faceName = QStringLiteral("DejaVu Sans");
    ok = defaults.write(config + QStringLiteral("defaults.dat")) && ok;
    PimSettings pim;
    pim.tasksDaysAhead = -1;
    pim.timePicture = QStringLiteral("h:mm tt");
    ok = pim.write(config + QStringLiteral("pim.dat")) && ok;
    ok = writeTextFile(data + QStringLiteral("/Config/language.dat"), u"English") && ok;
    return ok;
}

} // namespace

// The offscreen platform is set before QGuiApplication is built, so the tool runs without a
// display while still getting fonts for the wordmark. The exit code is 2 for a wrong argument
// count, 1 when any file failed and 0 otherwise.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: make-demo-theme DATA-FOLDER\n";
        return 2;
    }
    // cleanPath drops a trailing slash, so appending "/Themes" gives a single separator.
    const QString data = QDir::cleanPath(app.arguments().at(1));
    bool ok = writeConfiguration(data);
    for (int width : {240, 480}) {
        // These are the same Themes/DemoN folders that the desktop files written above point to.
        const QString folder = data + QStringLiteral("/Themes/Demo%1").arg(width);
        QDir().mkpath(folder);
        ok = drawDesktop(width).save(folder + QStringLiteral("/Demo.png"), "PNG", 9) && ok;
    }
    if (!ok)
        err << "make-demo-theme: some files could not be written\n";
    return ok ? 0 : 1;
}
