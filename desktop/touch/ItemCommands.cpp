// What the context menus do with the items of a page: align, clipboard, new items, remove, properties and
// undo. Every change is taken into the journal first and written through the page model.
#include "common/DisplayName.h"
#include "common/NameResolver.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/touch/ContextMenu.h"
#include "desktop/touch/DesktopTouch.h"
#include "filebrowser/FileBrowserClient.h"
#include "library/Language.h"
#include "library/LastError.h"
#include "library/icons/TargetIcons.h"
#include "platform/AskService.h"
#include "platform/PlatformPrograms.h"

#include <QFile>
#include <QFileInfo>

namespace kyr {

namespace {

// Indexes passed to languageText for the page-full and remove prompts.
constexpr int PageFullText = 1;
constexpr int PageFullCaption = 2;
constexpr int RemoveCaption = 3;
constexpr int RemoveText = 4;
const QString ProgramsFilter = QStringLiteral("*.exe");
const QString OpenTitle = QStringLiteral("Open");
const QString SettingsProgram = QStringLiteral("Settings.exe");
const QString MessageCaption = QStringLiteral("Desktop");

// A file whose name, with any case, lies in folder.
bool existsIgnoringCase(const QString &folder, const QString &name)
{
    // An empty name never matches, so the folder itself is never taken for the file.
    if (name.isEmpty())
        return false;
    const QString found = resolveCaseInsensitive(folder + u'/' + name);
    // An empty result counts as not found, and a match must be a regular file, so a folder with
    // that name does not count.
    return !found.isEmpty() && QFileInfo(found).isFile();
}

bool isPlainName(const QString &name)
{
    // Rejects the dot entries, separators of either kind and NUL, so the name cannot reach outside
    // the folder it is joined to.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace

void DesktopTouch::tell(const QString &text)
{
    askService().tell(m_desktop.window(), MessageCaption, text, AskIcon::Warning);
}

// The page's files as they are now become an undo step; an edit whose files cannot be read does not begin.
bool DesktopTouch::beginEdit()
{
    DesktopModel &model = m_desktop.model();
    // With no page folder there is nothing to record, so the edit is refused without a message.
    if (model.pageFolder().isEmpty())
        return false;
    QString error;
    // On success every caller below ends the edit with finishEdit or with m_journal.dropLast, so
    // each recorded step matches a real change.
    if (m_journal.record(model.pageFolder(), model.layoutPath(), &error))
        return true;
    tell(QStringLiteral("The page cannot be changed, nothing was changed.\n%1").arg(error));
    return false;
}

// After an edit: when a write failed, the page goes back to what its files held before it.
void DesktopTouch::finishEdit(bool written)
{
    if (!written) {
        QString error;
        // A failed write puts the page back as beginEdit recorded it and reloads the layout from
        // it; a failed undo with an empty error is not reported.
        if (m_journal.undo(m_desktop.model().pageFolder(), &error))
            reloadLayout();
        else if (!error.isEmpty())
            tell(error);
    }
    // Runs on success and on failure alike, so the composer and the screen show whatever the files
    // hold now.
    m_desktop.composer().revalidate();
    m_desktop.fullRefresh();
}

// The page's layout as its file holds it, after its files were put back.
void DesktopTouch::reloadLayout()
{
    DesktopModel &model = m_desktop.model();
    PageLayout layout;
    (void)readPageLayout(model.layoutPath(), layout);
    model.layout() = layout;
    m_desktop.composer().revalidate();
    m_desktop.fullRefresh();
}

void DesktopTouch::undo()
{
    DesktopModel &model = m_desktop.model();
    // The journal is asked about the current page's folder, so with nothing recorded for it the
    // call does nothing and says nothing.
    if (!m_journal.canUndo(model.pageFolder()))
        return;
    QString error;
    if (!m_journal.undo(model.pageFolder(), &error)) {
        tell(QStringLiteral("The last change cannot be undone.\n%1").arg(error));
        return;
    }
    reloadLayout();
}

void DesktopTouch::runCommand(int command)
{
    // Any command for which insertedCaption gives text is an insert command and is handled before
    // the switch.
    if (const QString caption = insertedCaption(command); !caption.isEmpty()) {
        insertItem(command);
        return;
    }
    switch (command) {
    case CommandMove:
        startMove(m_item);
        break;
    case CommandAlignLeft:
        align(AlignDirection::Left);
        break;
    case CommandAlignRight:
        align(AlignDirection::Right);
        break;
    case CommandAlignUp:
        align(AlignDirection::Up);
        break;
    case CommandAlignDown:
        align(AlignDirection::Down);
        break;
    case CommandCut:
    case CommandCopy:
        copyItem(m_item, command == CommandCut);
        break;
    case CommandPaste:
        paste();
        break;
    case CommandNewSmall:
    case CommandNewLarge:
        newIcon(command == CommandNewLarge);
        break;
    case CommandNewCustom:
        newCustom();
        break;
    case CommandRemove:
        removeItem(m_item);
        break;
    case CommandProperties:
        itemProperties(m_item);
        break;
    case CommandClone:
        // Clone applies only to slots, and the opener's result is ignored.
        if (isSlotItem(m_item) && m_desktop.targets())
            (void)m_desktop.targets()->opener().openSlot(m_item, SwitchMode::Clone);
        break;
    case CommandConfigurationList:
        if (m_desktop.targets())
            m_desktop.targets()->openPageProperties();
        break;
    case CommandConfigureCalendar:
    case CommandConfigureTasks:
        if (configurePanel)
            configurePanel(command == CommandConfigureCalendar ? Panel::Calendar : Panel::Tasks);
        else
            tell(QStringLiteral("Panel settings are not available yet."));
        break;
    case CommandShowAppointment:
    case CommandShowTask:
    case CommandCompleteTask:
    case CommandDeleteAppointment:
    case CommandDeleteTask:
        panelRowCommand(command);
        break;
    case CommandUnload:
        m_desktop.close();
        break;
    case CommandUndo:
        undo();
        break;
    default:
        // Commands not listed here are only logged.
        qCDebug(lcDesktop) << "context command" << command << "for item" << m_item << "is not handled here";
        break;
    }
}

// The row's item as it was when the pen touched it: a reload since then cannot make it another item.
void DesktopTouch::panelRowCommand(int command)
{
    // Only the two appointment commands address the calendar; the three task commands all address
    // the tasks panel.
    const bool calendar = command == CommandShowAppointment || command == CommandDeleteAppointment;
    // The command must match the panel the hold found, and a row holding the placeholder id has
    // nothing to act on.
    if (m_item != (calendar ? CalendarPanelItem : TasksPanelItem) || m_row.id == panels::PlaceholderId)
        return;
    const Panel panel = calendar ? Panel::Calendar : Panel::Tasks;
    PanelAction action = PanelAction::Display;
    if (command == CommandCompleteTask) {
        action = PanelAction::Complete;
    } else if (command == CommandDeleteAppointment || command == CommandDeleteTask) {
        action = PanelAction::Delete;
        // Only deletion asks first; any answer but Yes leaves the item alone.
        if (askService().ask(m_desktop.window(), MessageCaption, QStringLiteral("Delete this item?"),
                             AskButtons::YesNo, AskIcon::Warning) != Answer::Yes)
            return;
    }
    // A failed Display is silent; only a failed Complete or Delete is reported.
    if (!m_desktop.panelAction(panel, action, m_row.id) && action != PanelAction::Display)
        tell(QStringLiteral("The item could not be changed."));
}

AlignMetrics DesktopTouch::alignMetrics() const
{
    const RenderSettings &settings = m_desktop.composer().settings();
    // Alignment works within the desktop frame's size and the theme's two icon sizes.
    return {m_desktop.frame().width(), m_desktop.frame().height(), settings.smallIcon, settings.largeIcon};
}

void DesktopTouch::align(AlignDirection direction)
{
    if (!isSlotItem(m_item) || !beginEdit())
        return;
    DesktopModel &model = m_desktop.model();
    // The alignment gets each slot's layer, lock and whether it has a caption; an unreadable slot
    // yields nullopt.
    const auto facts = [&model](int slot) -> std::optional<AlignSlotFacts> {
        const std::optional<SlotRecord> record = model.readSlot(slot);
        if (!record)
            return std::nullopt;
        return AlignSlotFacts{record->layer, record->isLocked(), !record->caption.isEmpty()};
    };
    const std::vector<int> moved = alignSlots(model.slotTable(), m_item, direction, facts, alignMetrics());
    // When nothing moved there is nothing to save, so the recorded step is dropped and no empty
    // undo step is left.
    if (moved.empty()) {
        m_journal.dropLast();
        return;
    }
    finishEdit(model.saveLayout());
}

void DesktopTouch::copyItem(int slot, bool cut)
{
    DesktopModel &model = m_desktop.model();
    if (!isSlotItem(slot))
        return;
    const std::optional<SlotRecord> record = model.readSlot(slot);
    if (!record) {
        tell(
            QStringLiteral("The item's file cannot be read: %1").arg(slotFilePath(model.pageFolder(), slot)));
        return;
    }
    const SlotEdges edges = model.slotTable().edges(slot);
    // The clipboard keeps the place's size and kind, not its position: edges left 10, right 42,
    // top 5, bottom 37 store width 32 and height 32.
    SlotClipboard taken{slot,
                        cut,
                        model.page(),
                        edges.right - edges.left,
                        edges.bottom - edges.top,
                        model.slotTable().kind(slot),
                        *record};
    // A copy touches no file and records no undo step; the record is held by value, so later edits
    // of the slot do not change it.
    if (!cut) {
        m_clipboard = taken;
        return;
    }
    if (!beginEdit())
        return;
    QFile file(slotFilePath(model.pageFolder(), slot));
    // A missing file counts as removed. When the delete fails, the step is dropped and the table
    // is left alone, so the page stays unchanged.
    if (file.exists() && !file.remove()) {
        m_journal.dropLast();
        setLastError(file.errorString());
        showLastError(m_desktop.window());
        return;
    }
    // The clipboard is replaced only after the file is gone, so a failed cut keeps the earlier
    // clipboard.
    m_clipboard = taken;
    model.slotTable().free(slot);
    finishEdit(model.saveLayout());
}

// The lowest free slot; when the page is full the user is told and nothing is created.
std::optional<int> DesktopTouch::takeFreeSlot()
{
    const std::optional<int> slot = m_desktop.model().findFreeSlot();
    if (!slot)
        askService().tell(m_desktop.window(), languageText(PageFullCaption), languageText(PageFullText),
                          AskIcon::Warning);
    return slot;
}

void DesktopTouch::paste()
{
    if (m_clipboard.isEmpty())
        return;
    const std::optional<int> slot = takeFreeSlot();
    if (!slot || !beginEdit())
        return;
    DesktopModel &model = m_desktop.model();
    SlotRecord record = m_clipboard.record;
    // The pasted item takes the layer of the overlay under the pen, not its old layer, and its
    // reserved field is cleared.
    record.layer = m_newItemLayer;
    record.reserved = 0;
    // The edges are built as top, left, right, bottom with the pen as the top-left corner: pen
    // (100, 40) with a 32 by 48 clipboard gives left 100, top 40, right 132, bottom 88.
    const SlotEdges edges{m_lastPen.y(), m_lastPen.x(), m_lastPen.x() + m_clipboard.width,
                          m_lastPen.y() + m_clipboard.height};
    model.slotTable().set(*slot, edges, m_clipboard.kind);
    // Both the slot write and the re-numbering pass must succeed; only then is the clipboard
    // emptied, so a cut or copy can be pasted once, and a failed paste can be tried again.
    const bool written = model.writeSlot(*slot, record, record.isLocked()) && model.renumberSlots();
    if (written)
        m_clipboard = SlotClipboard{};
    finishEdit(written);
}

// Kind 3 when the theme has a picture for the target (the page's folder first, then its Images), or a
// folder picture for a folder; else a small or large icon.
int DesktopTouch::chooseIconKind(const SlotRecord &record, bool large) const
{
    const RenderSettings &settings = m_desktop.composer().settings();
    const QString images = settings.themeFolder + QStringLiteral("/Images");
    // A programs target is named after the programs folder, any other target after itself.
    const QString name = displayName(isProgramsTarget(record.target) ? programsFolder() : record.target);
    // The name becomes a picture file name only if it is plain, so it cannot point outside the
    // page folder or the Images folder.
    if (isPlainName(name)) {
        const QString file = name + settings.extension;
        if (existsIgnoringCase(m_desktop.model().pageFolder(), file) || existsIgnoringCase(images, file))
            return SlotKindCustomImage;
    }
    const int targetKind = computeTargetAttribute(record.target, false);
    // Any target whose attribute is not AttributeFile uses the theme's FolderIcon picture when the
    // theme has one.
    if (targetKind != SlotRecord::AttributeFile &&
        existsIgnoringCase(images, QStringLiteral("FolderIcon") + settings.extension))
        return SlotKindCustomImage;
    return large ? SlotKindLargeIcon : SlotKindSmallIcon;
}

void DesktopTouch::newIcon(bool large)
{
    // This check only warns a full page before the browser opens; after the choice the slot is
    // looked up again, and that second lookup shows no message.
    if (!takeFreeSlot())
        return;
    // path starts at the programs folder and receives the chosen file.
    QString path = programsFolder();
    const bool chosen = chooseProgram
                            ? chooseProgram(path)
                            : chooseWithFileBrowser(m_desktop.window(), path, ProgramsFilter, OpenTitle);
    if (!chosen)
        return;
    const std::optional<int> slot = m_desktop.model().findFreeSlot();
    if (!slot || !beginEdit())
        return;
    DesktopModel &model = m_desktop.model();
    SlotRecord record;
    record.color = ColorTriple{0, 0, 0};
    record.target = path;
    record.layer = m_newItemLayer;
    const RenderSettings &settings = m_desktop.composer().settings();
    const int size = large ? settings.largeIcon : settings.smallIcon;
    // A square of the theme's icon size at the pen: a large icon of 48 at pen (20, 30) spans 20 to
    // 68 across and 30 to 78 down.
    model.slotTable().set(*slot, {m_lastPen.y(), m_lastPen.x(), m_lastPen.x() + size, m_lastPen.y() + size},
                          chooseIconKind(record, large));
    finishEdit(model.writeSlot(*slot, record) && model.renumberSlots());
}

void DesktopTouch::newCustom()
{
    if (!openProperties) {
        tell(QStringLiteral("Item properties are not available yet, so a custom item cannot be made."));
        return;
    }
    const std::optional<int> slot = takeFreeSlot();
    if (!slot || !beginEdit())
        return;
    DesktopModel &model = m_desktop.model();
    const RenderSettings &settings = m_desktop.composer().settings();
    // The place is set in the table and m_item points at it before the dialog opens, so the dialog
    // works on this new slot.
    model.slotTable().set(*slot,
                          {m_lastPen.y(), m_lastPen.x(), m_lastPen.x() + settings.largeIcon,
                           m_lastPen.y() + settings.largeIcon},
                          SlotKindNone);
    m_item = *slot;
    if (openProperties(*slot)) {
        // No slot file is written here; the re-numbering result decides whether the edit is kept.
        finishEdit(model.renumberSlots());
        return;
    }
    // On cancel the place is freed and the step dropped, so no undo step remains; nothing was
    // saved, so a refresh is enough.
    model.slotTable().free(*slot);
    m_journal.dropLast();
    m_desktop.fullRefresh();
}

void DesktopTouch::insertItem(int command)
{
    const std::optional<int> slot = takeFreeSlot();
    if (!slot || !beginEdit())
        return;
    DesktopModel &model = m_desktop.model();
    SlotRecord record;
    record.caption = insertedCaption(command);
    record.color = ColorTriple{};
    record.layer = m_newItemLayer;
    // The item grows to its text when it is drawn.
    model.slotTable().set(*slot, {m_lastPen.y(), m_lastPen.x(), m_lastPen.x() + 1, m_lastPen.y() + 1},
                          SlotKindText);
    finishEdit(model.writeSlot(*slot, record) && model.renumberSlots());
}

void DesktopTouch::removeItem(int item)
{
    // The flag is cleared first, so it is reset even when the removal is refused or cancelled.
    m_holdHappened = false;
    DesktopModel &model = m_desktop.model();
    if (item != MenuButtonItem && !isSlotItem(item))
        return;
    if (askService().ask(m_desktop.window(), languageText(RemoveCaption), languageText(RemoveText),
                         AskButtons::YesNo, AskIcon::Warning) != Answer::Yes)
        return;
    if (!beginEdit())
        return;
    if (item == MenuButtonItem) {
        // hitTest tests the Menu button only when its edges are not null.
        model.layout().menuButton = SlotEdges{};
    } else {
        QFile file(slotFilePath(model.pageFolder(), item));
        if (file.exists() && !file.remove()) {
            m_journal.dropLast();
            setLastError(file.errorString());
            showLastError(m_desktop.window());
            return;
        }
        model.slotTable().free(item);
    }
    // Both paths end with the re-numbering pass, whose result decides whether the edit stands.
    finishEdit(model.renumberSlots());
}

void DesktopTouch::itemProperties(int item)
{
    // With no item under the pen, Properties opens the settings program in the data root.
    if (item == NoItem) {
        if (m_desktop.targets())
            (void)m_desktop.targets()->opener().openPath(m_desktop.dataRoot() + SettingsProgram);
        return;
    }
    // Any move in progress is left before the dialog opens.
    m_mode = Idle;
    if (openProperties) {
        if (openProperties(item))
            m_desktop.fullRefresh();
        return;
    }
    tell(QStringLiteral("Item properties are not available yet."));
}

// A tap whose target did not start: its properties let the user mend the target.
bool DesktopTouch::propertiesAfterFailedOpen(int slot)
{
    // When the shell stays locked the caller's failed open stands and nothing else is shown.
    if (!unlocked(QStringLiteral("edit an item")))
        return false;
    if (openProperties)
        return openProperties(slot);
    const std::optional<SlotRecord> record = m_desktop.model().readSlot(slot);
    // Without an editor the user sees only the target that failed, or an empty name when the
    // slot's record cannot be read.
    tell(QStringLiteral("\"%1\" could not be opened.").arg(record ? record->target : QString()));
    return false;
}

} // namespace kyr
