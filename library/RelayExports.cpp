// The relays to the running desktop and the slot writer for plug-ins.
#include "common/protocol/DesktopProtocol.h"
#include "desktop/model/SlotFile.h"
#include "library/DesktopQueries.h"
#include "library/include/KYRLib.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRelays, "kyr.library.relays")

int relay(quint32 code, qint64 argument = 0)
{
    // The desktop's reply is narrowed to int, which is what every relay below returns.
    return int(kyr::askDesktop(code, argument));
}

// Shift 0 gives red, 8 gives green and 16 gives blue. For example, 0x00FF8000 gives red 0x00,
// green 0x80, blue 0xFF.
int colourPart(quint32 colour, int shift)
{
    return int((colour >> shift) & 0xFFu);
}

kyr::SlotRecord slotRecordOf(const KYR_SlotRecord &record)
{
    kyr::SlotRecord slot;
    // caption and target are read up to their terminators. KYR_UpdateSlot has already refused null
    // pointers.
    slot.caption = QString::fromUtf16(record.caption);
    slot.color = {colourPart(record.textColour, 0), colourPart(record.textColour, 8),
                  colourPart(record.textColour, 16)};
    slot.attribute = record.attribute;
    slot.layer = record.layer;
    slot.target = QString::fromUtf16(record.target);
    slot.font = {record.fontHeight, record.fontWidth, record.fontWeight};
    slot.alignment = record.alignment;
    return slot;
}

} // namespace

extern "C" {

int KYR_ChangePageLayer(int page, int layer)
{
    // Page and layer travel packed into the single argument that every relay carries.
    return relay(kyr::DesktopChangePageLayer, kyr::protocol::packPageLayer(page, layer));
}

int KYR_GetPage(void)
{
    return relay(kyr::DesktopGetPage);
}

int KYR_GetLayer(void)
{
    return relay(kyr::DesktopGetLayer);
}

int KYR_GetInboxCount(void)
{
    return relay(kyr::DesktopGetInboxCount);
}

int KYR_GetTasksCount(void)
{
    return relay(kyr::DesktopGetTasksCount);
}

int KYR_GetAppointmentCount(void)
{
    return relay(kyr::DesktopGetAppointmentCount);
}

int KYR_GetTasksOverDue(void)
{
    return relay(kyr::DesktopGetTasksOverdue);
}

int KYR_RefreshPlugins(void)
{
    return relay(kyr::DesktopReloadPlugins);
}

int KYR_GetSlotID(int slot)
{
    return relay(kyr::DesktopGetSlotId, slot);
}

int KYR_MoveSlot(int slot)
{
    return relay(kyr::DesktopMoveSlot, slot);
}

int KYR_SlotProperties(int slot)
{
    return relay(kyr::DesktopSlotProperties, slot);
}

int KYR_DisableSlot(int slot)
{
    return relay(kyr::DesktopRemoveSlot, slot);
}

int KYR_CopySlot(int slot)
{
    return relay(kyr::DesktopCopySlot, slot);
}

int KYR_CutSlot(int slot)
{
    return relay(kyr::DesktopCutSlot, slot);
}

int KYR_UpdateSlot(const KYR_SlotRecord *record)
{
    if (!record || !record->caption || !record->target)
        return 0;
    // A slot outside the protocol's range is refused before any folder lookup or file write.
    if (record->slot < kyr::desktopprotocol::FirstSlot || record->slot > kyr::desktopprotocol::LastSlot)
        return 0;
    const kyr::SlotRecord slot = slotRecordOf(*record);
    // The marker ends the target when the file is read back: a target holding it would not read back.
    if (slot.target.contains(QStringView(kyr::SlotMarker)))
        return 0;
    // Without the theme folder from the desktop there is no place for the slot file, so the call
    // gives 0.
    const auto folder = kyr::desktopFolder(kyr::DesktopThemeFolder);
    if (!folder)
        return 0;
    QString error;
    // The writer's reason goes only to the log and is not recorded as the last error. The caller
    // just sees 0.
    if (!kyr::writeSlotFile(kyr::slotFilePath(*folder, record->slot), slot, &error)) {
        qCWarning(lcRelays) << "slot" << record->slot << "not written:" << error;
        return 0;
    }
    return 1;
}

} // extern "C"
