#pragma once

#include "taskbar/dialogs/DialogPreview.h"
#include "taskbar/dialogs/model/DialogRecords.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace kyr {

// What the property dialogs need to know of the running bar.
struct TaskbarDialogContext
{
    DialogFiles files;
    TaskbarTheme theme;
    int barHeight = 0;
    // The layout the bar uses now (it may have widened the clock); nothing to read the layout file.
    std::optional<TaskbarLayout> layout;
    // The bar's preview window, which the element and text field dialogs lay over what they edit.
    PreviewHook preview;
};

// The hold menu's "Menu Properties" item of the minimal start button.
inline constexpr quint32 MenuPropertiesCommand = 53002;

// The dialog a command asks for: the element dialog of an image element, the text field dialog of the clock
// or the caption, or the popup style dialog. "Properties" opens the held element's dialog, and nothing when
// none is held. Null for any other command.
std::unique_ptr<QDialog> makeTaskbarDialog(quint32 command, std::optional<TaskbarElement> held,
                                           const TaskbarDialogContext &context, QWidget *parent = nullptr);

// Stores what an accepted dialog edited: the layout file (read again, so that only the dialog's own values
// change) and the element's action files. False when a file could not be written.
bool saveTaskbarDialog(const QDialog &dialog, const TaskbarDialogContext &context);

// Shows the dialog for the command and stores it on OK; true when something was stored (the bar reads its
// layout again and redraws).
bool runTaskbarDialog(quint32 command, std::optional<TaskbarElement> held,
                      const TaskbarDialogContext &context, QWidget *parent = nullptr);

} // namespace kyr
