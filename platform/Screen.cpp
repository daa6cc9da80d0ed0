/*
 * Works out the screen size every program lays itself out on, and the sizes derived from it.
 * screenGeometry() takes the KYR_SCREEN override first, then Qt's primary screen when a GUI
 * application exists; screenSize() falls back to asking the X server directly. scaledForScreen()
 * scales a size given for a 240-pixel-wide screen in proportion to the real width, and the icon
 * and dialog sizes build on it.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <memory>

namespace kyr {

namespace {

constexpr int ReferenceWidth = 240;
constexpr int ReferenceLargeIcon = 32;
constexpr int ReferenceSmallIcon = 16;
// Caps both parsed and measured sides, and the width that scaledForScreen() multiplies by.
constexpr int MaxScreenSide = 16384;

constexpr int MaxDialogScale = 3;

struct XcbDisconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// Asked of the X server directly: without a GUI application Qt has no screens to tell.
QSize displayScreenSize()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    int preferred = 0;
    // The deleter disconnects on every return path below, including the path where the connection
    // reports an error.
    const std::unique_ptr<xcb_connection_t, XcbDisconnect> connection(xcb_connect(nullptr, &preferred));
    if (!connection || xcb_connection_has_error(connection.get()))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // preferred is the screen number that xcb_connect took from $DISPLAY; the roots iterator is
    // stepped to it, stopping early when the server has fewer screens.
    for (int i = 0; i < preferred && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || !screens.data)
        return {};
    const QSize size(screens.data->width_in_pixels, screens.data->height_in_pixels);
    // A zero-sized or oversized root is treated as no answer, like a failed connection.
    if (size.isEmpty() || size.width() > MaxScreenSide || size.height() > MaxScreenSide)
        return {};
    return size;
}

} // namespace

int scaledForScreen(int reference, int screenWidth)
{
    if (screenWidth <= 0)
        return reference;
    // Integer arithmetic in 64 bits, truncated: reference 32 at width 480 gives 32*480/240 = 64;
    // reference 1 at width 100 gives 0, raised to 1.
    return std::max(1, int(qint64(reference) * std::min(screenWidth, MaxScreenSide) / ReferenceWidth));
}

int dialogScale(int screenWidth)
{
    // 479/240 = 1, 480/240 = 2, 1000/240 = 4 clamped to 3; a width of 0 still gives 1.
    return std::clamp(screenWidth / ReferenceWidth, 1, MaxDialogScale);
}

QSize screenSize()
{
    const QSize known = screenGeometry().size;
    // A default QSize is (-1, -1) and thus invalid, so an empty screenGeometry() falls through to
    // the X server.
    return known.isValid() ? known : displayScreenSize();
}

QSize parseScreenSize(QStringView text)
{
    const qsizetype x = text.indexOf(u'x');
    // Rejects both a missing 'x' (-1) and an empty width ("x320"); "240x320" gives 240 by 320, and
    // "240x320x5" fails because "320x5" is not a number.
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
    // The override wins even when a real screen is known, and reports no reserved top area.
    const QSize overridden = parseScreenSize(qEnvironmentVariable("KYR_SCREEN"));
    if (overridden.isValid())
        return ScreenGeometry{overridden, 0};
    // Fails both with no application object and with a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Logical pixels: with a scale factor a theme made for the logical width is drawn scaled, as it should.
    const QRect whole = screen->geometry();
    const QRect available = screen->availableGeometry();
    // A 26-pixel panel at the top gives workTop 26; clamped so that an odd geometry never yields a
    // negative top.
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
