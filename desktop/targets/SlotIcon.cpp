/*
 * Picks where a slot's icon comes from: a built-in icon number when the target or its attribute
 * calls for one, otherwise the file whose platform icon is shown.
 */
#include "desktop/targets/SlotIcon.h"

#include "desktop/model/SlotFile.h"
#include "library/icons/BuiltinIcons.h"
#include "library/icons/TargetIcons.h"

namespace kyr {

namespace {

constexpr int AttributeStorageCard = 2;

} // namespace

QString launcherProgram(const QString &dataRoot)
{
    // Plain concatenation, so dataRoot must already end with its separator.
    return dataRoot + QStringLiteral("KYRLauncher.exe");
}

std::optional<int> builtinIconForSlot(const QString &target, int attribute)
{
    if (const std::optional<int> icon = builtinIconForTarget(target))
        return icon;
    // A locked attribute is AttributeLocked plus its kind, so subtracting gives the kind.
    const int kind =
        attribute >= SlotRecord::AttributeLocked ? attribute - SlotRecord::AttributeLocked : attribute;
    if (kind == SlotRecord::AttributeFolder || kind == AttributeStorageCard)
        return builtin::Folder;
    if (kind == SlotRecord::AttributeRoot)
        return builtin::MyDevice;
    return std::nullopt;
}

QString platformIconSubject(const QString &target, const QString &dataRoot)
{
    return target.startsWith(QStringView(LauncherWord), Qt::CaseInsensitive) ? launcherProgram(dataRoot)
                                                                             : target;
}

} // namespace kyr
