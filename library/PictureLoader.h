#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kyr {

// The colour that every theme picture uses for "transparent": red 0, green 128, blue 128.
inline constexpr QRgb TransparentColor = 0xff008080;

// Pictures larger than this many megabytes of pixels are refused rather than decoded.
inline constexpr int PictureAllocationLimitMb = 128;

// Loads a picture file: PNG, BMP, GIF or JPEG recognised by its content (a BMP named ".png" still loads),
// with the transparent colour turned into alpha, then reduced to fit maxSize keeping its aspect ratio (an
// empty maxSize keeps the size). The name is looked up ignoring case when the exact one is missing. Gives
// a null image for a missing file, a folder or device, or anything that does not decode within the limit.
// The result is premultiplied ARGB.
QImage loadPicture(const QString &path, QSize maxSize);

// Picture files up to this size are read whole before they are decoded.
inline constexpr qint64 PictureWholeReadBytes = qint64(1) << 20;

// The same from the bytes of a picture file.
QImage decodePicture(const QByteArray &bytes, QSize maxSize);

// The same, reduced to fit the screen (platform/Screen.h: screenSize(), so also without a GUI application);
// kept whole when no screen is known at all.
QImage loadPictureForScreen(const QString &path);

// Turns every opaque pixel of the transparent colour into a fully transparent one.
QImage withTransparentColorAsAlpha(QImage image);

} // namespace kyr
