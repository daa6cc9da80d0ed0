#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace kyr {

// Decodes the bytes of a PNG file straight into the picture library/PictureLoader.h's decodePicture() makes
// of them (premultiplied ARGB, the transparent colour as alpha, reduced to fit maxSize), without the image
// reader's set-up and conversions: one pass of libpng into the final pixels, then one pass over them.
// Handles every colour type and bit depth, interlaced or not. Nothing when the bytes are not a PNG, the
// file is damaged in any way libpng notices, or it is of a rare kind left to decodePicture() (a 1-bit
// palette of a single colour, a transparent grey outside its bit depth, a picture too large to decode):
// the caller decodes those the usual way, so a picture never depends on which of the two decoded it. The
// colour space a file declares is not noted on the picture: nothing draws with it (nor does the picture
// store keep it), and the pixels are the file's either way.
std::optional<QImage> decodePngPicture(const QByteArray &bytes, QSize maxSize);

} // namespace kyr
