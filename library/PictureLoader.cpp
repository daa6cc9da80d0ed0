#include "library/PictureLoader.h"

#include "common/NameResolver.h"
#include "platform/Screen.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kyr {

QImage withTransparentColorAsAlpha(QImage image)
{
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == TransparentColor)
                line[x] = 0;
        }
    }
    return image;
}

QImage loadPicture(const QString &path, QSize maxSize)
{
    const QString found = resolveCaseInsensitive(path);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return {};
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(PictureAllocationLimitMb);
    // The transparent colour becomes alpha before any reduction, so that smoothing blends it away cleanly
    // instead of leaving a fringe of nearly-transparent-coloured pixels.
    QImage image =
        withTransparentColorAsAlpha(reader.read()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    if (!maxSize.isEmpty() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage loadPictureForScreen(const QString &path)
{
    return loadPicture(path, screenGeometry().size);
}

} // namespace kyr
