/*
 * Maps a bar command to the property dialog that edits it, and writes back what an accepted dialog
 * changed. makeTaskbarDialog resolves the element, takes the current layout and the stored action,
 * and builds a StyleDialog, ElementDialog or TextFieldDialog. Element and text field dialogs carry
 * their element as a dynamic property so that saving knows which rectangle or field to write.
 * saveTaskbarDialog takes the layout again, copies in only the values of the dialog's kind, stores
 * action files, then writes the layout file. runTaskbarDialog calls the two in order around a
 * modal exec.
 */
#include "taskbar/dialogs/TaskbarDialogs.h"

#include "common/protocol/TaskbarProtocol.h"
#include "taskbar/dialogs/ElementDialog.h"
#include "taskbar/dialogs/StyleDialog.h"
#include "taskbar/dialogs/TextFieldDialog.h"
#include "taskbar/model/TaskbarElements.h"

#include <QImageReader>
#include <QLoggingCategory>

namespace kyr {

Q_LOGGING_CATEGORY(lcTaskbarDialogs, "kyr.taskbar.dialogs")

namespace {

// Pairs each element dialog command with the element it opens.
struct CommandElement
{
    quint32 command;
    TaskbarElement element;
};

// elementOf scans this table in order and takes the first matching command.
constexpr CommandElement CommandElements[] = {
    {TaskbarCommandClipboardDialog, TaskbarElement::Clipboard},
    {TaskbarCommandCustom1Dialog, TaskbarElement::Custom1},
    {TaskbarCommandCustom2Dialog, TaskbarElement::Custom2},
    {TaskbarCommandCustom3Dialog, TaskbarElement::Custom3},
    {TaskbarCommandCustom4Dialog, TaskbarElement::Custom4},
    {TaskbarCommandCustom5Dialog, TaskbarElement::Custom5},
    {TaskbarCommandCaptionDialog, TaskbarElement::Caption},
    {TaskbarCommandClockDialog, TaskbarElement::Clock},
    {TaskbarCommandStartDialog, TaskbarElement::Start},
    {TaskbarCommandTaskmanDialog, TaskbarElement::Taskman},
    {TaskbarCommandTodaybarDialog, TaskbarElement::Todaybar},
    {TaskbarCommandVolumeDialog, TaskbarElement::Volume},
    {TaskbarCommandCloseDialog, TaskbarElement::Close},
    {TaskbarCommandNetworkDialog, TaskbarElement::Network},
    {TaskbarCommandMinimizeDialog, TaskbarElement::Minimize},
    {TaskbarCommandWirelessDialog, TaskbarElement::Wireless},
};

// "Properties" passes the held element through unchanged, so when nothing is held the result is
// nullopt and makeTaskbarDialog returns null.
std::optional<TaskbarElement> elementOf(quint32 command, std::optional<TaskbarElement> held)
{
    if (command == TaskbarCommandProperties)
        return held;
    for (const CommandElement &entry : CommandElements)
        if (entry.command == command)
            return entry.element;
    return std::nullopt;
}

// The size of the element's normal picture, when it can be read.
std::optional<QSize> pictureSize(TaskbarElement element, const TaskbarTheme &theme)
{
    const ElementLook look{CloseMode::Close, false, false};
    const QString name = pictureName(element, look, false);
    // An element without a picture name or a theme without a folder gives no size, and the
    // ElementDialog gets an empty pictureSize.
    if (name.isEmpty() || theme.themeFolder.isEmpty())
        return std::nullopt;
    QImageReader reader(theme.picture(name));
    // The format comes from the file's bytes rather than its extension; size() then gives an
    // invalid size when the file is missing or unreadable.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

TaskbarLayout currentLayout(const TaskbarDialogContext &context)
{
    // Without a layout from the bar, the layout file is read afresh on every call.
    return context.layout ? *context.layout : TaskbarLayout::read(context.theme.layoutFile());
}

// Which element an element or text field dialog was opened for.
constexpr char ElementProperty[] = "kyrElement";

} // namespace

std::unique_ptr<QDialog> makeTaskbarDialog(quint32 command, std::optional<TaskbarElement> held,
                                           const TaskbarDialogContext &context, QWidget *parent)
{
    const TaskbarLayout layout = currentLayout(context);
    // Checked before elementOf, so these two commands need no element and their dialog gets no
    // ElementProperty.
    if (command == TaskbarCommandStyleDialog || command == MenuPropertiesCommand)
        return std::make_unique<StyleDialog>(layout, parent);
    const std::optional<TaskbarElement> element = elementOf(command, held);
    if (!element)
        return nullptr;
    std::unique_ptr<QDialog> dialog;
    // Read before the dialog kind is chosen, so both kinds start from the same stored action.
    const ActionChoice action = readActionChoice(*element, context.files);
    // Anything that is not an image element gets the text field dialog; its clock flag is true
    // only for Clock, so every other element edits the caption.
    if (isImageElement(*element)) {
        ElementDialog::Setup setup;
        setup.element = *element;
        setup.rect = layout.rect(*element);
        setup.action = action;
        setup.pictureSize = pictureSize(*element, context.theme);
        setup.barHeight = context.barHeight;
        setup.screenWidth = context.files.screenWidth;
        setup.preview = context.preview;
        dialog = std::make_unique<ElementDialog>(setup, parent);
    } else {
        TextFieldDialog::Setup setup;
        setup.clock = *element == TaskbarElement::Clock;
        setup.layout = layout;
        setup.action = action;
        setup.barHeight = context.barHeight;
        setup.preview = context.preview;
        dialog = std::make_unique<TextFieldDialog>(setup, parent);
    }
    // Stored as an int; saveTaskbarDialog casts it back to pick the rectangle, field and action
    // files to write.
    dialog->setProperty(ElementProperty, int(*element));
    return dialog;
}

bool saveTaskbarDialog(const QDialog &dialog, const TaskbarDialogContext &context)
{
    const QString layoutFile = context.theme.layoutFile();
    TaskbarLayout layout = currentLayout(context);
    // A StyleDialog has no such property, so this yields 0, but that branch never uses the
    // element.
    const auto element = TaskbarElement(dialog.property(ElementProperty).toInt());
    bool ok = true;
    // A dialog of none of the three kinds returns false before any file is touched.
    if (const auto *style = qobject_cast<const StyleDialog *>(&dialog)) {
        const TaskbarLayout edited = style->layout();
        layout.menuText = edited.menuText;
        layout.menuSelection = edited.menuSelection;
        layout.menuSelectedText = edited.menuSelectedText;
        layout.menuBackground = edited.menuBackground;
        layout.menuFont = edited.menuFont;
    } else if (const auto *image = qobject_cast<const ElementDialog *>(&dialog)) {
        layout.rect(element) = image->rect();
        // An empty action leaves the action files as they are and keeps ok true.
        if (const auto action = image->action())
            ok = saveActionChoice(element, *action, context.files);
    } else if (const auto *text = qobject_cast<const TextFieldDialog *>(&dialog)) {
        const TaskbarLayout edited = text->layout();
        if (element == TaskbarElement::Clock) {
            layout.clock = edited.clock;
            layout.clockAlignment = edited.clockAlignment;
            layout.clockShowsDate = edited.clockShowsDate;
        } else {
            layout.caption = edited.caption;
        }
        // The text field dialog always stores its action.
        ok = saveActionChoice(element, text->action(), context.files);
    } else {
        return false;
    }
    // A failed action file is only logged: the layout is still written, and the result becomes
    // false.
    if (!ok)
        qCWarning(lcTaskbarDialogs) << "an action file could not be written";
    QString error;
    if (!layout.write(layoutFile, &error)) {
        qCWarning(lcTaskbarDialogs) << "layout not written:" << error;
        return false;
    }
    return ok;
}

bool runTaskbarDialog(quint32 command, std::optional<TaskbarElement> held,
                      const TaskbarDialogContext &context, QWidget *parent)
{
    const std::unique_ptr<QDialog> dialog = makeTaskbarDialog(command, held, context, parent);
    // An unknown command (null dialog) or a cancelled dialog returns false without writing
    // anything.
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return false;
    saveTaskbarDialog(*dialog, context);
    return true;
}

} // namespace kyr
