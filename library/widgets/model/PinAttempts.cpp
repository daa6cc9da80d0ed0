/*
 * Reads, writes and advances the count of wrong PINs and the wait that follows them. read falls
 * back to the defaults for any part of the file it cannot use, and write replaces the file
 * atomically with owner-only rights. recordFailure and waitLeft work only on the values in memory,
 * which the caller then writes back.
 */
#include "library/widgets/model/PinAttempts.h"

#include "common/TextWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace kyr {

namespace {

const QString FileName = QStringLiteral("pin.tries");
constexpr qsizetype MaxFileUnits = 64;

} // namespace

QString PinAttempts::filePathBeside(const QString &pinFilePath)
{
    return QFileInfo(pinFilePath).absoluteDir().filePath(FileName);
}

PinAttempts PinAttempts::read(const QString &path)
{
    PinAttempts attempts;
    // Only the first 64 UTF-16 units are parsed, so a large or damaged file costs little to read;
    // two numbers fit easily in that room.
    const QString text = readTextFile(path).left(MaxFileUnits);
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool ok = false;
    if (words.size() >= 1) {
        const int failures = words[0].toInt(&ok);
        // A negative count, or one of MaxFailures or more, is ignored and the count stays 0; for
        // example "7 0" gives no failures.
        if (ok && failures >= 0 && failures < MaxFailures)
            attempts.failures = failures;
    }
    if (words.size() >= 2) {
        const qint64 until = words[1].toLongLong(&ok);
        if (ok && until > 0)
            attempts.waitUntil = until;
    }
    return attempts;
}

bool PinAttempts::write(const QString &path) const
{
    TextWriter writer;
    writer.numberLine({failures, waitUntil});
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // A folder the user may not write can still hold a count file the user may: it is written in place.
    file.setDirectWriteFallback(true);
    // Rights first: the count says something about the PIN.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = writer.bytes();
    return file.write(bytes) == bytes.size() && file.commit();
}

qint64 PinAttempts::waitLeft(qint64 now) const
{
    if (waitUntil <= now)
        return 0;
    // The clamp keeps a wait from growing when the clock goes back: a waitUntil of now + 90000
    // gives 30000.
    return qMin(waitUntil - now, WaitMilliseconds);
}

void PinAttempts::recordFailure(qint64 now)
{
    if (++failures < MaxFailures)
        return;
    // The fifth wrong PIN takes failures from 4 to 5, which reaches MaxFailures, so the count
    // restarts at 0 and the wait begins.
    failures = 0;
    waitUntil = now + WaitMilliseconds;
}

} // namespace kyr
