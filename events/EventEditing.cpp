/*
 * Backs the event editor. It lists event files as rows, checks an action before saving, and turns
 * each problem into text for the user. A save writes the new event file through registerEvent
 * before removing the one that was edited. askDesktopToRegisterAgain sends the running desktop the
 * message that makes it register the watcher again.
 */
#include "events/EventEditing.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/EventLog.h"
#include "events/EventNames.h"
#include "events/EventRunner.h"
#include "events/model/EventFiles.h"
#include "events/model/PageCommand.h"
#include "platform/MessageBus.h"

#include <QFileInfo>

namespace kyr::events {

QList<EventRow> listEventRows(QStringView root)
{
    QList<EventRow> rows;
    // Rows follow the order of EditorEventTypes, then the order of the files within each event.
    for (EventType type : EditorEventTypes) {
        for (const QString &path : eventFiles(root, type))
            rows.append({eventName(QFileInfo(path).fileName()), type, path, failureReason(path)});
    }
    return rows;
}

ActionProblem checkAction(const EventAction &action)
{
    // The checks run in order and the first match wins. A whitespace-only target is EmptyTarget,
    // but the length test counts the untrimmed text.
    if (action.target.trimmed().isEmpty())
        return ActionProblem::EmptyTarget;
    if (action.target.size() > MaxTargetUnits)
        return ActionProblem::TooLong;
    if (action.type == DesktopStart && !startupCanRun(action.target))
        return ActionProblem::NotAtStartup;
    if (isPageCommand(action.target) && !parsePageCommand(action.target))
        return ActionProblem::NotAPage;
    return ActionProblem::None;
}

QString problemText(ActionProblem problem)
{
    switch (problem) {
    case ActionProblem::None:
        // None has no text and falls through to the empty string below.
        break;
    case ActionProblem::EmptyTarget:
        return QStringLiteral("Choose a program or document to run, or a page such as \"Virtual Page 2,1\".");
    case ActionProblem::TooLong:
        return QStringLiteral("The text to run is too long: at most %1 characters.").arg(MaxTargetUnits);
    case ActionProblem::NotAPage:
        return QStringLiteral("Pages are 1 to 99 and layers 0 to 99, for example \"Virtual Page 2,1\".");
    case ActionProblem::NotAtStartup:
        return QStringLiteral("At the start of KYR only programs, documents, shortcuts and folders can be "
                              "opened, not pages or commands beginning with \"@\".");
    }
    return {};
}

QString actionFile(QStringView root, const EventAction &action)
{
    return eventFileFor(root, action.type, action.target);
}

bool saveAction(QStringView root, const EventAction &action, const QString &editedPath, QString *errorText)
{
    if (checkAction(action) != ActionProblem::None) {
        // checkAction runs again for the text and gives the same problem, since the action is
        // unchanged.
        if (errorText)
            *errorText = problemText(checkAction(action));
        return false;
    }
    if (!registerEvent(root, action.type, action.target, errorText))
        return false;
    // When the edit keeps the same display name and event, written equals editedPath and the write
    // already replaced the file, so nothing is deleted.
    const QString written = actionFile(root, action);
    QString removeError;
    // A failed delete is only logged and the save still succeeds, so both files can remain.
    if (!editedPath.isEmpty() && editedPath != written && !removeEventFile(editedPath, &removeError))
        qCWarning(lcEvents) << "the changed action's old file stays:" << editedPath << removeError;
    return true;
}

bool askDesktopToRegisterAgain()
{
    const QString desktop = QString::fromUtf16(DesktopWindowClass);
    // False tells the caller that no desktop window exists.
    if (!bus::windowExists(desktop))
        return false;
    bus::send(desktop, MessageUser, DesktopRegisterEventRunner);
    return true;
}

} // namespace kyr::events
