#pragma once

#include "desktop/targets/TargetOpener.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kyr {

class DesktopModel;

// The desktop's side of opening targets: its slots and pages come from the page model, the folder
// program from the defaults file, and dialogs belong to the main window.
class DesktopTargets : public TargetDesktop
{
public:
    explicit DesktopTargets(const QString &dataRoot);

    // The page model; without one, slots read as missing and page words do nothing.
    void setModel(DesktopModel *model) { m_model = model; }
    void setOwner(QWidget *owner) { m_owner = owner; }
    // Whether the defaults file sends folders to the file manager, asked at each open.
    std::function<bool()> useFileManager;
    // "@page properties": the desktop's configuration list.
    std::function<void()> openConfigurationList;

    TargetOpener &opener() { return m_opener; }

    std::optional<SlotRecord> readSlot(int slotNumber) const override;
    bool foldersInFileManager() const override;
    QWidget *dialogOwner() const override { return m_owner.data(); }
    void goBack() override;
    void openPageProperties() override;
    void followPageLink(const QString &target, SwitchMode mode) override;
    void followLayerLink(const QString &target) override;

private:
    DesktopModel *m_model = nullptr;
    QPointer<QWidget> m_owner;
    TargetOpener m_opener;
};

} // namespace kyr
