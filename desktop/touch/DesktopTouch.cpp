/*
 * Turns pen (mouse) and key input on the desktop window into taps, holds, swipes and item moves,
 * and wires the property and list editors into the desktop. An event filter sends presses, moves,
 * releases and keys to penDown, penMove, penUp and keyDown. A single-shot timer started at
 * pen-down fires hold, which opens the context menu and runs the chosen command. m_mode carries a
 * move through its states: startMove sets Moving, a press on the frame sets Dragging, arrow keys
 * set Nudged, and drop or endMove return to Idle, while Cancelled absorbs the pen-up after a
 * cancelled move. While an item moves, DrawState hides it and the window's MoveWindow carries its
 * picture. drop writes the new edges into the layout and saves them between beginEdit and
 * finishEdit.
 */
#include "desktop/touch/DesktopTouch.h"

#include "common/protocol/ProgramNames.h"
#include "desktop/editors/ConfigurationList.h"
#include "desktop/editors/ListTexts.h"
#include "desktop/editors/MenuButtonDialog.h"
#include "desktop/editors/MenuStyleDialog.h"
#include "desktop/editors/PageFontDialog.h"
#include "desktop/editors/PanelDialog.h"
#include "desktop/editors/PreviewFrame.h"
#include "desktop/editors/SlotEditorEntry.h"
#include "desktop/editors/SlotListEntry.h"

#include "desktop/model/LayerRules.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/touch/ContextMenu.h"
#include "desktop/touch/TodayBar.h"
#include "library/Language.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "platform/Launcher.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace kyr {

namespace {

// The outline drawn around icon drag pictures.
const QColor FrameColor(0, 0, 0);

// SlotEdges right and bottom are exclusive, while a QRect built from two points includes both,
// hence the -1. For example, left 10 and right 42 give a QRect spanning columns 10 to 41, 32
// pixels wide.
QRect rectOf(const SlotEdges &edges)
{
    return QRect(QPoint(edges.left, edges.top), QPoint(edges.right - 1, edges.bottom - 1));
}

// Any panel other than Calendar resolves to the tasks layout.
PanelLayout &panelLayout(PageLayout &layout, Panel panel)
{
    return panel == Panel::Calendar ? layout.calendar : layout.tasks;
}

} // namespace

// Without a window no filter is installed, and then no pen or key event ever reaches this object.
DesktopTouch::DesktopTouch(Desktop &desktop) : m_desktop(desktop), m_swipe(desktop)
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(HoldMilliseconds);
    connect(&m_holdTimer, &QTimer::timeout, this, &DesktopTouch::hold);
    if (DesktopWindow *window = m_desktop.window())
        window->installEventFilter(this);
}

// Qt drops an event filter whose object goes away; the window may be gone first.
DesktopTouch::~DesktopTouch() = default;

// Every mouse event on the window is swallowed, including presses of other buttons, so the window
// itself never handles the pen. Key events return keyDown's answer, so unhandled keys still reach
// the window. A double click counts as a second press.
bool DesktopTouch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_desktop.window())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            penDown(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        penMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (auto *mouse = static_cast<QMouseEvent *>(event); mouse->button() == Qt::LeftButton)
            penUp(mouse->position().toPoint());
        return true;
    case QEvent::KeyPress:
        return keyDown(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

// Pen down: a fresh tap or hold begins, or the moving frame is taken up.
void DesktopTouch::penDown(QPoint point)
{
    DesktopWindow *window = m_desktop.window();
    // During a move a press either grabs the frame or, in Moving only, cancels. A press beside the
    // frame in Nudged does nothing here, and the following pen-up drops the nudged item.
    if (m_mode == Moving || m_mode == Nudged) {
        if (window->moveWindow()->geometry().contains(point)) {
            window->setComposingHeld(true);
            // The grip offset keeps the frame from jumping its top-left corner to the pen.
            m_dragOffset = point - window->moveWindow()->pos();
            m_mode = Dragging;
        } else if (m_mode == Moving) {
            // Touching the desktop beside the frame puts the item back where it was.
            endMove();
            // Cancelled makes the coming pen-up a no-op instead of a tap, and penUp then returns
            // to Idle.
            m_mode = Cancelled;
        }
        return;
    }
    // Dragging and Cancelled ignore further presses until pen-up.
    if (m_mode != Idle)
        return;
    m_holdHappened = false;
    m_lastPen = point;
    m_item = NoItem;
    m_holdTimer.start();
    m_swipe.penDown(point);
    // Panel title and scroll arrows are checked before the item hit test, so they take priority
    // over an item lying under them.
    for (Panel panel : {Panel::Calendar, Panel::Tasks}) {
        if (panelPenDown(panel, point)) {
            // Scrolling is the whole effect: no hold or swipe follows from the arrows.
            m_holdTimer.stop();
            m_swipe.cancel();
            return;
        }
    }
    findItem(point);
    showPressedFrame();
}

// The scroll arrows of a panel shown on this layer.
bool DesktopTouch::panelPenDown(Panel panel, QPoint point)
{
    // Only a shown panel with rows is considered. The Title opens the category menu, and the
    // scroll arrows scroll. Any other part returns false, so findItem handles the press. A press
    // on an arrow counts as handled even when nothing scrolled at the end of the list. The
    // invalidated area is one pixel larger all round so that the panel's frame is redrawn too.
    panels::PanelState *state = m_desktop.panelState(panel);
    const PanelLayout &layout = panelLayout(m_desktop.model().layout(), panel);
    if (!state || !state->hasRows() || layout.rows <= 0 ||
        !isPanelVisible(layout.layer, m_desktop.model().layer()))
        return false;
    const panels::PanelHit hit = state->hitTest(point);
    if (hit.part == panels::PanelHit::Part::Title) {
        m_holdTimer.stop();
        chooseCategory(panel, *state);
        return true;
    }
    bool scrolled = false;
    if (hit.part == panels::PanelHit::Part::ScrollDown)
        scrolled = state->scrollDown(layout.rows);
    else if (hit.part == panels::PanelHit::Part::ScrollUp)
        scrolled = state->scrollUp();
    else
        return false;
    if (scrolled)
        m_desktop.invalidate(state->geometry().area.adjusted(-1, -1, 1, 1));
    return true;
}

// The category menu of a panel's title, shown below the title: the chosen category becomes the panel's
// filter. A store without categories offers no menu.
void DesktopTouch::chooseCategory(Panel panel, const panels::PanelState &state)
{
    // A store that returns no categories gets no menu.
    const std::optional<QStringList> categories = m_desktop.panelCategories(panel);
    if (!categories)
        return;
    const std::vector<panels::CategoryEntry> entries =
        panels::categoryMenu(languageText(panels::AllCategoriesText), *categories);
    DesktopWindow *window = m_desktop.window();
    QMenu menu(window);
    menu.setObjectName(QStringLiteral("Category Menu"));
    for (const panels::CategoryEntry &entry : entries) {
        QString label = entry.text;
        // '&' is doubled so Qt shows it literally instead of taking it as a mnemonic marker.
        menu.addAction(label.replace(u'&', QStringLiteral("&&")))->setData(entry.command);
    }
    m_menu = &menu;
    const panels::PanelGeometry &geometry = state.geometry();
    // The menu opens at the panel's left edge just below the title. Cancelling gives command 0,
    // which is looked up through the same entries.
    const QAction *chosen =
        menu.exec(window->mapToGlobal(QPoint(geometry.area.left(), geometry.title.bottom() + 1)));
    const int command = chosen ? chosen->data().toInt() : 0;
    if (const std::optional<QString> category = panels::categoryForCommand(entries, command))
        (void)m_desktop.setPanelCategory(panel, *category);
}

HitSource DesktopTouch::hitSource()
{
    // The callbacks capture the model and this by reference, so the source is only fit for
    // immediate use, as in findItem.
    DesktopModel &model = m_desktop.model();
    HitSource source;
    source.table = &model.slotTable();
    source.readSlot = [&model](int slot) { return model.readSlot(slot); };
    source.layer = [&model] { return model.layer(); };
    source.showLayer = [&model](int layer) { (void)model.setLayer(layer); };
    source.page = model.page();
    // Builds one row finder per panel, with the same visibility checks as panelPenDown. Only the
    // Row part of a panel counts as a hit.
    const auto rowOf = [this](Panel panel) {
        return [this, panel](QPoint point) -> std::optional<PanelRowHit> {
            panels::PanelState *state = m_desktop.panelState(panel);
            const PanelLayout &layout = panelLayout(m_desktop.model().layout(), panel);
            if (!state || !state->hasRows() || layout.rows <= 0 ||
                !isPanelVisible(layout.layer, m_desktop.model().layer()))
                return std::nullopt;
            const panels::PanelHit hit = state->hitTest(point);
            if (hit.part != panels::PanelHit::Part::Row)
                return std::nullopt;
            return PanelRowHit{hit.index, hit.id, state->showsPlaceholder()};
        };
    };
    source.calendarRow = rowOf(Panel::Calendar);
    source.tasksRow = rowOf(Panel::Tasks);
    source.menuButton = model.layout().menuButton;
    return source;
}

void DesktopTouch::findItem(QPoint point)
{
    // Stores what the hit test found; hold, tap and the menus read these members later.
    const HitResult result = hitTest(point, hitSource());
    m_item = result.item;
    m_kind = result.kind;
    m_newItemLayer = result.newItemLayer;
    m_row = result.row;
}

// An icon under the pen shows a frame around itself while the pen is down.
void DesktopTouch::showPressedFrame()
{
    // Only large and small icons get the pressed frame. m_pressedFrame lets endMove hide the frame
    // even though the mode stays Idle.
    const SlotTable &table = m_desktop.model().slotTable();
    if (!isSlotItem(m_item))
        return;
    const int kind = table.kind(m_item);
    if (kind != SlotKindLargeIcon && kind != SlotKindSmallIcon)
        return;
    const std::optional<QRect> frame = moveFrame(m_item);
    if (!frame)
        return;
    MoveWindow *window = m_desktop.window()->moveWindow();
    // An empty picture makes the move window show the frame alone.
    window->setDragPicture({});
    window->setFramed(true);
    window->setGeometry(*frame);
    window->show();
    window->raise();
    m_pressedFrame = true;
}

// Both the timer and holdAt lead here. A refused PIN hides the pressed frame, and m_holdHappened
// stays true so the pen-up does not tap.
void DesktopTouch::hold()
{
    m_holdTimer.stop();
    m_holdHappened = true;
    m_swipe.cancel();
    // The PIN opens this one menu and what is chosen from it; the pen-up after it opens nothing.
    if (!unlocked(QStringLiteral("change the desktop"))) {
        endMove();
        return;
    }
    ContextMenuState state;
    // Paste is offered only for the kinds whose popup contains Paste: a locked slot opens the
    // Desktop popup.
    const bool onDesktop = m_kind == ContextDesktop || m_kind == ContextOverlay || m_kind == ContextLocked;
    state.pasteEnabled = onDesktop && !m_clipboard.isEmpty();
    state.undoEnabled = m_journal.canUndo(m_desktop.model().pageFolder());
    DesktopWindow *window = m_desktop.window();
    QMenu *menu = buildContextMenu(popupForContext(m_kind), state, window);
    menu->setObjectName(QStringLiteral("Context Menu"));
    m_menu = menu;
    const QAction *chosen = menu->exec(window->mapToGlobal(m_lastPen));
    const int command = chosen ? chosen->data().toInt() : 0;
    // The menu is deleted and the pressed frame cleared before the command runs, so a command such
    // as Move starts from a clean state.
    delete menu;
    endMove();
    // After a hold on the desktop itself the pen-up may tap (it finds nothing to open there).
    if (m_kind == ContextDesktop || m_kind == ContextOverlay)
        m_holdHappened = false;
    if (command != 0)
        runCommand(command);
}

void DesktopTouch::penMove(QPoint point)
{
    // Swipes are only tracked while Idle and before any hold has fired.
    if (m_mode == Idle && !m_holdHappened && m_swipe.penMove(point)) {
        // A swipe: the hold and the pressed frame are off.
        endMove();
        return;
    }
    if (m_mode != Dragging)
        return;
    // Only Dragging follows the pen, keeping the grip taken at pen-down.
    placeFrame(point - m_dragOffset);
}

void DesktopTouch::penUp(QPoint point)
{
    switch (m_mode) {
    case Idle:
        // A tap uses the press point m_lastPen, not the release point. std::exchange clears the
        // hold flag whichever branch runs. In Moving the pen-up falls to default and the move
        // stays open, so the frame can be grabbed next.
        m_holdTimer.stop();
        if (m_swipe.penUp(point)) {
            m_item = NoItem;
            m_holdHappened = false;
        } else if (!std::exchange(m_holdHappened, false))
            tap(m_lastPen);
        else
            endMove();
        break;
    case Dragging:
    case Nudged:
        m_holdHappened = false;
        drop();
        break;
    case Cancelled:
        m_mode = Idle;
        m_holdHappened = false;
        break;
    default:
        m_holdHappened = false;
        break;
    }
}

bool DesktopTouch::keyDown(QKeyEvent *event)
{
    // During a move the arrow keys nudge by one pixel, Enter drops and Escape cancels. Other keys
    // return false so the window still gets them.
    if (m_mode == Moving || m_mode == Nudged) {
        switch (event->key()) {
        case Qt::Key_Up:
            nudge(0, -1);
            return true;
        case Qt::Key_Down:
            nudge(0, 1);
            return true;
        case Qt::Key_Left:
            nudge(-1, 0);
            return true;
        case Qt::Key_Right:
            nudge(1, 0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            drop();
            return true;
        case Qt::Key_Escape:
            endMove();
            return true;
        default:
            return false;
        }
    }
    // Undo is consumed even when the PIN is refused, so the window never sees it.
    if (m_mode == Idle && event->matches(QKeySequence::Undo)) {
        if (unlocked(QStringLiteral("undo a change")))
            undo();
        return true;
    }
    return false;
}

void DesktopTouch::tap(QPoint point)
{
    // The item is taken and reset, so a second tap cannot act on it again.
    endMove();
    const int item = std::exchange(m_item, NoItem);
    if (item == CalendarPanelItem || item == TasksPanelItem) {
        tapPanel(item == CalendarPanelItem ? Panel::Calendar : Panel::Tasks, point);
        return;
    }
    if (item == MenuButtonItem) {
        const PageLayout &layout = m_desktop.model().layout();
        // The Menu button opens only when the tap lies strictly inside it; the hit test may have
        // matched at its border.
        if (isStrictlyInside(point, layout.menuButton) && m_desktop.menu())
            m_desktop.menu()->showFromMenuButton(rectOf(layout.menuButton), layout.menuAlignedRight,
                                                 layout.menuOpensAbove);
        return;
    }
    // Overlays never open on a tap. When opening fails, the item's properties are offered instead.
    if (!isSlotItem(item) || m_desktop.model().slotTable().kind(item) == SlotKindOverlay ||
        !m_desktop.targets())
        return;
    if (!m_desktop.targets()->opener().openSlot(item))
        propertiesAfterFailedOpen(item);
}

// A tap on a row: a task's check box completes it, anything else shows the item.
void DesktopTouch::tapPanel(Panel panel, QPoint point)
{
    const panels::PanelState *state = m_desktop.panelState(panel);
    const PanelLayout &layout = panelLayout(m_desktop.model().layout(), panel);
    if (!state || !isPanelVisible(layout.layer, m_desktop.model().layer()))
        return;
    const panels::PanelHit hit = state->hitTest(point);
    // Placeholder rows ("nothing to show") do nothing. Only the tasks panel completes items from
    // its check box.
    if (hit.part != panels::PanelHit::Part::Row || hit.id == panels::PlaceholderId)
        return;
    const bool completes = panel == Panel::Tasks && hit.completes;
    (void)m_desktop.panelAction(panel, completes ? PanelAction::Complete : PanelAction::Display, hit.id);
}

// Runs a hold at a given point without the timer and without the pressed frame, and only while
// Idle.
void DesktopTouch::holdAt(QPoint point)
{
    if (m_mode != Idle)
        return;
    m_lastPen = point;
    m_holdTimer.stop();
    findItem(point);
    hold();
}

bool DesktopTouch::unlocked(const QString &action)
{
    // A new LockGate is built for each check, on the desktop's data root.
    return LockGate(m_desktop.dataRoot()).unlockFor(m_desktop.window(), action);
}

bool DesktopTouch::isSlotItem(int item) const
{
    return m_desktop.model().slotTable().isUsed(item);
}

// Refuses while a move is running. menuButtonToo lets move, properties and remove act on the Menu
// button, while copy and cut pass false.
bool DesktopTouch::setCurrentSlot(int slot, bool menuButtonToo)
{
    if (m_mode != Idle)
        return false;
    if (isSlotItem(slot) || (menuButtonToo && slot == MenuButtonItem)) {
        m_item = slot;
        return true;
    }
    return false;
}

void DesktopTouch::move(int slot)
{
    if (setCurrentSlot(slot, true) && unlocked(QStringLiteral("move an item")))
        startMove(slot);
}

void DesktopTouch::properties(int slot)
{
    if (setCurrentSlot(slot, true) && unlocked(QStringLiteral("edit an item")))
        itemProperties(slot);
}

void DesktopTouch::remove(int slot)
{
    if (setCurrentSlot(slot, true) && unlocked(QStringLiteral("remove an item")))
        removeItem(slot);
}

// Copying changes nothing on the page, so it asks no PIN.
void DesktopTouch::copy(int slot)
{
    if (setCurrentSlot(slot, false))
        copyItem(slot, false);
}

void DesktopTouch::cut(int slot)
{
    if (setCurrentSlot(slot, false) && unlocked(QStringLiteral("cut an item")))
        copyItem(slot, true);
}

// The frame around an item, one pixel outside it, in desktop pixels.
std::optional<QRect> DesktopTouch::moveFrame(int item) const
{
    // A Menu button that is null has no frame, so it cannot be moved.
    const PageLayout &layout = m_desktop.model().layout();
    if (item == MenuButtonItem)
        return layout.menuButton.isNull() ? std::nullopt
                                          : std::optional(rectOf(layout.menuButton).adjusted(-1, -1, 1, 1));
    if (item == CalendarPanelItem || item == TasksPanelItem) {
        const Panel panel = item == CalendarPanelItem ? Panel::Calendar : Panel::Tasks;
        const panels::PanelState *state = m_desktop.panelState(panel);
        if (!state || state->geometry().area.isEmpty())
            return std::nullopt;
        const QRect area = state->geometry().area;
        // Starts one pixel above and left of the panel's area.
        return QRect(area.left() - 1, area.top() - 1, area.width() + 1, area.height() + 1);
    }
    if (!isSlotItem(item))
        return std::nullopt;
    const SlotEdges edges = layout.slotTable.edges(item);
    const RenderSettings &settings = m_desktop.composer().settings();
    switch (layout.slotTable.kind(item)) {
    case SlotKindSmallIcon:
        // Icons are framed by the rendered icon size, not by their edges. For example, smallIcon
        // 16 gives an 18x18 frame starting at (left-1, top-1).
        return QRect(edges.left - 1, edges.top - 1, settings.smallIcon + 2, settings.smallIcon + 2);
    case SlotKindLargeIcon:
        return QRect(edges.left - 1, edges.top - 1, settings.largeIcon + 2, settings.largeIcon + 2);
    default:
        return QRect(edges.left - 1, edges.top - 1, edges.right - edges.left + 2,
                     edges.bottom - edges.top + 2);
    }
}

// The picture that travels with a slot: the icon or custom image as it is drawn now, taken before the slot
// is hidden; its own copy, so nothing drawn later replaces it.
QImage DesktopTouch::dragPicture(int item, const QRect &frame) const
{
    // The picture is copied from the current desktop image, so startMove must take it before it
    // hides the item and redraws. Panels and the Menu button get an empty picture and move as a
    // bare frame.
    if (!isSlotItem(item))
        return {};
    const int kind = m_desktop.model().slotTable().kind(item);
    if (kind != SlotKindLargeIcon && kind != SlotKindSmallIcon && kind != SlotKindCustomImage)
        return {};
    QImage picture = m_desktop.frame().copy(frame);
    if (kind != SlotKindCustomImage) {
        QPainter painter(&picture);
        painter.setPen(FrameColor);
        // Outlines the picture's outermost pixels, where the frame lies. Custom images keep their
        // own border.
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    return picture;
}

void DesktopTouch::startMove(int item)
{
    // Clears any pressed frame or earlier move first.
    endMove();
    const std::optional<QRect> frame = moveFrame(item);
    if (!frame)
        return;
    DesktopWindow *window = m_desktop.window();
    MoveWindow *moving = window->moveWindow();
    m_item = item;
    moving->setDragPicture(dragPicture(item, *frame));
    moving->setFramed(true);
    DrawState &state = m_desktop.drawState();
    state.hiddenItem = item;
    // The flag tells drawing that the hidden item is an overlay; dropSlot moves its covered slots
    // along with it.
    state.movingOverlay = isSlotItem(item) && m_desktop.model().slotTable().kind(item) == SlotKindOverlay;
    m_mode = Moving;
    // drop compares against this rectangle to decide whether anything moved.
    m_pickedUp = *frame;
    m_desktop.setMoving(true);
    m_desktop.fullRefresh();
    moving->setGeometry(*frame);
    moving->show();
    moving->raise();
    // Focus makes the arrow, Enter and Escape keys reach keyDown through the filter.
    window->setFocus();
}

void DesktopTouch::nudge(int dx, int dy)
{
    m_mode = Nudged;
    // The window keeps composing held while the frame moves by key, as it does while dragging.
    m_desktop.window()->setComposingHeld(true);
    placeFrame(m_desktop.window()->moveWindow()->pos() + QPoint(dx, dy));
}

// The frame stays on the desktop: against an edge it stops, and the pen's grip on it is taken again there.
void DesktopTouch::placeFrame(QPoint topLeft)
{
    MoveWindow *moving = m_desktop.window()->moveWindow();
    const QSize desktop = m_desktop.frame().size();
    const QSize size = moving->size();
    QPoint placed = topLeft;
    // An x or y of -1 is allowed, which puts an item's outer frame pixel just off-screen. Anything
    // further out snaps to 0.
    if (placed.x() < -1)
        placed.setX(0);
    else if (placed.x() + size.width() > desktop.width())
        placed.setX(desktop.width() - size.width());
    if (placed.y() < -1)
        placed.setY(0);
    else if (placed.y() + size.height() > desktop.height())
        placed.setY(desktop.height() - size.height());
    // The clamped distance is added to the grip so the frame follows as soon as the pen turns
    // back. For example, on a desktop 240 wide an 18-wide frame asked for at x 230 is placed at
    // 222. The offset grows by 8, so a pen moving one pixel left moves the frame one pixel left at
    // once.
    if (placed != topLeft)
        m_dragOffset += topLeft - placed;
    moving->move(placed);
}

void DesktopTouch::drop()
{
    const int item = m_item;
    const QRect frame = m_desktop.window()->moveWindow()->geometry();
    const bool moved = frame.topLeft() != m_pickedUp.topLeft();
    // An unmoved frame, or an edit that beginEdit refuses, cancels the move without saving.
    if (!moved || !beginEdit()) {
        endMove();
        return;
    }
    // Strips the one-pixel frame to get the item's own rectangle.
    const QRect target = frame.adjusted(1, 1, -1, -1);
    PageLayout &layout = m_desktop.model().layout();
    if (item == MenuButtonItem) {
        // Writes the fields in SlotEdges order (top, left, right, bottom), with right and bottom
        // exclusive.
        layout.menuButton = SlotEdges{target.top(), target.left(), target.right() + 1, target.bottom() + 1};
    } else if (item == CalendarPanelItem || item == TasksPanelItem) {
        PanelLayout &panel = panelLayout(layout, item == CalendarPanelItem ? Panel::Calendar : Panel::Tasks);
        // A panel's size comes from its rows, so only its position is taken.
        panel.top = target.top();
        panel.left = target.left();
    } else {
        dropSlot(item, target);
    }
    endMove();
    // The move window is hidden before the save result is passed to finishEdit.
    finishEdit(m_desktop.model().saveLayout());
}

void DesktopTouch::dropSlot(int slot, const QRect &target)
{
    SlotTable &table = m_desktop.model().slotTable();
    const SlotEdges old = table.edges(slot);
    const int dx = target.left() - old.left;
    const int dy = target.top() - old.top;
    // The overlay's layer defaults to 0 when its record cannot be read. Only slots numbered after
    // the overlay are checked, against its old area. For example, moving the overlay from (10,10)
    // to (30,15) gives dx 20 and dy 5, so a slot at left 12, top 20 goes to 32, 25.
    if (table.kind(slot) == SlotKindOverlay) {
        // The unlocked slots of the overlay's layer that lie on it travel with it.
        const std::optional<SlotRecord> overlay = m_desktop.model().readSlot(slot);
        const int layer = overlay ? overlay->layer : 0;
        const QRect area = rectOf(old);
        for (int other = slot + 1; other <= SlotTable::LastSlot; ++other) {
            if (!table.isUsed(other) || !rectOf(table.edges(other)).intersects(area))
                continue;
            const std::optional<SlotRecord> record = m_desktop.model().readSlot(other);
            if (!record || record->layer != layer || record->isLocked())
                continue;
            const SlotEdges e = table.edges(other);
            table.setEdges(other, {e.top + dy, e.left + dx, e.right + dx, e.bottom + dy});
        }
    }
    // The dropped slot itself is written last, after its old edges were used for the overlap test.
    table.setEdges(slot, {target.top(), target.left(), target.right() + 1, target.bottom() + 1});
}

void DesktopTouch::endMove()
{
    // The hold timer stops on every call, even when nothing is shown.
    m_holdTimer.stop();
    DesktopWindow *window = m_desktop.window();
    if (!window)
        return;
    // Cancelled is left as it is so the next pen-up still finds it.
    const bool wasMoving = m_mode != Idle && m_mode != Cancelled;
    if (wasMoving)
        m_mode = Idle;
    // With only the pressed frame up, the frame is hidden but no redraw is needed.
    if (!wasMoving && !m_pressedFrame)
        return;
    m_pressedFrame = false;
    window->moveWindow()->hide();
    window->moveWindow()->setDragPicture({});
    window->setComposingHeld(false);
    if (!wasMoving)
        return;
    // A fresh DrawState unhides the item before the full redraw.
    m_desktop.drawState() = DrawState{};
    m_desktop.fullRefresh();
    m_desktop.setMoving(false);
}

namespace {

// The panel dialog over owner; on OK the panel is laid out afresh and the desktop redrawn.
void configurePanelOf(Desktop &desktop, Panel panel, QWidget *owner)
{
    const auto mode =
        panel == Panel::Calendar ? paneldialog::PanelMode::Calendar : paneldialog::PanelMode::Tasks;
    if (!configurePanel(owner, desktop.model(), mode))
        return;
    // Clearing the geometry makes the next draw lay the panel out from the new settings.
    if (panels::PanelState *state = desktop.panelState(panel))
        state->setGeometry({});
    desktop.fullRefresh();
}

// After a list wrote slot or layout files: the composer checks what it keeps against them and the page is
// drawn again.
void redrawAfterList(Desktop &desktop)
{
    desktop.composer().revalidate();
    desktop.fullRefresh();
}

// Where an item of the slots list lies on the desktop window: a slot, the Menu button (99) or a panel
// (106, 108) as last drawn; nothing for an item that is not there.
std::optional<QRect> listItemArea(Desktop &desktop, int code)
{
    // The Menu button and the panels are reported by their codes; a panel counts only once it has
    // been laid out.
    const PageLayout &layout = desktop.model().layout();
    if (code == MenuButtonItem)
        return layout.menuButton.isNull() ? std::nullopt : std::optional(rectOf(layout.menuButton));
    if (code == CalendarPanelItem || code == TasksPanelItem) {
        const panels::PanelState *state =
            desktop.panelState(code == CalendarPanelItem ? Panel::Calendar : Panel::Tasks);
        if (!state || !state->geometry().laidOut)
            return std::nullopt;
        return state->geometry().area;
    }
    if (!desktop.model().slotTable().isUsed(code))
        return std::nullopt;
    return rectOf(desktop.model().slotTable().edges(code));
}

// The slots list's Preview: a frame around the item on the desktop, over the list.
void addListPreview(Desktop &desktop, SlotListHooks &hooks)
{
    // Both hooks share one frame through the shared_ptr, which lives as long as the hooks do.
    // Areas are mapped from window to global coordinates.
    auto frame = std::make_shared<PreviewFrame>();
    hooks.preview = [&desktop, frame](int code) {
        const std::optional<QRect> area = listItemArea(desktop, code);
        if (!area || !desktop.window())
            return false;
        frame->showAround(QRect(desktop.window()->mapToGlobal(area->topLeft()), area->size()));
        return true;
    };
    hooks.endPreview = [frame] { frame->hide(); };
}

void openSlotList(Desktop &desktop, QWidget *owner)
{
    SlotListHooks hooks;
    addListPreview(desktop, hooks);
    hooks.imageExtension = desktop.theme().extension;
    hooks.editPanel = [](QWidget *dialogOwner, DesktopModel &model, int panelCode) {
        const auto mode =
            panelCode == CalendarPanelItem ? paneldialog::PanelMode::Calendar : paneldialog::PanelMode::Tasks;
        return configurePanel(dialogOwner, model, mode);
    };
    hooks.editPageFont = [](QWidget *dialogOwner, DesktopModel &model) {
        return editPageFont(dialogOwner, model);
    };
    // On acceptance both panels are laid out afresh, since the list can change either one.
    if (showSlotList(owner, desktop.model(), hooks)) {
        for (Panel panel : {Panel::Calendar, Panel::Tasks}) {
            if (panels::PanelState *state = desktop.panelState(panel))
                state->setGeometry({});
        }
        redrawAfterList(desktop);
    }
}

void openPluginList(Desktop &desktop, QWidget *owner)
{
    PluginHost *host = desktop.pluginHost();
    // Without a plugin host the user only gets an information message.
    if (!host) {
        askService().tell(owner, languageText(listtexts::PluginsTitle), languageText(listtexts::NoPlugins),
                          AskIcon::Information);
        return;
    }
    if (showPluginList(owner, pluginListContext(*host, desktop.theme().themeFolder, desktop.model().page())))
        redrawAfterList(desktop);
}

// What the configuration list's entries open.
ConfigurationActions configurationActions(Desktop &desktop)
{
    // Every action captures the desktop by reference, so the desktop must outlive the open list.
    // Settings starts a separate program and ignores the result.
    ConfigurationActions actions;
    actions.calendarPanel = [&desktop](QWidget *owner) { configurePanelOf(desktop, Panel::Calendar, owner); };
    actions.tasksPanel = [&desktop](QWidget *owner) { configurePanelOf(desktop, Panel::Tasks, owner); };
    actions.menuStyle = [&desktop](QWidget *owner) {
        if (editMenuStyle(owner, desktop.theme().themeFolder))
            desktop.reloadMenuStyle();
    };
    actions.settings = [](QWidget *) { (void)launcher().start(QString::fromUtf16(programs::Settings)); };
    actions.slotsList = [&desktop](QWidget *owner) { openSlotList(desktop, owner); };
    actions.pluginsList = [&desktop](QWidget *owner) { openPluginList(desktop, owner); };
    return actions;
}

void openDesktopConfigurationList(Desktop &desktop)
{
    ConfigurationListSetup setup;
    const bool todayBar =
        configlist::themeHasTodayBar(desktop.theme().themeFolder, desktop.theme().extension);
    // The Menu style entry depends on the theme's today bar and on the Menu button.
    setup.showMenuStyle = configlist::showsMenuStyle(todayBar, desktop.model().layout().menuButton);
    setup.addInFolders = addInFolders();
    openConfigurationList(desktop.window(), setup, configurationActions(desktop));
}

// The property editors behind Properties, a failed tap, a new custom item and the New button's Menu style.
void connectEditors(Desktop &desktop, DesktopTouch &touch)
{
    touch.configurePanel = [&desktop](Panel panel) { configurePanelOf(desktop, panel, desktop.window()); };
    if (DesktopTargets *targets = desktop.targets())
        targets->openConfigurationList = [&desktop] { openDesktopConfigurationList(desktop); };
    // The Menu button gets its own editor, and every other item gets the slot editor with the
    // theme's image extension.
    touch.openProperties = [&desktop](int item) {
        if (item == MenuButtonItem)
            return editMenuButton(desktop.window(), desktop.model());
        return editSlotProperties(desktop.window(), desktop.model(), item, desktop.theme().extension);
    };
    if (DesktopMenu *menu = desktop.menu()) {
        menu->openMenuStyleDialog = [&desktop](int) {
            if (editMenuStyle(desktop.window(), desktop.theme().themeFolder))
                desktop.reloadMenuStyle();
        };
    }
}

} // namespace

void installTouch(Desktop &desktop)
{
    // Without a window nothing is installed at all.
    if (!desktop.window())
        return;
    auto touch = std::make_unique<DesktopTouch>(desktop);
    connectEditors(desktop, *touch);
    // The desktop takes ownership of the touch handler. The today bar's install result is not
    // used.
    desktop.setSlotCommands(std::move(touch));
    (void)TodayBar::install(desktop);
}

} // namespace kyr
