/*
 * Keeps this process's fake calls in a list behind one mutex, appends each as a line to the shared
 * log file, and turns lines of that file back into calls.
 */
#include "platform/FakeLog.h"

#include "platform/Folders.h"

#include <QFile>
#include <QMutex>

namespace kyr::fakelog {

namespace {

QMutex &mutex()
{
    static QMutex m;
    return m;
}

QList<FakeCall> &memory()
{
    static QList<FakeCall> calls;
    return calls;
}

QString escape(QString value)
{
    // Backslashes are doubled first so that the backslashes added for tab and LF are not doubled
    // again: a, tab, b, backslash becomes a\tb\\.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\n', QStringLiteral("\\n"));
    return value;
}

QString unescape(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash takes the next character: t and n give tab and LF, and anything else stands
        // for itself. A lone backslash at the end is kept.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

QString encodeLine(const FakeCall &call)
{
    QStringList fields{escape(call.kind)};
    for (const QString &value : call.values)
        fields << escape(value);
    return fields.join(u'\t');
}

FakeCall decodeLine(const QString &line)
{
    // Tabs inside values were escaped, so each raw tab separates two fields. An empty line gives
    // an empty kind with no values.
    const QStringList fields = line.split(u'\t');
    FakeCall call{unescape(fields.value(0)), {}};
    for (qsizetype i = 1; i < fields.size(); ++i)
        call.values << unescape(fields.at(i));
    return call;
}

QString logFilePath()
{
    const QString path = qEnvironmentVariable("KYR_FAKE_LOG");
    return path.isEmpty() ? dataRoot() + QStringLiteral("fake-calls.log") : path;
}

void record(const QString &kind, const QStringList &values)
{
    const FakeCall call{kind, values};
    // The lock also covers the file write, so lines from this process's threads do not interleave.
    // An unopenable file still leaves the call in memory.
    QMutexLocker lock(&mutex());
    memory().append(call);
    QFile file(logFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((encodeLine(call) + u'\n').toUtf8());
}

QList<FakeCall> recorded()
{
    QMutexLocker lock(&mutex());
    return memory();
}

void clear()
{
    QMutexLocker lock(&mutex());
    memory().clear();
}

QList<FakeCall> readLogFile(const QString &path)
{
    QFile file(path);
    QList<FakeCall> calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            calls << decodeLine(QString::fromUtf8(line));
    }
    return calls;
}

} // namespace kyr::fakelog
