/*
 * Spawns a program parked behind a Unix socket stream and passes that stream across an exec,
 * without Qt. spawn starts folder plus program with the child's end of the stream on a fixed
 * descriptor. handOver clears close-on-exec on the starter's end and names it, with the process
 * id, in an environment variable. takeOver, in the exec'd program, reads that name back, checks
 * the socket and the child, and sets close-on-exec again. programFolder and executableFolder give
 * the folder that spawn needs.
 */
#include "platform/ParkedSpawn.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string.h> // memrchr

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kyr::parked {

namespace {

// Where a starter names the stream it hands over: "<descriptor> <process id>".
constexpr char HandOverVariable[] = "KYR_PARKED_STREAM";

// fd is left at -1 after closing, so a second call or a later close does nothing.
void closeQuietly(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Copies text with a trailing '/' into folder; false when it does not fit.
bool asFolder(const char *text, std::size_t length, char *folder, std::size_t size)
{
    const bool slash = length > 0 && text[length - 1] == '/';
    // Room is needed for the text, a slash when it lacks one, and the terminating zero: "/opt/x"
    // (6 bytes) needs a size of 8, and "/opt/x/" also needs 8.
    if (length == 0 || length + (slash ? 1 : 2) > size)
        return false;
    std::memcpy(folder, text, length);
    if (!slash)
        folder[length++] = '/';
    folder[length] = '\0';
    return true;
}

bool isOwnChild(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves a child that already ended to the reaper.
    return pid > 0 && ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

} // namespace

bool startsShellPrograms()
{
    const char *device = std::getenv("KYR_DEVICE");
    const char *startsShell = std::getenv("KYR_FAKE_STARTS_SHELL");
    const bool fake = device && std::strcmp(device, "fake") == 0;
    // Any device other than "fake", or no KYR_DEVICE at all, starts programs for real.
    return !fake || (startsShell && std::strcmp(startsShell, "1") == 0);
}

bool executableFolder(char *folder, std::size_t size)
{
    char path[4096];
    // readlink does not terminate the path, and a result that fills the whole buffer may be cut
    // off, so it counts as a failure.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) >= sizeof path)
        return false;
    const char *slash = static_cast<const char *>(::memrchr(path, '/', std::size_t(length)));
    // The folder keeps its last '/': for "/usr/bin/kyr" the length passed is 9, which gives
    // "/usr/bin/".
    return slash && asFolder(path, std::size_t(slash - path) + 1, folder, size);
}

bool programFolder(char *folder, std::size_t size)
{
    const char *overridden = std::getenv("KYR_PROGRAM_DIR");
    if (overridden && *overridden)
        return asFolder(overridden, std::strlen(overridden), folder, size);
    return executableFolder(folder, size);
}

Spawned spawn(const char *folder, const char *program)
{
    char path[4096];
    // snprintf returns the length it needed, so a result as long as the buffer or longer means the
    // path was cut off.
    if (std::snprintf(path, sizeof path, "%s%s", folder, program) >= int(sizeof path))
        return {};
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    // posix_spawn takes argv as non-const strings, so the constant argument is copied into a local
    // array.
    char parked[sizeof ParkedArgument];
    std::memcpy(parked, ParkedArgument, sizeof ParkedArgument);
    char *const argv[] = {path, parked, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on the parked program's descriptor stays open across its exec; every other stays closed.
    posix_spawn_file_actions_adddup2(&actions, ends[1], ParkedStreamFd);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The starter's copy of the child's end is closed whether or not the spawn succeeded; after a
    // successful spawn the child holds its own copy on ParkedStreamFd.
    closeQuietly(ends[1]);
    if (failed != 0) {
        closeQuietly(ends[0]);
        return {};
    }
    return Spawned{ends[0], pid};
}

bool handOver(Spawned &spawned)
{
    char value[64];
    std::snprintf(value, sizeof value, "%d %d", spawned.stream, int(spawned.pid));
    // Setting the descriptor flags to 0 removes close-on-exec, so the stream stays open across the
    // coming exec.
    if (spawned.stream >= 0 && ::fcntl(spawned.stream, F_SETFD, 0) == 0 &&
        ::setenv(HandOverVariable, value, 1) == 0)
        return true;
    closeQuietly(spawned.stream);
    return false;
}

Spawned takeOver()
{
    const char *value = std::getenv(HandOverVariable);
    int stream = -1;
    int pid = 0;
    char end = 0;
    // The trailing %c matches only when something follows the two numbers, so a count of exactly 2
    // rejects values such as "5 100x" or "5 100 ".
    const bool named = value && std::sscanf(value, "%d %d%c", &stream, &pid, &end) == 2;
    ::unsetenv(HandOverVariable);
    struct stat status = {};
    // A named value is ignored unless the descriptor is a socket and the process id belongs to a
    // child of this process.
    if (!named || stream < 0 || ::fstat(stream, &status) != 0 || !S_ISSOCK(status.st_mode) ||
        !isOwnChild(pid_t(pid)))
        return {};
    // The stream arrived without close-on-exec; setting the flag again keeps programs started
    // later from inheriting it.
    if (::fcntl(stream, F_SETFD, FD_CLOEXEC) != 0)
        return {};
    return Spawned{stream, pid_t(pid)};
}

} // namespace kyr::parked
