#pragma once

#include <cstddef>
#include <sys/types.h>

// The parked start's spawning side without the Qt libraries, for a program that spawns before its own
// libraries are loaded: the desktop's starter (desktop/starter) spawns the taskbar parked and then becomes
// the desktop program, which takes the parked taskbar over. ParkedStart (platform/ProgramStart.h) is the
// interface the programs use; it is built on this.
namespace kyr {

// The parked program is started with the argument ParkedArgument and finds its end of the stream on file
// descriptor ParkedStreamFd.
inline constexpr char ParkedArgument[] = "--parked";
inline constexpr int ParkedStreamFd = 3;

} // namespace kyr

namespace kyr::parked {

// A program spawned parked: the starter's end of the stream between the two, and the program's process id.
struct Spawned
{
    int stream = -1;
    pid_t pid = 0;
};

// Whether the shell's own programs are started for real: always, but with the fake device only when
// KYR_FAKE_STARTS_SHELL=1 (the fake device records starts instead of making them).
bool startsShellPrograms();

// The program folder as the programs find it before their application object, with a trailing '/': the
// KYR_PROGRAM_DIR override, else the folder of the running executable. False when it is unknown or does
// not fit into size bytes.
bool programFolder(char *folder, std::size_t size);

// The folder of the running executable (not the override), with a trailing '/'.
bool executableFolder(char *folder, std::size_t size);

// Spawns folder + program with the argument "--parked" and its end of a new stream on file descriptor 3.
// The starter's end is close-on-exec. Returns an empty Spawned when anything fails.
Spawned spawn(const char *folder, const char *program);

// Before the starter replaces itself with the program that takes the parked one over (exec): keeps the
// stream open across the exec and names it, with the parked program's id, in the environment. False when
// that fails (the stream is then closed, which ends the parked program).
bool handOver(Spawned &spawned);

// The program that was exec'd takes the parked one over: the stream its starter handed over, when it is
// there, is a socket and the parked program is this process's child. The name leaves the environment
// (nothing this program starts inherits it) and the stream becomes close-on-exec. Empty otherwise.
Spawned takeOver();

} // namespace kyr::parked
