#pragma once

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace kyr {

// Qt's own connection to the X server; null where the program does not run on X11 (offscreen, Wayland).
inline xcb_connection_t *qtX11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace kyr
