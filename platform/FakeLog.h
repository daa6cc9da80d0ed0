#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kyr {

// Every fake backend records what it was asked to do, so that tests can check it: in memory for tests in
// the same process, and as one line a call in a log file for tests that drive other processes. The file
// is $KYR_FAKE_LOG, else "fake-calls.log" in the data root. A line is the call's kind and values
// separated by tabs, with tab, LF and backslash escaped as \t, \n and \\.
struct FakeCall
{
    QString kind;
    QStringList values;

    friend bool operator==(const FakeCall &, const FakeCall &) = default;
};

namespace fakelog {

void record(const QString &kind, const QStringList &values);

// The calls this process recorded, oldest first.
QList<FakeCall> recorded();
void clear();

QString logFilePath();
// Every call in the log file, from all processes.
QList<FakeCall> readLogFile(const QString &path = logFilePath());

QString encodeLine(const FakeCall &call);
FakeCall decodeLine(const QString &line);

} // namespace fakelog

} // namespace kyr
