#pragma once

#include "platform/ParkedSpawn.h"

#include <QString>

#include <sys/types.h>

class QObject;

namespace kyr {

// What every program of the system does as it starts, in one place. A program calls it right after it
// made its application object (the program folder is found from it) and before it reads the data root:
//
//     QApplication app(argc, argv);
//     kyr::startProgram();
//
// A new program gets the same start by adding that one line to its main() (and linking kyr_platform).
//
// Today that is: the data root is seeded from the shipped data on its first start (seedDataRoot() in
// platform/Folders.h: only what is missing is added, nothing is overwritten). A data root counts as started
// once it holds "Config/seeded.dat"; a seeding that fails leaves no mark, so the next start tries again,
// and a file the user deleted later never comes back by itself ("kyr seed" brings back what is missing).
// Returns false when the data root could not be seeded; the program goes on with what it finds.
bool startProgram();

// The mark of a data root that was seeded (with a trailing-"/" data root): "<dataRoot>Config/seeded.dat".
QString seededMarkPath(const QString &dataRoot);

// Seeds dataRoot from shippedData unless it carries the mark, and marks it when seeding succeeded.
bool seedOnFirstStart(const QString &dataRoot, const QString &shippedData);

// The start report, for measuring how long a session takes to show (bench/bench_session.cpp). It is off
// unless the environment variable KYR_START_REPORT names a file: then a program appends one line to that file
// at each reported step of its start,
//
//     <program> <step> <CLOCK_MONOTONIC in nanoseconds> <process id> <CPU time of the process in nanoseconds>
//
// for example "taskbar drawn 81234567890 4321 41000000" (the CPU time of all its threads so far). The steps
// are "started" (the program's own start begins, its application object made), "drawn" (its window's first
// paint is done), the desktop's "taskbar-launched" (started, or let go when it was parked) and a parked
// program's "released" (its wait is over). Each line is one write to a file opened for appending,
// so the lines of several programs never mix. Off, a step costs one look at a cached environment variable; on
// or off, nothing the program does changes. Names and steps are single words.
bool startReportEnabled();
void reportStartStep(const QString &program, const QString &step);

// Reports the step "drawn" once, right after the first paint event of window (a widget) has been handled.
// Does nothing while the report is off.
void reportFirstFrame(QObject *window, const QString &program);

// --- Parked starts --------------------------------------------------------------------------------------
//
// A program that another one starts ahead of time, so that the two start side by side on two cores (the
// desktop starts its taskbar so). The starter spawns it at the very top of its main(), before its own
// application object; the parked program makes its application object and whatever it can prepare
// without the data root, then waits before it reads the data root, claims a bus name or shows anything.
// The starter then lets it go on (release) once it knows the program is wanted, or ends it quietly
// (dismiss, or the starter's own end, even a crash): one byte written on the stream between them lets it
// go, the end of the stream ends it.
//
// The parked program is started with the argument ParkedArgument and finds its end of the stream on file
// descriptor ParkedStreamFd (platform/ParkedSpawn.h).

class ParkedStart
{
public:
    ParkedStart() = default;
    ~ParkedStart();
    ParkedStart(ParkedStart &&other) noexcept;
    ParkedStart &operator=(ParkedStart &&other) noexcept;
    ParkedStart(const ParkedStart &) = delete;
    ParkedStart &operator=(const ParkedStart &) = delete;

    // Spawns the program folder's program (a bare name, "taskbar") parked. Spawns nothing, and returns an
    // empty ParkedStart, when the fake device records starts instead of making them (KYR_DEVICE=fake
    // without KYR_FAKE_STARTS_SHELL=1) or when the spawn fails: the starter then starts the program the
    // usual way when it wants it. Needs no application object.
    static ParkedStart spawn(const char *program);
    // The program a starter spawned parked before it became this program (platform/ParkedSpawn.h: the
    // desktop's starter spawns the taskbar so), else the program spawned now as spawn() does.
    static ParkedStart takeOverOrSpawn(const char *program);

    bool isParked() const { return m_stream >= 0; }
    pid_t pid() const { return m_pid; }

    // Lets the parked program go on. With the fake device the start is recorded as a launch of target,
    // as the launcher records it. False when nothing is parked or the program is gone already; either
    // way nothing is parked afterwards.
    bool release(const QString &target);
    // Ends the parked program quietly; nothing is parked afterwards.
    void dismiss();

private:
    ParkedStart(int stream, pid_t pid) : m_stream(stream), m_pid(pid) {}

    int m_stream = -1;
    pid_t m_pid = 0;
};

// The parked program's side, called at the top of main(), before anything opens a file: true when the
// command line holds ParkedArgument and the stream is there (it is then moved off its well-known number).
bool startedParked(int argc, char **argv);
// True while the program is parked and its starter has said nothing yet (neither let it go nor ended it):
// the time to prepare what the first frame needs and the data root does not tell.
bool stillParked();
// Waits until the starter lets go. True to go on (at once when the program was not started parked);
// false when the program is to end quietly (dismissed, or the starter has ended).
bool waitForRelease();

} // namespace kyr
