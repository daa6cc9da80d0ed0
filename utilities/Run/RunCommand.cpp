/*
 * Turns the Run box's two text fields into a start request. cleanTarget trims the Execute text and
 * strips one pair of surrounding quotes. resolveRunTarget follows a shortcut one step only when
 * that shortcut points at another shortcut. splitParameters breaks the parameter text into
 * arguments. runRequest chains these and returns an empty request when the target comes out empty.
 */
#include "utilities/Run/RunCommand.h"

#include "common/Format.h"
#include "common/Shortcut.h"

#include <optional>

namespace kyr::utilities {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QStringList splitParameters(QStringView text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Example: say "x""y" z gives three arguments: say, x"y and z.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'"') {
            current += u'"';
            inArgument = true;
            ++i;
        } else if (c == u'"') {
            // Checked before toggling, so inside quotes "" yields one quote, while outside quotes
            // the pair simply opens and closes (a""b gives ab).
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
            // Marking the argument here lets a bare "" produce an empty argument rather than
            // nothing.
            inArgument = true;
        } else if (isBlank(c) && !quoted) {
            // Runs of blanks add no empty arguments, since inArgument is only set by a character
            // or a quote.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString cleanTarget(QStringView text)
{
    QStringView target = text.trimmed();
    if (target.size() >= 2 && target.startsWith(u'"') && target.endsWith(u'"'))
        target = target.mid(1, target.size() - 2).trimmed();
    return target.toString();
}

QString resolveRunTarget(const QString &target, const QString &dataRoot)
{
    if (!isShortcutPath(target))
        return target;
    const std::optional<Shortcut> shortcut = readShortcutFile(target);
    if (shortcut && isShortcutPath(shortcut->target))
        return substitutePercentS(shortcut->target, dataRoot);
    return target;
}

RunRequest runRequest(QStringView executeText, QStringView parametersText, const QString &dataRoot)
{
    const QString target = cleanTarget(executeText);
    if (target.isEmpty())
        return {};
    return {resolveRunTarget(target, dataRoot), splitParameters(parametersText)};
}

} // namespace kyr::utilities
