#pragma once

#include <QString>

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
// paint is done) and the desktop's "taskbar-launched". Each line is one write to a file opened for appending,
// so the lines of several programs never mix. Off, a step costs one look at a cached environment variable; on
// or off, nothing the program does changes. Names and steps are single words.
bool startReportEnabled();
void reportStartStep(const QString &program, const QString &step);

// Reports the step "drawn" once, right after the first paint event of window (a widget) has been handled.
// Does nothing while the report is off.
void reportFirstFrame(QObject *window, const QString &program);

} // namespace kyr
