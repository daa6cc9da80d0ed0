#pragma once

#include <QString>

class QWidget;

namespace kyr {

class DesktopModel;

// Opens the slot editor on slot n of the model's current page. On OK the slot file and the layout are
// written through the model (re-numbering pass included) and true is returned: the desktop redraws. Cancel,
// or a slot number out of range, changes nothing and returns false.
bool editSlotProperties(QWidget *owner, DesktopModel &model, int slotNumber,
                        const QString &imageExtension = QStringLiteral(".png"));

} // namespace kyr
