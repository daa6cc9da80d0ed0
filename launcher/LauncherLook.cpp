#include "launcher/LauncherLook.h"

#include "desktop/render/FileStamp.h"
#include "desktop/render/PictureStore.h"
#include "library/PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <functional>
#include <memory>

#include <dirent.h>

namespace kyr {

namespace {

constexpr int BaseWidth = 240;
constexpr int BaseTopBar = 24;
constexpr int BaseBottomBar = 20;
constexpr int BaseTab = 60;
// A background colour that is the transparent key lays no tint.
constexpr QRgb TintKeyColour = qRgb(0, 128, 128);

int scaleFor(int width)
{
    return qBound(1, width / BaseWidth, 4);
}

QImage gradient(int width, int height, QColor top, QColor bottom)
{
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillRect(image.rect(), fill);
    return image;
}

QImage loadFirst(const QStringList &paths)
{
    for (const QString &path : paths) {
        QImage image = loadPicture(path, {});
        if (!image.isNull())
            return image;
    }
    return {};
}

// Whether an existing folder holds an entry of one of the names, ignoring case as the picture loader does:
// one pass over the folder instead of a search for each name. True where the folder cannot be read, so
// that the loader decides.
bool mayHoldAnyOf(const QString &folder, std::initializer_list<QStringView> names)
{
    if (!QFileInfo(folder).isDir())
        return true;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return true;
    while (const dirent *entry = readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        for (QStringView wanted : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

using Finish = std::function<QImage(QImage)>;

// The first of the paths that loads, as finish makes it (as decoded without one), taken from the store when
// it holds that very file unchanged, finished the same way: variant names what finish does to the picture
// (0 for nothing), so the store never gives a picture finished otherwise.
QImage loadFirstKept(const QStringList &paths, PictureStore *store, quint32 variant = 0,
                     const Finish &finish = {})
{
    const auto finished = [&finish](QImage image) { return finish ? finish(std::move(image)) : image; };
    if (!store)
        return finished(loadFirst(paths));
    for (const QString &path : paths) {
        const qint64 decodedAt = wallClockNs();
        const FileStamp stamp = FileStamp::of(path);
        QImage image = store->findMapped(path, {}, stamp, variant);
        if (!image.isNull()) {
            store->keepStored(path, {}, variant);
            return image;
        }
        image = loadPicture(path, {});
        if (!image.isNull()) {
            image = finished(std::move(image));
            store->keep(path, {}, stamp, decodedAt, image, variant);
            return image;
        }
    }
    return {};
}

// What tintedPicture() does to a picture, as a variant for the store: 0 where it leaves the picture alone,
// else the colour and the (bounded) transparency.
quint32 tintVariant(const QColor &colour, int transparency)
{
    if (transparency <= 0 || colour.rgb() == TintKeyColour)
        return 0;
    constexpr int TransparencyShift = 24;
    return quint32(qMin(transparency, 100)) << TransparencyShift | (colour.rgb() & RGB_MASK);
}

} // namespace

QImage builtinTopBar(int width)
{
    return gradient(width, BaseTopBar * scaleFor(width), QColor(222, 230, 245), QColor(176, 192, 222));
}

QImage builtinBottomBar(int width)
{
    return gradient(width, BaseBottomBar * scaleFor(width), QColor(200, 210, 230), QColor(160, 176, 206));
}

QImage builtinTab(int width)
{
    const int scale = scaleFor(width);
    QImage image =
        gradient(BaseTab * scale, BaseTopBar * scale, QColor(255, 255, 255), QColor(226, 232, 244));
    QPainter painter(&image);
    painter.fillRect(image.width() - scale, 0, scale, image.height(), QColor(130, 146, 180));
    return image;
}

QColor readableOn(const QImage &picture, const QColor &colour)
{
    if (picture.isNull())
        return colour;
    // The picture's average over a small copy is enough to judge the contrast.
    const QImage small = picture.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = small.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    const qint64 count = qMax(1, small.width() * small.height());
    const auto luma = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
    const double under = luma(double(red) / count, double(green) / count, double(blue) / count);
    const double text = luma(colour.red(), colour.green(), colour.blue());
    constexpr double MinimumContrast = 96;
    if (qAbs(text - under) >= MinimumContrast)
        return colour;
    return under < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

QImage tintedPicture(QImage picture, const QColor &colour, int transparency)
{
    if (picture.isNull() || transparency <= 0)
        return picture;
    // The colour laid over every pixel at (100 - transparency) percent, in the integer steps of the
    // library's translucent drawing; a colour that is the transparent key lays nothing.
    if (colour.rgb() == TintKeyColour)
        return picture;
    const int p = 100 - qBound(0, transparency, 100);
    // A picture handed over in this format is tinted where it lies, without a copy.
    QImage tinted = std::move(picture).convertToFormat(QImage::Format_RGB32);
    // Each channel's 256 results are worked out once: a picture of the screen's size is then a table
    // look-up a channel instead of two divisions.
    using Table = std::array<quint8, 256>;
    const auto table = [p](int over) {
        Table result{};
        for (int value = 0; value < 256; ++value)
            result[size_t(value)] = quint8(value * (100 - p) / 100 + over * p / 100);
        return result;
    };
    const Table red = table(colour.red()), green = table(colour.green()), blue = table(colour.blue());
    for (int y = 0; y < tinted.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] =
                qRgb(red[size_t(qRed(pixel))], green[size_t(qGreen(pixel))], blue[size_t(qBlue(pixel))]);
        }
    }
    return tinted;
}

LauncherLook LauncherLook::load(const QString &themeFolder, int screenWidth, PictureStore *store)
{
    LauncherLook look;
    const QString folder = launcherThemeFolder(themeFolder);
    QDir().mkpath(folder);
    look.appearance = readAppearance(appearanceFilePath(themeFolder));
    const LauncherAppearance &a = look.appearance;

    look.topBar = loadFirstKept({folder + QStringLiteral("/TopBg.png")}, store);
    if (look.topBar.isNull())
        look.topBar = builtinTopBar(screenWidth);
    look.bottomBar = loadFirstKept({folder + QStringLiteral("/BottomBg.png")}, store);
    if (look.bottomBar.isNull())
        look.bottomBar = builtinBottomBar(screenWidth);
    look.tab = loadFirstKept({folder + QStringLiteral("/Tab.png")}, store);
    if (look.tab.isNull())
        look.tab = builtinTab(screenWidth);

    look.textColour =
        QColor(qBound(0, a.textRed, 255), qBound(0, a.textGreen, 255), qBound(0, a.textBlue, 255));
    look.backgroundColour = QColor(qBound(0, a.backgroundRed, 255), qBound(0, a.backgroundGreen, 255),
                                   qBound(0, a.backgroundBlue, 255));

    look.topTextColour = readableOn(look.tab, look.textColour);
    look.bottomTextColour = readableOn(look.bottomBar, look.textColour);

    if (a.usesBackgroundPicture()) {
        // Most themes have no picture of the launcher's own: a start need not search for it twice.
        if (mayHoldAnyOf(folder, {u"Background.png", u"Background.bmp"}))
            look.background = loadFirst(
                {folder + QStringLiteral("/Background.png"), folder + QStringLiteral("/Background.bmp")});
        if (!look.background.isNull()) {
            look.backdrop = Backdrop::OwnPicture;
        } else {
            // Kept tinted: a start with the same picture and colours neither decodes nor tints it.
            const QColor colour = look.backgroundColour;
            const int transparency = a.transparency;
            look.background =
                loadFirstKept({themeFolder + QStringLiteral(".png"), themeFolder + QStringLiteral(".bmp")},
                              store, tintVariant(colour, transparency), [&](QImage picture) {
                                  return tintedPicture(std::move(picture), colour, transparency);
                              });
            if (!look.background.isNull())
                look.backdrop = Backdrop::DesktopPicture;
        }
    }
    if (look.background.isNull())
        look.appearance.backgroundPicture = 0;

    look.font = QFont(a.face.isEmpty() ? QStringLiteral("Sans") : a.face);
    look.font.setPixelSize(qBound(6, a.fontHeight > 0 ? a.fontHeight : 13, 200));
    if (a.fontWeight > 0)
        look.font.setWeight(QFont::Weight(qBound(1, a.fontWeight, 1000)));
    if (a.fontWidth > 0)
        look.font.setStretch(qBound(25, a.fontWidth * 200 / qMax(1, look.font.pixelSize()), 400));
    return look;
}

QImage LauncherLook::backdropImage(QSize windowSize, QSize viewportSize, int topOffset) const
{
    QImage image(viewportSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(backgroundColour);
    if (backdrop == Backdrop::Colour || background.isNull() || image.isNull())
        return image;
    QPainter painter(&image);
    if (backdrop == Backdrop::OwnPicture) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, -topOffset), windowSize), background);
    } else {
        painter.drawImage(QPoint(0, 0), background, QRect(QPoint(0, topOffset), viewportSize));
    }
    return image;
}

} // namespace kyr
