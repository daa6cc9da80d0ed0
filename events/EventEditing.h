#pragma once

#include "events/model/EventTypes.h"

#include <QList>
#include <QString>

#include <optional>

namespace kyr::events {

// One action as the event editor lists and edits it.
struct EventAction
{
    QString target;
    EventType type = Wakeup;
};

// A row of the editor's list: an event file of one of the events the editor offers.
struct EventRow
{
    QString name; // the file's name without ".event"
    EventType type = Wakeup;
    QString path;
    std::optional<QString> failure; // why it failed when it last ran
};

// The actions of the events the editor offers, event by event in the editor's order, each by name.
QList<EventRow> listEventRows(QStringView root);

// What stops an action from being saved as it stands.
enum class ActionProblem
{
    None,
    EmptyTarget,
    TooLong,      // more than an event file holds
    NotAPage,     // a page command that names no page
    NotAtStartup, // the desktop's start opens only paths: no directives, no page commands
};
ActionProblem checkAction(const EventAction &action);
QString problemText(ActionProblem problem);

// The event file an action is written to.
QString actionFile(QStringView root, const EventAction &action);

// Saves an action: the new event file is written first, and only then is the edited one (editedPath,
// empty for a new action) deleted, when it is another file. False, with the reason, when the new file
// could not be written; the edited one is then left as it was.
[[nodiscard]] bool saveAction(QStringView root, const EventAction &action, const QString &editedPath,
                              QString *errorText = nullptr);

// Asks the running desktop to register the event runner again; false when no desktop runs.
bool askDesktopToRegisterAgain();

} // namespace kyr::events
