/*
 * Opens the slot editor on one slot of the model's page and, after OK, stores its result through
 * the model. The editor's input is gathered from the slot table, the slot file and the screen
 * width, and apply() writes the outcome back and renumbers the slots.
 */
#include "desktop/editors/SlotEditorEntry.h"

#include "desktop/editors/SlotEditorDialog.h"
#include "desktop/model/DesktopModel.h"
#include "platform/Screen.h"

#include <QFile>
#include <QLoggingCategory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcEditors, "kyr.editors")

sloteditor::IconSizes screenIcons()
{
    // Icon sizes depend on the screen width, so they are fixed when the editor opens.
    const int width = screenGeometry().size.width();
    return {largeIconSize(width), smallIconSize(width)};
}

bool apply(DesktopModel &model, int slotNumber, const sloteditor::EditorResult &result)
{
    SlotTable &table = model.slotTable();
    if (result.removeSlot) {
        const QString path = slotFilePath(model.pageFolder(), slotNumber);
        // A file that cannot be removed is only logged; the table entry is freed anyway.
        if (QFile::exists(path) && !QFile::remove(path))
            qCWarning(lcEditors) << "cannot remove" << path;
        table.free(slotNumber);
        return model.renumberSlots();
    }
    table.set(slotNumber, result.edges, result.kind);
    const bool written = model.writeSlot(slotNumber, result.record, result.locked);
    // The layout is saved also after a failed write, so that table and files agree on the next load.
    const bool saved = model.renumberSlots();
    return written && saved;
}

} // namespace

bool editSlotProperties(QWidget *owner, DesktopModel &model, int slotNumber, const QString &imageExtension)
{
    if (!SlotTable::isSlotNumber(slotNumber))
        return false;
    SlotEditorInput input;
    input.slotNumber = slotNumber;
    input.edges = model.slotTable().edges(slotNumber);
    input.kind = model.slotTable().kind(slotNumber);
    input.record = model.readSlot(slotNumber);
    input.layerForNew = model.layer();
    input.themeFolder = model.themeFolder();
    input.pageFolder = model.pageFolder();
    input.imageExtension = imageExtension;
    input.icons = screenIcons();
    SlotEditorDialog dialog(std::move(input), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The return value of apply() is not passed on: after OK this function returns true even when
    // a write failed.
    apply(model, slotNumber, dialog.result());
    return true;
}

} // namespace kyr
