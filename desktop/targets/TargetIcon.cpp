/*
 * Turns a slot's target into an image: the built-in icon when one is named and gives a non-null
 * image, else the platform icon of platformIconSubject.
 */
#include "desktop/targets/TargetIcon.h"

#include "desktop/targets/SlotIcon.h"
#include "library/icons/BuiltinIcons.h"
#include "platform/FileIcons.h"

namespace kyr {

QImage iconForTarget(const QString &target, int size, int attribute, const QString &dataRoot)
{
    if (const std::optional<int> icon = builtinIconForSlot(target, attribute)) {
        QImage image = builtinIcon(*icon, size);
        if (!image.isNull())
            return image;
    }
    return fileIconImage(platformIconSubject(target, dataRoot), size);
}

} // namespace kyr
