/*
 * Reads the [Desktop Entry] group of a desktop file into a DesktopEntry and turns its Exec value
 * into an argument list. readDesktopEntry reads a bounded prefix of the file and hands it to
 * parseDesktopEntry. parseDesktopEntry walks the lines, keeps keys only inside that group and
 * passes each key to assign, which unescapes the value first. execArguments later splits
 * entry.exec with splitExec and expands field codes from the entry's own name, icon and path and
 * the given files.
 */
#include "common/DesktopEntry.h"

#include <QFile>

namespace kyr {

namespace {

// readDesktopEntry reads no more than this; keys past that point are never seen.
constexpr qint64 MaxDesktopFileBytes = 256 * 1024;

QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as is.
        if (value[i] != u'\\' || i + 1 >= value.size()) {
            out += value[i];
            continue;
        }
        // Example: "a\sb" gives "a b", while "\%" keeps both characters.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            // Not a string escape: the backslash belongs to the value (Exec quoting uses it).
            out += u'\\';
            out += next;
        }
    }
    return out;
}

bool toBool(QStringView value)
{
    // Only the exact word "true" after trimming counts; "True" or "1" read as false.
    return value.trimmed() == u"true";
}

void assign(DesktopEntry &entry, QStringView key, QStringView rawValue)
{
    // A key not listed here is ignored, and a key seen twice keeps the later value.
    const QString value = unescapeValue(rawValue);
    if (key == u"Type")
        entry.type = value;
    else if (key == u"Name")
        entry.name = value;
    else if (key == u"GenericName")
        entry.genericName = value;
    else if (key == u"Comment")
        entry.comment = value;
    else if (key == u"Icon")
        entry.icon = value;
    else if (key == u"Exec")
        entry.exec = value;
    else if (key == u"TryExec")
        entry.tryExec = value;
    else if (key == u"Path")
        entry.workingDirectory = value;
    else if (key == u"URL")
        entry.url = value;
    else if (key == u"Categories")
        entry.categories = value.split(u';', Qt::SkipEmptyParts);
    else if (key == u"Keywords")
        entry.keywords = value.split(u';', Qt::SkipEmptyParts);
    else if (key == u"NoDisplay")
        entry.noDisplay = toBool(value);
    else if (key == u"Hidden")
        entry.hidden = toBool(value);
    else if (key == u"Terminal")
        entry.terminal = toBool(value);
}

// Splits the Exec value into words. Nothing is run through a shell, so characters a shell would treat
// specially are taken literally; only an unterminated quote makes the value unusable.
std::optional<QStringList> splitExec(QStringView exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes a backslash escapes only the characters ", `, $ and backslash; before any
        // other character it is kept as text.
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        // Runs of blanks add no empty words, but a quoted "" has set inWord and so yields one
        // empty argument.
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            inWord = true;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(QStringView text, const QString &path)
{
    DesktopEntry entry;
    entry.path = path;
    bool inGroup = false;
    bool sawGroup = false;
    // Lines are trimmed, so indented keys and CRLF endings are accepted; '#' starts a comment only
    // at the start of a line.
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header stops key collection until [Desktop Entry] appears again.
            inGroup = line == u"[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals <= 0 drops lines without '=' and lines that start with '='.
        if (!inGroup || equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        // Skipping Name[de] and similar keys keeps the unlocalised value.
        if (key.contains(u'['))
            continue;
        assign(entry, key, line.mid(equals + 1).trimmed());
    }
    if (!sawGroup || entry.type.isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields nothing; the bytes read are taken as UTF-8.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseDesktopEntry(QString::fromUtf8(file.read(MaxDesktopFileBytes)), path);
}

std::optional<QStringList> execArguments(const DesktopEntry &entry, const QStringList &files)
{
    const auto words = splitExec(entry.exec);
    // The program itself is never a field code.
    if (!words || words->isEmpty() || words->front().startsWith(u'%'))
        return std::nullopt;
    QStringList argv;
    for (const QString &word : *words) {
        // A field code standing alone may expand to several arguments or none.
        if (word == u"%F" || word == u"%U") {
            argv << files;
            continue;
        }
        if (word == u"%i") {
            if (!entry.icon.isEmpty())
                argv << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != u'%') {
                expanded += word[i];
                continue;
            }
            // A '%' at the end of a word makes the whole value unusable.
            if (i + 1 >= word.size())
                return std::nullopt;
            const QChar code = word[++i];
            switch (code.unicode()) {
            case u'%':
                expanded += u'%';
                break;
            case u'f':
            case u'u':
                // With no files given, value(0) is empty and nothing is added.
                expanded += files.value(0);
                break;
            case u'c':
                expanded += entry.name;
                break;
            case u'k':
                expanded += entry.path;
                break;
            // The deprecated codes expand to nothing.
            case u'd':
            case u'D':
            case u'n':
            case u'N':
            case u'v':
            case u'm':
                break;
            default:
                return std::nullopt;
            }
        }
        // A word made only of codes that expand to nothing is dropped: Exec=foot %f with no files
        // gives ["foot"]. A literal word stays even when it is empty.
        if (!expanded.isEmpty() || !word.startsWith(u'%'))
            argv << expanded;
    }
    if (argv.isEmpty())
        return std::nullopt;
    // Example: "foot -e htop" becomes x-terminal-emulator -e foot -e htop.
    if (entry.terminal)
        argv = QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + argv;
    return argv;
}

} // namespace kyr
