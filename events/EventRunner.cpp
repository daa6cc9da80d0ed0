/*
 * Runs the actions stored in event files. runFiles reads each file's target, runs it through a
 * callback, records success or the failure reason on the file, and counts the successes. runTarget
 * sends a page command to the desktop as a page-and-layer change and launches a readable file
 * through the launcher. runStartupEvents instead passes each target to the caller's openPath and
 * accepts only paths. runBeacon is the program's entry point: the watch argument runs the watcher;
 * otherwise it stops the watcher when no desktop runs, or maps the command line to an event and
 * runs that event's folder.
 */
#include "events/EventRunner.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "events/EventLog.h"
#include "events/EventWatcher.h"
#include "events/RunnerProtocol.h"
#include "events/model/EventFiles.h"
#include "events/model/PageCommand.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"

#include <QFile>
#include <QFileInfo>

namespace kyr::events {

Q_LOGGING_CATEGORY(lcEvents, "kyr.events")

namespace {

const QString desktopClass()
{
    return QString::fromUtf16(DesktopWindowClass);
}

bool fail(QString *reason, const QString &text)
{
    // reason may be null, and then only false is returned.
    if (reason)
        *reason = text;
    return false;
}

bool showPage(const QString &target, QString *reason)
{
    const std::optional<PageCommand> command = parsePageCommand(target);
    if (!command)
        return fail(reason, QStringLiteral("names no page of the desktop (pages 1-99, layers 0-99)"));
    // Page and layer travel packed into one message value.
    bus::send(desktopClass(), MessageUser, DesktopChangePageLayer,
              protocol::packPageLayer(command->page, command->layer));
    return true;
}

bool isReadableFile(const QString &path)
{
    QFile file(path);
    // The path must be a regular file that opens for reading.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// Runs each event file of paths with run; failures are kept and marked.
int runFiles(const QStringList &paths, const std::function<bool(const QString &, QString *)> &run)
{
    int ran = 0;
    for (const QString &path : paths) {
        const std::optional<QString> target = readEventTarget(path);
        // An unreadable event file is skipped: it is neither counted nor marked failing.
        if (!target) {
            qCWarning(lcEvents) << "cannot open the event file" << path;
            continue;
        }
        QString reason;
        if (run(*target, &reason)) {
            // A success clears any earlier failure mark, so the editor's failure shows only the
            // last run.
            clearFailing(path);
            ++ran;
            continue;
        }
        qCWarning(lcEvents).noquote() << "the action" << path << "failed:" << *target << reason;
        markFailing(path, reason);
    }
    return ran;
}

} // namespace

bool runTarget(const QString &target, const QStringList &arguments, QString *reason)
{
    if (isPageCommand(target))
        return showPage(target, reason);
    if (!isReadableFile(target))
        return fail(reason, QStringLiteral("is not a file that can be read"));
    if (!launcher().start(target, arguments))
        return fail(reason, QStringLiteral("could not be started"));
    return true;
}

int runEventFolder(QStringView root, EventType type, const QStringList &arguments)
{
    // Every target in the folder gets the same arguments.
    return runFiles(eventFiles(root, type), [&arguments](const QString &target, QString *reason) {
        return runTarget(target, arguments, reason);
    });
}

bool startupCanRun(QStringView target)
{
    // Whitespace-only text, an "@" directive and a page command are all refused.
    return !target.trimmed().isEmpty() && !target.startsWith(u'@') && !isPageCommand(target);
}

int runStartupEvents(QStringView root, const OpenPath &openPath)
{
    return runFiles(eventFiles(root, DesktopStart), [&openPath](const QString &target, QString *reason) {
        if (!startupCanRun(target))
            return fail(reason, QStringLiteral("is not a path: the desktop's start opens only files, "
                                               "shortcuts and folders"));
        // A missing openPath counts as a failure, just like a failed open.
        if (!openPath || !openPath(target))
            return fail(reason, QStringLiteral("could not be opened"));
        return true;
    });
}

int runBeacon(const QStringList &arguments)
{
    // With no arguments, value(0) is empty, so the call is not taken as the watch argument.
    if (arguments.value(0) == QStringView(WatchArgument))
        return runWatcher();
    if (!bus::windowExists(desktopClass())) {
        // Actions run only while the desktop runs; it registers the runner again at its next start.
        qCInfo(lcEvents) << "no desktop is running: no action runs and the runner stops watching";
        // The watcher is closed, so no further event launches this program until the desktop
        // registers it again.
        bus::post(QString::fromUtf16(RunnerClass), MessageClose);
        return 0;
    }
    const QString commandLine = arguments.join(u' ');
    // A command line of at most one character, including no arguments at all, does nothing.
    if (commandLine.size() <= 1)
        return 0;
    const std::optional<EventType> type = eventForCommandLine(commandLine);
    if (!type) {
        qCInfo(lcEvents) << "no event is named by" << commandLine;
        return 0;
    }
    // The count of actions that ran is ignored, and the exit code is always 0.
    runEventFolder(dataRoot(), *type, arguments);
    return 0;
}

} // namespace kyr::events
