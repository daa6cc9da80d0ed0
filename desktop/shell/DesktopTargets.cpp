/*
 * Passes the opener's requests on to what the desktop has plugged in. Slot reads and page or layer
 * links go to the page model, page properties and the folder choice go to callbacks, and each call
 * does nothing, or answers empty or false, while its receiver is unset.
 */
#include "desktop/shell/DesktopTargets.h"

#include "desktop/model/DesktopModel.h"

namespace kyr {

// The opener gets this object as its desktop side, together with the data root.
DesktopTargets::DesktopTargets(const QString &dataRoot) : m_opener(*this, dataRoot) {}

std::optional<SlotRecord> DesktopTargets::readSlot(int slotNumber) const
{
    return m_model ? m_model->readSlot(slotNumber) : std::nullopt;
}

bool DesktopTargets::foldersInFileManager() const
{
    return useFileManager && useFileManager();
}

void DesktopTargets::goBack()
{
    if (m_model)
        m_model->goBack();
}

void DesktopTargets::openPageProperties()
{
    if (openConfigurationList)
        openConfigurationList();
}

void DesktopTargets::followPageLink(const QString &target, SwitchMode mode)
{
    if (m_model)
        m_model->followPageLink(target, mode);
}

void DesktopTargets::followLayerLink(const QString &target)
{
    if (m_model)
        m_model->followLayerLink(target);
}

} // namespace kyr
