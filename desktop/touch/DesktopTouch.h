#pragma once

#include "desktop/model/LayoutJournal.h"
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotTable.h"
#include "desktop/panels/PanelModel.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/shell/SlotCommands.h"
#include "desktop/touch/Alignment.h"
#include "desktop/touch/HitTest.h"
#include "desktop/touch/PageSwipe.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;

class QMouseEvent;

namespace kyr {

class Desktop;
class TodayBar;

// The one item the desktop's clipboard holds: a slot's file and its place's size and kind.
struct SlotClipboard
{
    int source = 0; // the slot it came from; 0: empty
    bool cut = false;
    int page = 1;
    int width = 0;
    int height = 0;
    int kind = SlotKindNone;
    SlotRecord record;

    bool isEmpty() const { return source == 0; }
};

// The desktop's pen input and what its context menus do: a tap opens the item under the pen, a tap held
// for half a second opens the item's context menu; from there items are moved (with the pen or the arrow
// keys), aligned, cut, copied, pasted, created, removed and their properties opened. Every change of the
// page goes through the page model (atomic writes, the re-numbering pass) and can be undone, several steps
// deep, from the desktop's menu or with Ctrl+Z. Other programs reach the same routines (SlotCommands).
class DesktopTouch : public QObject, public SlotCommands
{
    Q_OBJECT

public:
    // Interaction modes.
    enum Mode
    {
        Idle = 0,
        Moving = 1,    // the frame is shown, waiting for the pen or the arrow keys
        Dragging = 2,  // the pen carries the frame
        Cancelled = 3, // the move was ended by the pen: its pen-up does nothing
        Nudged = 14,   // moved with the arrow keys: the next pen-up drops it
    };

    static constexpr int HoldMilliseconds = 500;

    // Takes the desktop's window (it must be loaded) and answers its pen and keys.
    explicit DesktopTouch(Desktop &desktop);
    ~DesktopTouch() override;

    // The property dialog of an item (a slot or the Menu button); true when the user confirmed it. The
    // editors provide it; without one the user is told that properties cannot be edited yet.
    std::function<bool(int item)> openProperties;
    // Lets the user pick a program for a new icon; path starts as the folder to browse. The file browser
    // by default.
    std::function<bool(QString &path)> chooseProgram;
    // The configuration dialog of the calendar or the tasks panel.
    std::function<void(Panel panel)> configurePanel;

    // SlotCommands: what other programs may ask for.
    void holdAt(QPoint point) override;
    void move(int slot) override;
    void properties(int slot) override;
    void remove(int slot) override;
    void copy(int slot) override;
    void cut(int slot) override;

    // Runs a context-menu command on the current item.
    void runCommand(int command);
    void undo();

    int mode() const { return m_mode; }
    int currentItem() const { return m_item; }
    int contextKind() const { return m_kind; }
    QPoint lastPen() const { return m_lastPen; }
    const SlotClipboard &clipboard() const { return m_clipboard; }
    const LayoutJournal &journal() const { return m_journal; }
    // Turning pages with a swipe.
    PageSwipe &swipe() { return m_swipe; }
    // The context menu while it is open; null otherwise.
    QMenu *openMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pen and keys.
    void penDown(QPoint point);
    void penMove(QPoint point);
    void penUp(QPoint point);
    bool keyDown(QKeyEvent *event);
    bool panelPenDown(Panel panel, QPoint point);
    void chooseCategory(Panel panel, const panels::PanelState &state);
    void findItem(QPoint point);
    HitSource hitSource();
    void showPressedFrame();
    void hold();
    void tap(QPoint point);
    void tapPanel(Panel panel, QPoint point);

    // Moving.
    void startMove(int item);
    std::optional<QRect> moveFrame(int item) const;
    QImage dragPicture(int item, const QRect &frame) const;
    void nudge(int dx, int dy);
    void placeFrame(QPoint topLeft);
    void drop();
    void dropSlot(int slot, const QRect &target);
    void endMove();

    // Editing (ItemCommands.cpp).
    bool beginEdit();
    void finishEdit(bool written);
    void reloadLayout();
    void align(AlignDirection direction);
    void panelRowCommand(int command);
    void copyItem(int slot, bool cut);
    void paste();
    void newIcon(bool large);
    void newCustom();
    void insertItem(int command);
    void removeItem(int item);
    void itemProperties(int item);
    bool propertiesAfterFailedOpen(int slot);
    std::optional<int> takeFreeSlot();
    int chooseIconKind(const SlotRecord &record, bool large) const;
    AlignMetrics alignMetrics() const;
    void tell(const QString &text);

    // False when the shell is locked and the user did not enter the PIN for action.
    bool unlocked(const QString &action);
    bool isSlotItem(int item) const;
    bool setCurrentSlot(int slot, bool menuButtonToo);

    Desktop &m_desktop;
    QTimer m_holdTimer;
    QPoint m_lastPen;
    int m_item = NoItem;
    int m_kind = ContextDesktop;
    int m_newItemLayer = 0;
    PanelRowHit m_row;
    bool m_holdHappened = false;
    bool m_pressedFrame = false;
    int m_mode = Idle;
    QPoint m_dragOffset;
    QRect m_pickedUp; // the frame where the move began
    SlotClipboard m_clipboard;
    LayoutJournal m_journal;
    QPointer<QMenu> m_menu;
    PageSwipe m_swipe;
};

// Gives a loaded desktop its pen input: DesktopTouch becomes its SlotCommands.
void installTouch(Desktop &desktop);

} // namespace kyr
