/*
 * Turns a taskbar target and its parameters into a program and an argument list, started without a
 * shell. planLaunch first reads a shortcut through resolveShortcut, then puts the data root in
 * place of "%s". It then picks one of three shapes: a folder, handed to the file manager or to the
 * launcher program in the data root; a quoted program whose trailing text is split into arguments;
 * or the whole text as the program. In every shape the shortcut's arguments come before the given
 * parameters.
 */
#include "taskbar/model/LaunchPlan.h"

#include "common/Format.h"
#include "common/Shortcut.h"

#include <QFileInfo>
#include <QProcess>

namespace kyr {

namespace {

constexpr char16_t LauncherProgram[] = u"KYRLauncher.exe";

struct Target
{
    QString text;
    QString arguments;
};

// Empty when the shortcut cannot be read, or when it (or the shortcut it names) has an empty
// target. Only one level is followed, so a second shortcut's target is used as it stands.
std::optional<Target> resolveShortcut(const QString &path)
{
    std::optional<Shortcut> shortcut = readShortcutFile(path);
    if (shortcut && isShortcutPath(shortcut->target)) // a shortcut naming another: followed once
        shortcut = readShortcutFile(shortcut->target);
    if (!shortcut || shortcut->target.isEmpty())
        return std::nullopt;
    return Target{shortcut->target, shortcut->arguments};
}

QString withoutOuterQuotes(const QString &text)
{
    if (!text.contains(u'"') || text.size() < 2)
        return text;
    return text.mid(1, text.size() - 2);
}

// Each text is split the way QProcess splits a command line (quotes group words, nothing is
// expanded), and the two lists are joined in this order.
QStringList joined(const QString &first, const QString &second)
{
    return QProcess::splitCommand(first) + QProcess::splitCommand(second);
}

} // namespace

std::optional<LaunchCommand> planLaunch(const QString &target, const QString &parameters,
                                        const LaunchContext &context)
{
    Target resolved{target, QString()};
    if (isShortcutPath(target)) {
        std::optional<Target> fromShortcut = resolveShortcut(target);
        if (!fromShortcut)
            return std::nullopt;
        resolved = *fromShortcut;
    }
    const QString text = substitutePercentS(resolved.text, context.dataRoot).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString unquoted = withoutOuterQuotes(text);
    // The quotes come off only for the folder test, so a quoted "\"/data/x\"" is tested as
    // /data/x.
    if (!unquoted.isEmpty() && QFileInfo(unquoted).isDir()) {
        if (context.foldersInFileManager)
            return LaunchCommand{unquoted, {}};
        return LaunchCommand{context.dataRoot + QString::fromUtf16(LauncherProgram), {unquoted}};
    }
    // A quoted program followed by more text: the program between the quotes, the rest as arguments.
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        // close > 1 needs at least one character between the quotes. For "\"/bin/app\" -v" close
        // is 9, so the program is /bin/app and " -v" gives the argument -v. Empty quotes or a
        // missing closing quote fall through to the last case.
        if (close > 1) {
            QStringList arguments = joined(text.mid(close + 1), resolved.arguments);
            arguments += QProcess::splitCommand(parameters);
            return LaunchCommand{text.mid(1, close - 1), arguments};
        }
    }
    // Here the whole text is the program name, spaces and all, and it is never split.
    return LaunchCommand{text, joined(resolved.arguments, parameters)};
}

} // namespace kyr
