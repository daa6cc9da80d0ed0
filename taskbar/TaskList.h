#pragma once

#include "platform/X11Windows.h"

#include <QImage>
#include <QMenu>
#include <QString>

#include <vector>

namespace kyr {

class MenuLook;

// One entry of the task list.
struct TaskEntry
{
    enum class Kind
    {
        Desktop,   // entry 0: the shell's desktop, or "Today" when it does not run
        Window,    // a program's window
        Separator, // the line before the unload entry
        Unload,    // ends the shell
    };
    Kind kind = Kind::Window;
    quint32 window = 0;
    qint64 pid = 0;
    QString text; // at most MaxText characters
    bool dialog = false;
    QString windowClass; // WM_CLASS, to find the application's own entry when the window has no icon
    QString instance;
    QImage icon;
};

struct TaskListLimits
{
    static constexpr int MaxEntries = 25; // the desktop, 22 windows, the separator, unload
    static constexpr int MaxWindows = MaxEntries - 3;
    static constexpr int MaxText = 47;
};

// The entries for the windows the service lists: the desktop entry first, then one entry per window (a
// window without a title shows its class; two windows of one process with the same text give one entry),
// at most MaxWindows of them, then the separator and the unload entry. Icons are not read here.
std::vector<TaskEntry> taskEntries(const std::vector<TaskWindow> &windows, bool desktopRunning);

// The text of a window in the task list and the caption: its title, else its class ("ADVCALC" is the
// calculator), cut to MaxText characters.
QString taskText(const QString &title, const QString &windowClass);

// The task list's popup: remembers where the pen left it, in the menu's own pixels, so that the choice knows
// whether the entry's text or its close mark was tapped. Before each opening the position is unknown: a
// choice made with the keys switches, it never closes a window.
class TaskListMenu : public QMenu
{
public:
    explicit TaskListMenu(QWidget *parent = nullptr);
    // The x of the tap that chose the entry; -1 when the choice came without a tap.
    int tapX() const { return m_tapX; }
    void forgetTap() { m_tapX = -1; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int m_tapX = -1;
};

// What a choice in the task list does.
enum class TaskChoice
{
    Nothing,
    Unload,
    Switch,        // bring the entry's window (or the desktop) to the front
    SendBack,      // the entry's window was in front when the list opened: minimise it
    ToggleDesktop, // entry 0's close mark: the desktop in front, or the windows back
    Close,         // ask the window to close
    Hide,          // a dialog's close mark: minimise it rather than close it
};

// Decides a choice from the entry, the tap's x (-1: unknown), the menu's close zone and the window that was
// in front when the list opened.
TaskChoice taskChoice(const TaskEntry &entry, int tapX, int closeZoneLeft, quint32 foregroundAtOpen);

} // namespace kyr
