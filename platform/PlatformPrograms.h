#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// Targets written for the handhelds name the platform's own programs and shortcuts: the file explorer,
// the settings runner, the Calendar, Tasks, Notes, Contacts and Mail shortcuts, the web browser, the
// command prompt and the calculator. On Linux each maps to what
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
    Browser,  // the default web browser
    Terminal, // the default terminal emulator
    Calculator,
};

std::optional<PlatformProgram> platformProgram(QStringView target);

// The command for a platform program with its parameters; nothing when this machine has nothing for it
// (the start then fails softly, as any failed start).
std::optional<QStringList> platformProgramCommand(PlatformProgram program, const QStringList &arguments);

// True when a target names a program this machine does not have: a handheld program with nothing here
// for it, or an absolute path that does not exist (the system's own programs, URLs and the desktop's
// words are never missing). Slots show such targets as "not installed" and say so when tapped.
bool programMissing(const QString &target);

// The folder of installed programs that "@programs" and "Add program" show: the user's own application
// entries when they have any, else the system's.
QString programsFolder();

} // namespace kyr
