#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace kyr {

namespace {

constexpr int ReferenceWidth = 240;
constexpr int ReferenceLargeIcon = 32;
constexpr int ReferenceSmallIcon = 16;
constexpr int MaxScreenSide = 16384;

constexpr int MaxDialogScale = 3;

} // namespace

int scaledForScreen(int reference, int screenWidth)
{
    if (screenWidth <= 0)
        return reference;
    return std::max(1, int(qint64(reference) * std::min(screenWidth, MaxScreenSide) / ReferenceWidth));
}

int dialogScale(int screenWidth)
{
    return std::clamp(screenWidth / ReferenceWidth, 1, MaxDialogScale);
}

QSize parseScreenSize(QStringView text)
{
    const qsizetype x = text.indexOf(u'x');
    if (x <= 0)
        return {};
    bool widthOk = false;
    bool heightOk = false;
    const int width = text.left(x).toInt(&widthOk);
    const int height = text.mid(x + 1).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > MaxScreenSide || height > MaxScreenSide)
        return {};
    return QSize(width, height);
}

ScreenGeometry screenGeometry()
{
    const QSize overridden = parseScreenSize(qEnvironmentVariable("KYR_SCREEN"));
    if (overridden.isValid())
        return ScreenGeometry{overridden, 0};
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Logical pixels: with a scale factor a theme made for the logical width is drawn scaled, as it should.
    const QRect whole = screen->geometry();
    const QRect available = screen->availableGeometry();
    return ScreenGeometry{whole.size(), std::max(0, available.top() - whole.top())};
}

int largeIconSize(int screenWidth)
{
    return scaledForScreen(ReferenceLargeIcon, screenWidth);
}

int smallIconSize(int screenWidth)
{
    return scaledForScreen(ReferenceSmallIcon, screenWidth);
}

} // namespace kyr
