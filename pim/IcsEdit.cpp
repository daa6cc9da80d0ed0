/*
 * Edits iCalendar text in place: it deletes events or tasks, excludes one occurrence of a
 * recurring event, or marks a task completed, and copies every untouched byte of the file
 * unchanged. The text is unfolded into logical lines, and the components directly inside VCALENDAR
 * become spans with byte offsets. documentOf goes on only when those spans match libical's reading
 * in count, kind and UID, and each span is closed. Each change is a byte range plus a replacement,
 * and applied merges all of them. save then writes the result atomically, or removes the file when
 * no event or task would be left in it.
 */
#include "pim/IcsEdit.h"

#include "common/AtomicFile.h"
#include "pim/IcsReader.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace kyr::pim {

namespace {

// Files larger than 64 MiB are refused before they are read.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// One unfolded line of the file and where its physical lines lie.
struct Line
{
    QByteArray text; // unfolded, without the line end
    qsizetype begin = 0;
    qsizetype end = 0; // after the last line end
    QByteArray lineEnd;

    QByteArray name() const
    {
        qsizetype stop = 0;
        // The name ends at the first ':' or ';', so "DTSTART;TZID=X:..." gives "DTSTART".
        while (stop < text.size() && text[stop] != ':' && text[stop] != ';')
            ++stop;
        return text.left(stop).trimmed().toUpper();
    }
    QByteArray value() const
    {
        const qsizetype colon = text.indexOf(':');
        return colon < 0 ? QByteArray() : text.mid(colon + 1).trimmed();
    }
};

std::vector<Line> logicalLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype next = newline < 0 ? bytes.size() : newline + 1;
        QByteArray physical = bytes.mid(pos, next - pos);
        QByteArray lineEnd;
        // "\r\n" is checked before "\n"; a last line with no line end keeps an empty lineEnd.
        if (physical.endsWith("\r\n"))
            lineEnd = "\r\n";
        else if (physical.endsWith('\n'))
            lineEnd = "\n";
        physical.chop(lineEnd.size());
        // A line that starts with a space or tab joins the previous logical line without its first
        // character. end and lineEnd move to the new physical line, so removing the logical line
        // also removes all of its folded lines. A first line that starts with a space is not a
        // continuation, because there is no line before it to join.
        const bool continuation = !lines.empty() && (physical.startsWith(' ') || physical.startsWith('\t'));
        if (continuation) {
            lines.back().text += physical.mid(1);
            lines.back().end = next;
            lines.back().lineEnd = lineEnd;
        } else {
            lines.push_back({physical, pos, next, lineEnd});
        }
        pos = next;
    }
    return lines;
}

// A component directly inside a calendar, as it stands in the text.
struct Span
{
    QByteArray kind; // "VEVENT", "VTODO" or "OTHER"
    QString uid;
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype endLine = 0; // where its END line begins
    bool closed = false;
    QByteArray lineEnd;
    std::vector<Line> properties; // its own lines, not those of nested components
};

QByteArray normalKind(const QByteArray &name)
{
    return name == "VEVENT" || name == "VTODO" ? name : QByteArrayLiteral("OTHER");
}

std::vector<Span> spansOf(const QByteArray &bytes)
{
    std::vector<Span> spans;
    std::vector<QByteArray> open;
    for (const Line &line : logicalLines(bytes)) {
        const QByteArray name = line.name();
        if (name == "BEGIN") {
            open.push_back(line.value().toUpper());
            // A span opens only at depth 2 under VCALENDAR. Nested components such as alarms
            // inside an event are at depth 3, so they open no span of their own.
            if (open.size() == 2 && open[0] == "VCALENDAR")
                spans.push_back({normalKind(open[1]), {}, line.begin, line.end, 0, false, line.lineEnd, {}});
            continue;
        }
        if (name == "END") {
            // A span closes only on an END line at depth 2, and this check runs before the pop.
            if (open.size() == 2 && open[0] == "VCALENDAR" && !spans.empty()) {
                spans.back().end = line.end;
                spans.back().endLine = line.begin;
                spans.back().closed = true;
                // When the END line is the last line of the file and has no line end, lines
                // inserted before it use "\r\n".
                spans.back().lineEnd = line.lineEnd.isEmpty() ? QByteArrayLiteral("\r\n") : line.lineEnd;
            }
            if (!open.empty())
                open.pop_back();
            continue;
        }
        // Only depth-2 lines count as the span's properties, so a UID inside a nested component
        // never replaces the item's own UID.
        if (open.size() == 2 && open[0] == "VCALENDAR" && !spans.empty()) {
            if (name == "UID")
                spans.back().uid = QString::fromUtf8(line.value());
            spans.back().properties.push_back(line);
        }
    }
    return spans;
}

struct Edit
{
    qsizetype begin;
    qsizetype end;
    QByteArray replacement;
};

QByteArray applied(const QByteArray &bytes, std::vector<Edit> edits)
{
    // An insertion has begin equal to end, so it is a zero-length range. An insertion at endLine
    // follows a removal that ends there, because the check below rejects only a begin smaller than
    // pos.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.begin < b.begin; });
    QByteArray out;
    qsizetype pos = 0;
    for (const Edit &edit : edits) {
        if (edit.begin < pos)
            continue; // overlapping edits cannot happen; ignore rather than corrupt
        out += bytes.mid(pos, edit.begin - pos);
        out += edit.replacement;
        pos = edit.end;
    }
    out += bytes.mid(pos);
    return out;
}

// The file's text, its spans and libical's reading, when both agree component by component.
struct Document
{
    QByteArray bytes;
    std::vector<Span> spans;
    std::vector<IcsCalendar::Component> components;
};

std::optional<Document> documentOf(QByteArray bytes, const QString &path, QString *error)
{
    Document document;
    document.bytes = std::move(bytes);
    const IcsCalendar calendar = IcsCalendar::parse(document.bytes, path);
    document.spans = spansOf(document.bytes);
    document.components = calendar.components();
    // Span i is paired with component i by index. completionEdits and deleteAppointment rely on
    // that pairing to read recurrenceId and the other parsed fields.
    bool agree = calendar.isValid() && document.spans.size() == document.components.size();
    for (size_t i = 0; agree && i < document.spans.size(); ++i) {
        agree = document.spans[i].kind == document.components[i].kind &&
                document.spans[i].uid.trimmed() == document.components[i].uid.trimmed() &&
                document.spans[i].closed;
    }
    if (!agree) {
        setError(error, QStringLiteral("%1 cannot be changed safely").arg(path));
        return std::nullopt;
    }
    return document;
}

std::optional<Document> openDocument(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes) {
        setError(error, QStringLiteral("%1 cannot be read").arg(path));
        return std::nullopt;
    }
    return documentOf(file.readAll(), path, error);
}

bool hasItems(const Document &document, const std::vector<Edit> &edits)
{
    for (const Span &span : document.spans) {
        const bool removed = std::any_of(edits.begin(), edits.end(), [&](const Edit &edit) {
            // A span counts as removed only when an edit covers exactly its byte range with an
            // empty replacement.
            return edit.begin == span.begin && edit.end == span.end && edit.replacement.isEmpty();
        });
        if (span.kind != "OTHER" && !removed)
            return true;
    }
    return false;
}

bool save(const QString &path, const Document &document, const std::vector<Edit> &edits, bool removeEmptyFile,
          QString *error)
{
    // No edits means the UID matched nothing, so the item is reported as gone.
    if (edits.empty()) {
        setError(error, QStringLiteral("the item is no longer in %1").arg(path));
        return false;
    }
    // When a removal would leave only OTHER spans, the whole file is removed instead of being
    // rewritten.
    if (removeEmptyFile && !hasItems(document, edits)) {
        if (QFile::remove(path))
            return true;
        setError(error, QStringLiteral("%1 cannot be removed").arg(path));
        return false;
    }
    return writeFileAtomically(path, applied(document.bytes, edits), error);
}

QByteArray utcStamp(const QDateTime &when)
{
    // UTC in the basic form with a trailing Z, as used in COMPLETED and EXDATE values.
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

bool removeItem(const ItemKey &key, const QByteArray &kind, bool removeEmptyFile, QString *error)
{
    const std::optional<Document> document = openDocument(key.file, error);
    if (!document)
        return false;
    std::vector<Edit> edits;
    for (const Span &span : document->spans) {
        // Every span of that kind with that UID is removed, including any with a recurrence id,
        // because recurrenceId is not checked here.
        if (span.kind == kind && span.uid.trimmed() == key.uid)
            edits.push_back({span.begin, span.end, {}});
    }
    return save(key.file, *document, edits, removeEmptyFile, error);
}

std::vector<Edit> completionEdits(const Document &document, const QString &uid, const QDateTime &when)
{
    std::vector<Edit> edits;
    for (size_t i = 0; i < document.spans.size(); ++i) {
        const Span &span = document.spans[i];
        // Only a task with no recurrence id is changed, and the break below stops after the first
        // match. Its old STATUS, PERCENT-COMPLETE and COMPLETED lines are removed, and the new
        // ones go just before its END line.
        if (span.kind != "VTODO" || span.uid.trimmed() != uid || document.components[i].recurrenceId)
            continue;
        for (const Line &line : span.properties) {
            const QByteArray name = line.name();
            if (name == "STATUS" || name == "PERCENT-COMPLETE" || name == "COMPLETED")
                edits.push_back({line.begin, line.end, {}});
        }
        const QByteArray &end = span.lineEnd;
        edits.push_back(
            {span.endLine, span.endLine,
             "STATUS:COMPLETED" + end + "PERCENT-COMPLETE:100" + end + "COMPLETED:" + utcStamp(when) + end});
        break;
    }
    return edits;
}

} // namespace

std::optional<QByteArray> withTaskCompleted(const QByteArray &text, const QString &uid, const QDateTime &when)
{
    // With an empty path and no error string, this works on text that does not come from a file
    // and only reports failure as nullopt.
    const std::optional<Document> document = documentOf(text, QString(), nullptr);
    if (!document)
        return std::nullopt;
    const std::vector<Edit> edits = completionEdits(*document, uid, when);
    if (edits.empty())
        return std::nullopt;
    return applied(document->bytes, edits);
}

bool completeTask(const ItemKey &key, const QDateTime &when, QString *error)
{
    const std::optional<Document> document = openDocument(key.file, error);
    if (!document)
        return false;
    // Passes false for removeEmptyFile because completing a task never empties the file.
    return save(key.file, *document, completionEdits(*document, key.uid, when), false, error);
}

bool deleteTask(const ItemKey &key, bool removeEmptyFile, QString *error)
{
    return removeItem(key, "VTODO", removeEmptyFile, error);
}

bool deleteAppointment(const ItemKey &key, bool removeEmptyFile, QString *error)
{
    // Occurrence 0 stands for the whole item: every span with the UID is removed.
    if (key.occurrence == 0)
        return removeItem(key, "VEVENT", removeEmptyFile, error);
    const std::optional<Document> document = openDocument(key.file, error);
    if (!document)
        return false;
    std::vector<Edit> edits;
    bool excluded = false;
    for (size_t i = 0; i < document->spans.size(); ++i) {
        const Span &span = document->spans[i];
        const IcsCalendar::Component &component = document->components[i];
        if (span.kind != "VEVENT" || span.uid.trimmed() != key.uid)
            continue;
        // A component whose recurrenceId equals the occurrence is removed whole. A recurring
        // master with no recurrence id gets one EXDATE instead, and excluded keeps a second master
        // with the same UID from getting another.
        if (component.recurrenceId == key.occurrence) {
            edits.push_back({span.begin, span.end, {}});
        } else if (component.recurrenceId == 0 && component.recurring && !excluded) {
            const QDateTime start = QDateTime::fromSecsSinceEpoch(key.occurrence);
            const QByteArray value =
                component.allDay ? "EXDATE;VALUE=DATE:" + start.date().toString(u"yyyyMMdd").toLatin1()
                                 : "EXDATE:" + utcStamp(start);
            edits.push_back({span.endLine, span.endLine, value + span.lineEnd});
            excluded = true;
        }
    }
    return save(key.file, *document, edits, removeEmptyFile, error);
}

} // namespace kyr::pim
