// The exported icon functions: theme icons, icons from picture files and translucent drawing.
#include "library/include/KYRLib.h"

#include "common/protocol/DesktopProtocol.h"
#include "library/BitmapHandle.h"
#include "library/DesktopQueries.h"
#include "library/PictureLoader.h"
#include "library/fileops/FolderOperations.h"
#include "library/icons/BuiltinIcons.h"
#include "library/icons/ThemeIcons.h"
#include "platform/FileIcons.h"
#include "platform/Screen.h"

namespace {

// A null image gives a null handle, so every loader here reports failure as null. The handle holds
// the image until KYR_DestroyIcon.
KYR_Icon *newIcon(QImage image)
{
    return image.isNull() ? nullptr : new KYR_Icon{std::move(image)};
}

// The icon size follows the screen's width. Small picks the small size for that width, and every
// other value picks the large one.
int systemIconSize(kyr::IconSize size)
{
    const int width = kyr::screenSize().width();
    return size == kyr::IconSize::Small ? kyr::smallIconSize(width) : kyr::largeIconSize(width);
}

QImage customIconImage(const kyr::CustomIconChoice &choice, kyr::IconSize size)
{
    // A picture is fitted to the screen, not to the icon size. The folder and platform choices are
    // drawn at the system icon size. None gives a null image, which newIcon turns into a null
    // handle.
    switch (choice.kind) {
    case kyr::CustomIconChoice::Picture:
        return kyr::loadPictureForScreen(choice.path);
    case kyr::CustomIconChoice::FolderIcon:
        return kyr::builtinIcon(kyr::builtin::Folder, systemIconSize(size));
    case kyr::CustomIconChoice::PlatformIcon:
        return kyr::fileIconImage(choice.path, systemIconSize(size));
    case kyr::CustomIconChoice::None:
        break;
    }
    return {};
}

// Transparent source pixels count as the colour key, so that a bitmap whose key colour was turned into
// transparency when it was loaded is drawn the same as one that still carries it.
QImage withKeyForTransparency(const QImage &source, quint32 colourKey)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // The key is read with red in the low byte, then green, then blue. For example, 0x00804020
    // gives red 0x20, green 0x40, blue 0x80. The resulting key is opaque.
    const QRgb key = qRgb(int(colourKey & 0xff), int((colourKey >> 8) & 0xff), int((colourKey >> 16) & 0xff));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only fully transparent pixels take the key. Partly transparent pixels keep their
            // colour and alpha.
            if (qAlpha(line[x]) == 0)
                line[x] = key;
        }
    }
    return image;
}

} // namespace

extern "C" {

KYR_Icon *KYR_LoadIconFromFile(const char16_t *path)
{
    return path ? newIcon(kyr::loadPictureForScreen(QString::fromUtf16(path))) : nullptr;
}

KYR_Icon *KYR_GetCustomIcon(const char16_t *path, const char16_t *imageExtension, int size)
{
    // Size 0 asks for large icons and 1 for small ones. Any other size is refused.
    if (!path || !imageExtension || (size != 0 && size != 1))
        return nullptr;
    const std::optional<QString> themeRoot = kyr::desktopFolder(kyr::DesktopThemeRootFolder);
    if (!themeRoot)
        return nullptr;
    const kyr::IconSize iconSize = size == 1 ? kyr::IconSize::Small : kyr::IconSize::Large;
    // Only an isStorageCard result of exactly 1 counts as a storage card.
    const kyr::CustomIconChoice choice = kyr::chooseCustomIcon(
        QString::fromUtf16(path), QString::fromUtf16(imageExtension), iconSize, *themeRoot,
        [](const QString &folder) { return kyr::isStorageCard(folder) == 1; });
    return newIcon(customIconImage(choice, iconSize));
}

int KYR_GetIconInfo(const KYR_Icon *icon, KYR_BitmapInfo *info)
{
    if (!icon || !info)
        return 0;
    // pixels points into the icon's own image, so it stays valid only until KYR_DestroyIcon.
    // stride is bytes per line and may be more than width times four.
    info->width = icon->image.width();
    info->height = icon->image.height();
    info->stride = int32_t(icon->image.bytesPerLine());
    info->pixels = icon->image.constBits();
    return 1;
}

void KYR_DestroyIcon(KYR_Icon *icon)
{
    delete icon;
}

int KYR_DrawTranslucent(const KYR_Bitmap *source, KYR_Bitmap *destination, int x, int y, int sourceX,
                        int sourceY, int opacity, int width, int height, uint32_t colourKey)
{
    if (!source || !destination)
        return 0;
    // A converted copy of the source is made on every call, and the destination is drawn into in
    // place.
    return kyr::drawTranslucent(destination->image, withKeyForTransparency(source->image, colourKey), x, y,
                                sourceX, sourceY, opacity, width, height, colourKey)
               ? 1
               : 0;
}

} // extern "C"
