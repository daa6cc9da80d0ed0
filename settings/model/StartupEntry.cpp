#include "settings/model/StartupEntry.h"

#include "common/AtomicFile.h"
#include "common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr::settings {

namespace {

// Characters that make an Exec argument need quotes.
constexpr QStringView ReservedCharacters = u" \t\n\"'\\><~|&;$*?#()`";
// Characters that need a backslash inside the quotes.
constexpr QStringView EscapedInQuotes = u"\"`$\\";

bool needsQuotes(const QString &argument)
{
    if (argument.isEmpty())
        return true;
    for (QChar c : argument) {
        if (ReservedCharacters.contains(c))
            return true;
    }
    return false;
}

// An Exec value is also a string value, whose own escapes are undone first: every backslash is doubled
// once more, and a line end would end the key.
QString asStringValue(const QString &text)
{
    QString value;
    for (QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

} // namespace

QString startupEntryPath(const QString &autostartFolder)
{
    return joinPath(autostartFolder, {StartupEntryFileName});
}

QString quoteExecArgument(const QString &argument)
{
    QString quoted;
    // A percent sign would start a field code.
    const QString plain = QString(argument).replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes(argument))
        return plain;
    quoted += u'"';
    for (QChar c : plain) {
        if (EscapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

QString startupEntryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=KYR\n"
                          "Comment=Start the KYR shell\n"
                          "Exec=") +
           asStringValue(quoteExecArgument(program)) + QStringLiteral("\nTerminal=false\n");
}

bool startupEntryExists(const QString &autostartFolder)
{
    return QFileInfo::exists(startupEntryPath(autostartFolder));
}

bool writeStartupEntry(const QString &autostartFolder, const QString &program, QString *errorText)
{
    if (!QDir().mkpath(autostartFolder)) {
        if (errorText)
            *errorText = QStringLiteral("The folder could not be created.");
        return false;
    }
    return writeFileAtomically(startupEntryPath(autostartFolder), startupEntryText(program).toUtf8(),
                               errorText);
}

bool removeStartupEntry(const QString &autostartFolder, QString *errorText)
{
    QFile entry(startupEntryPath(autostartFolder));
    if (!entry.exists() || entry.remove())
        return true;
    if (errorText)
        *errorText = entry.errorString();
    return false;
}

} // namespace kyr::settings
