// KYR: the desktop program's starter. It spawns the taskbar parked at once and then becomes the desktop
// (kyr-desktop, beside it), so that the two programs load their libraries side by side on two cores
// instead of one after the other: it links nothing but the C library, and its start costs next to nothing.
// The desktop takes the parked taskbar over and lets it go once it owns its bus name (platform/ProgramStart).
// Its name, its arguments and its process stay the desktop's: whoever started KYR waits for the desktop.
#include "desktop/shell/RenderPageOption.h"
#include "platform/ParkedSpawn.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

constexpr char DesktopProgram[] = "kyr-desktop";
constexpr char Taskbar[] = "taskbar";
constexpr int CannotStart = 127;

// The taskbar starts parked unless nothing is to be started (the fake device) or the command only draws a
// page. Whatever fails here is left to the desktop, which starts its taskbar the usual way.
void spawnTaskbar(int argc, char **argv)
{
    char folder[4096];
    if (kyr::isRenderPageCommand(argc, argv) || !kyr::parked::startsShellPrograms() ||
        !kyr::parked::programFolder(folder, sizeof folder))
        return;
    kyr::parked::Spawned taskbar = kyr::parked::spawn(folder, Taskbar);
    if (taskbar.stream >= 0)
        kyr::parked::handOver(taskbar);
}

} // namespace

int main(int argc, char **argv)
{
    char desktop[4096];
    if (!kyr::parked::executableFolder(desktop, sizeof desktop) ||
        std::strlen(desktop) + sizeof DesktopProgram > sizeof desktop) {
        std::fputs("KYR: cannot find the program folder\n", stderr);
        return CannotStart;
    }
    std::strcat(desktop, DesktopProgram);
    spawnTaskbar(argc, argv);
    // argv[0] stays as it was given: the desktop's window class and the name the process shows are "KYR".
    ::execv(desktop, argv);
    std::fprintf(stderr, "KYR: cannot start %s: %s\n", desktop, std::strerror(errno));
    return CannotStart;
}
