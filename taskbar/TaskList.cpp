/*
 * Turns the window manager's window list into task-list entries, decides what a choice in the list
 * does, and records where the pen lifted. taskEntries builds the rows; the menu's
 * mouseReleaseEvent stores the tap's x before QMenu triggers the action, and taskChoice combines
 * that x with the look's close zone to pick an outcome. showEvent clears the x so each opening
 * starts without a tap.
 */
#include "taskbar/TaskList.h"

#include <QMouseEvent>

#include <algorithm>

namespace kyr {

// An empty title falls back to the class, with "ADVCALC" shown as "Calculator"; the result is cut
// to MaxText (47) characters.
QString taskText(const QString &title, const QString &windowClass)
{
    QString text = title;
    if (text.isEmpty())
        text = windowClass == u"ADVCALC" ? QStringLiteral("Calculator") : windowClass;
    return text.left(TaskListLimits::MaxText);
}

std::vector<TaskEntry> taskEntries(const std::vector<TaskWindow> &windows, bool desktopRunning)
{
    std::vector<TaskEntry> entries;
    TaskEntry desktop;
    desktop.kind = TaskEntry::Kind::Desktop;
    // The desktop entry always comes first, labelled "KYR" when the desktop runs and "Today"
    // otherwise.
    desktop.text = desktopRunning ? QStringLiteral("KYR") : QStringLiteral("Today");
    entries.push_back(desktop);
    int windowCount = 0;
    for (const TaskWindow &window : windows) {
        // Counts only accepted windows: skipped duplicates do not use up the MaxWindows (22)
        // slots.
        if (windowCount >= TaskListLimits::MaxWindows)
            break;
        TaskEntry entry;
        entry.window = window.id;
        entry.pid = window.pid;
        entry.text = taskText(window.title, window.windowClass);
        entry.dialog = window.dialog;
        entry.windowClass = window.windowClass;
        entry.instance = window.instance;
        // Compares the cut text, so two windows of one process whose titles differ only after
        // character 47 give one entry; the first one is kept.
        const bool duplicate = std::any_of(entries.begin(), entries.end(), [&entry](const TaskEntry &e) {
            return e.kind == TaskEntry::Kind::Window && e.pid == entry.pid && e.text == entry.text;
        });
        if (duplicate)
            continue;
        entries.push_back(entry);
        ++windowCount;
    }
    // Separator and unload are always last, so the list has at least three entries even with no
    // windows.
    TaskEntry separator;
    separator.kind = TaskEntry::Kind::Separator;
    entries.push_back(separator);
    TaskEntry unload;
    unload.kind = TaskEntry::Kind::Unload;
    unload.text = QStringLiteral("Unload KYR");
    entries.push_back(unload);
    return entries;
}

TaskChoice taskChoice(const TaskEntry &entry, int tapX, int closeZoneLeft, quint32 foregroundAtOpen)
{
    switch (entry.kind) {
    case TaskEntry::Kind::Separator:
        return TaskChoice::Nothing;
    case TaskEntry::Kind::Unload:
        return TaskChoice::Unload;
    case TaskEntry::Kind::Desktop:
    case TaskEntry::Kind::Window:
        break;
    }
    // A tapX of -1 (no tap) is never on the close mark. With menu width 200 and icon size 16 the
    // zone starts at 184: a tap at 190 is the mark, one at 100 is the text.
    const bool onCloseMark = tapX >= 0 && tapX >= closeZoneLeft;
    const bool isDesktop = entry.kind == TaskEntry::Kind::Desktop;
    if (!onCloseMark) {
        // Window id 0 never matches, so an entry with no window just switches.
        if (!isDesktop && entry.window != 0 && entry.window == foregroundAtOpen)
            return TaskChoice::SendBack;
        return TaskChoice::Switch;
    }
    if (isDesktop)
        return TaskChoice::ToggleDesktop;
    // Dialogs are minimised rather than closed by their close mark.
    return entry.dialog ? TaskChoice::Hide : TaskChoice::Close;
}

TaskListMenu::TaskListMenu(QWidget *parent) : QMenu(parent) {}

void TaskListMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken from this very event: the choice the release makes is decided on it.
    m_tapX = int(event->position().x());
    // Recorded before the base handler runs, because QMenu triggers the chosen action during this
    // release.
    QMenu::mouseReleaseEvent(event);
}

void TaskListMenu::showEvent(QShowEvent *event)
{
    // Cleared before every opening so a keyboard choice cannot reuse the x of a tap from an
    // earlier opening.
    forgetTap();
    QMenu::showEvent(event);
}

} // namespace kyr
