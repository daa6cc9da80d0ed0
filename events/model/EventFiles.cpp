/*
 * Maps event actions to files. Each event type has a folder under the root named by its command
 * word, and each action is one file there, named from the display name plus EventFileSuffix, with
 * the target as its first line. A failed run is recorded in a marker file beside it with
 * FailureSuffix appended. Writing or removing the event file also removes that marker. Names are
 * made usable as file names by replacing slashes and control characters, dropping leading dots and
 * cutting to a UTF-8 byte limit.
 */
#include "events/model/EventFiles.h"

#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr::events {

namespace {

// A file name holds at most 255 bytes; the name keeps room for ".event.failed".
constexpr qsizetype MaxFileNameBytes = 255;
constexpr qsizetype MaxNameBytes = MaxFileNameBytes - 13;
// The same limit applies when a reason is written and when it is read back.
constexpr qsizetype MaxReasonUnits = 259;

bool isUnsafe(char32_t c)
{
    return c == U'/' || c < 0x20 || c == 0x7f;
}

// Cuts only between whole code points: with maxBytes 3, "aé€" (1+2+3 bytes) gives "aé", because
// adding € brings the total to 6.
QString cutToBytes(const QString &name, qsizetype maxBytes)
{
    QString result;
    qsizetype bytes = 0;
    for (const char32_t c : name.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        bytes += one.toUtf8().size();
        if (bytes > maxBytes)
            break;
        result += one;
    }
    return result;
}

} // namespace

QString eventFolder(QStringView root, EventType type)
{
    return joinPath(root, {EventManagerFolder, commandWord(type)});
}

QString safeEventName(QStringView displayName)
{
    QString name;
    for (const char32_t c : displayName.toUcs4()) {
        const char32_t safe = isUnsafe(c) ? U'_' : c;
        name += QString::fromUcs4(&safe, 1);
    }
    qsizetype dots = 0;
    // Leading dots are skipped, so "..notes" becomes "notes" and "..." becomes empty, which
    // returns "_".
    while (dots < name.size() && name[dots] == u'.')
        ++dots;
    name = cutToBytes(name.mid(dots), MaxNameBytes);
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString eventFilePath(QStringView root, EventType type, QStringView displayName)
{
    return eventFolder(root, type) + u'/' + safeEventName(displayName) + QString::fromUtf16(EventFileSuffix);
}

QStringList eventFiles(QStringView root, EventType type)
{
    const QDir folder(eventFolder(root, type));
    QStringList paths;
    const QString pattern = u'*' + QString::fromUtf16(EventFileSuffix);
    // QDir::Name gives the name order that the runner runs actions in.
    for (const QFileInfo &info : folder.entryInfoList({pattern}, QDir::Files, QDir::Name))
        paths << info.filePath();
    return paths;
}

bool hasEventFiles(QStringView root, EventType type)
{
    return !eventFiles(root, type).isEmpty();
}

QString eventName(QStringView fileName)
{
    const QStringView suffix(EventFileSuffix);
    // A name without the suffix is returned whole.
    if (fileName.endsWith(suffix))
        return fileName.chopped(suffix.size()).toString();
    return fileName.toString();
}

std::optional<QString> readEventTarget(const QString &path)
{
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return std::nullopt;
    // An existing but empty file reads as an empty target, unlike a missing file, which gives
    // nullopt.
    return reader.readLine(MaxTargetUnits).value_or(QString());
}

bool writeEventFile(const QString &path, QStringView target, QString *errorText)
{
    if (!writeTextFile(path, target, errorText))
        return false;
    // A rewritten action starts fresh: its old failure mark is removed.
    clearFailing(path);
    return true;
}

bool removeEventFile(const QString &path, QString *errorText)
{
    QFile file(path);
    if (!file.remove()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    clearFailing(path);
    return true;
}

QString failureMarkerPath(const QString &eventPath)
{
    return eventPath + QString::fromUtf16(FailureSuffix);
}

// The write's result is discarded, and the reason is cut to MaxReasonUnits.
void markFailing(const QString &eventPath, QStringView reason)
{
    (void)writeTextFile(failureMarkerPath(eventPath), reason.left(MaxReasonUnits));
}

void clearFailing(const QString &eventPath)
{
    QFile::remove(failureMarkerPath(eventPath));
}

std::optional<QString> failureReason(const QString &eventPath)
{
    TextReader reader = TextReader::fromFile(failureMarkerPath(eventPath));
    if (!reader.exists())
        return std::nullopt;
    // Reads the whole marker, up to the same limit used when writing it.
    return reader.readRest(MaxReasonUnits);
}

} // namespace kyr::events
