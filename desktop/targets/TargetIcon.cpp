#include "desktop/targets/TargetIcon.h"

#include "desktop/model/SlotFile.h"
#include "desktop/targets/TargetOpener.h"
#include "library/icons/BuiltinIcons.h"
#include "library/icons/TargetIcons.h"
#include "platform/FileIcons.h"

namespace kyr {

namespace {

constexpr int AttributeStorageCard = 2;

} // namespace

QImage iconForTarget(const QString &target, int size, int attribute, const QString &dataRoot)
{
    if (const std::optional<int> icon = builtinIconForTarget(target))
        return builtinIcon(*icon, size);

    const int kind = attribute > 99 ? attribute - SlotRecord::AttributeLocked : attribute;
    if (kind == SlotRecord::AttributeFolder || kind == AttributeStorageCard) {
        const QImage folder = builtinIcon(builtin::Folder, size);
        if (!folder.isNull())
            return folder;
    } else if (kind == SlotRecord::AttributeRoot) {
        const QImage device = builtinIcon(builtin::MyDevice, size);
        if (!device.isNull())
            return device;
    }

    const bool launcher = target.startsWith(QStringView(LauncherWord), Qt::CaseInsensitive);
    return fileIconImage(launcher ? launcherProgram(dataRoot) : target, size);
}

} // namespace kyr
