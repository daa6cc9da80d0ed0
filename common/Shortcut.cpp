/*
 * Reads and writes the one-line shortcut format. readShortcutFile reads up to MaxShortcutBytes and
 * decodeShortcutBytes decodes them as UTF-16LE or as 8-bit text, chosen by a count of zero bytes.
 * parseShortcut then splits the first line into number, target and arguments. writeShortcutFile
 * hands Shortcut::text to writeTextFile.
 */
#include "common/Shortcut.h"

#include "common/Codepage.h"
#include "common/TextWriter.h"
#include "common/Utf16Text.h"

#include <QFile>

namespace kyr {

namespace {

// A shortcut is a single line; anything longer than a few path buffers is not one.
constexpr qint64 MaxShortcutBytes = 4096;

bool looksLikeUtf16Le(const QByteArray &bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    // ASCII text in UTF-16LE has a zero in every odd byte; 8-bit text has none.
    qsizetype zeros = 0;
    for (qsizetype i = 1; i < bytes.size(); i += 2)
        zeros += bytes.at(i) == 0 ? 1 : 0;
    // At least half the odd bytes must be zero: "ab" in UTF-16LE is 61 00 62 00, with zeros in
    // both odd bytes. Input of odd length is never taken as UTF-16LE.
    return zeros * 2 >= bytes.size() / 2;
}

} // namespace

QString Shortcut::text() const
{
    QString line = QString::number(number) + QStringLiteral("#\"") + target + u'"';
    if (!arguments.isEmpty())
        line += u' ' + arguments;
    return line;
}

std::optional<Shortcut> parseShortcut(QStringView text)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    // Only the first line counts; trimming also drops a trailing '\r'.
    QStringView line = (lineEnd < 0 ? text : text.left(lineEnd)).trimmed();
    const qsizetype hash = line.indexOf(u'#');
    // hash <= 0 also rejects a line that starts with '#', since it has no number.
    if (hash <= 0)
        return std::nullopt;
    bool ok = false;
    const int number = line.left(hash).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    QStringView rest = line.mid(hash + 1).trimmed();
    Shortcut shortcut;
    shortcut.number = number;
    if (rest.startsWith(u'"')) {
        // Example: 33#"/usr/bin/foot" -e htop gives target /usr/bin/foot and arguments "-e htop".
        const qsizetype close = rest.indexOf(u'"', 1);
        // A missing closing quote: the target runs to the end of the line.
        shortcut.target = (close < 0 ? rest.mid(1) : rest.mid(1, close - 1)).toString();
        if (close >= 0)
            shortcut.arguments = rest.mid(close + 1).trimmed().toString();
    } else {
        const qsizetype blank = rest.indexOf(u' ');
        // Without quotes the target ends at the first blank: 1#/bin/ls -l gives /bin/ls and "-l".
        shortcut.target = (blank < 0 ? rest : rest.left(blank)).toString();
        if (blank >= 0)
            shortcut.arguments = rest.mid(blank + 1).trimmed().toString();
    }
    if (shortcut.target.isEmpty())
        return std::nullopt;
    return shortcut;
}

QString decodeShortcutBytes(const QByteArray &bytes)
{
    return looksLikeUtf16Le(bytes) ? decodeUtf16Le(bytes) : decodePackageName(bytes);
}

std::optional<Shortcut> readShortcutFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseShortcut(decodeShortcutBytes(file.read(MaxShortcutBytes)));
}

bool writeShortcutFile(const QString &path, const Shortcut &shortcut)
{
    return writeTextFile(path, shortcut.text());
}

bool isShortcutPath(QStringView path)
{
    return path.endsWith(u".lnk", Qt::CaseSensitive);
}

} // namespace kyr
