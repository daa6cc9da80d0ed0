#pragma once

#include <QString>
#include <QStringList>

namespace kyr {

// Starts what a target names. Every program starts other programs through this one launcher: argv only,
// never a shell. With the fake device nothing is started; the call is recorded as "launch" with the
// program followed by its arguments (platform/FakeLog.h).
class Launcher
{
public:
    virtual ~Launcher() = default;
    // Starts program with arguments; false when nothing could be started.
    virtual bool start(const QString &program, const QStringList &arguments = {}) = 0;
};

Launcher &launcher();

// Replaces the launcher in use (nullptr goes back to the default one); the caller keeps ownership.
void setLauncherForTesting(Launcher *launcher);

// The system's own programs live in the program folder, whatever path a file names them by:
// "<data root>Settings.exe", "%sExtensions\\Run.exe", "settings" and "SETTINGS.EXE" all start the program
// folder's Settings. Returns the program's name ("Settings"), or an empty string for any other target.
QString systemProgramName(const QString &target);

// The argv that the real launcher runs for a target: a system program from the program folder; one of the
// handhelds' own programs through its Linux stand-in (platform/PlatformPrograms.h); a ".lnk"
// shortcut's target (its "%s" being the data root) with the shortcut's arguments, then these; a
// ".desktop" file's Exec line with its field codes filled in, or its URL through the default handler; an
// executable file as it is; a URL ("mailto:") and anything else that exists (a folder, a document) through
// the desktop's default handler. Empty when the target names nothing that can be started.
QStringList commandFor(const QString &program, const QStringList &arguments);

} // namespace kyr
