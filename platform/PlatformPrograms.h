#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// Targets written for the handhelds name the platform's own programs and shortcuts: the file explorer,
// the settings runner, the Calendar, Tasks, Notes, Contacts and Mail shortcuts. On Linux each maps to what
// does that job here: the desktop's default application for the kind of thing, a settings entry, or the
// shell's own program. The names are matched ignoring case and separators ("\\Windows\\fexplore.exe",
// "/windows/FEXPLORE.EXE").
enum class PlatformProgram
{
    FileExplorer,   // a folder: the default file manager
    SettingsRunner, // "cplmain.cpl,16,0": the settings entry for that page
    Calendar,
    Tasks,
    Notes,
    Contacts,
    Mail,
    Search,
};

std::optional<PlatformProgram> platformProgram(QStringView target);

// The command for a platform program with its parameters; nothing when this machine has nothing for it
// (the start then fails softly, as any failed start).
std::optional<QStringList> platformProgramCommand(PlatformProgram program, const QStringList &arguments);

// The folder of installed programs that "@programs" and "Add program" show: the user's own application
// entries when they have any, else the system's.
QString programsFolder();

} // namespace kyr
