/*
 * Maps handheld-style program paths to commands on this machine and tells which targets are
 * missing. platformProgram normalizes a target and looks it up in a fixed table.
 * platformProgramCommand turns the result into a command line: the default application for a MIME
 * type, a settings target, xdg-open, or the first of several known executables on PATH.
 * programMissing combines both with file checks, and programsFolder picks the folder of
 * application entries to show.
 */
#include "platform/PlatformPrograms.h"

#include "common/DesktopEntry.h"
#include "common/Paths.h"
#include "platform/Launcher.h"
#include "platform/SystemSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kyr {

namespace {

// One table row: a lower-case path with forward slashes, compared ignoring case, and the program
// it names.
struct Known
{
    const char16_t *path;
    PlatformProgram program;
};

// Several paths may name one program, so the shortcut form and the executable form of a name both
// match.
constexpr Known KnownPrograms[] = {
    {u"/windows/fexplore.exe", PlatformProgram::FileExplorer},
    {u"/windows/ctlpnl.exe", PlatformProgram::SettingsRunner},
    {u"/windows/calendar.lnk", PlatformProgram::Calendar},
    {u"/windows/calendar.exe", PlatformProgram::Calendar},
    {u"/windows/tasks.lnk", PlatformProgram::Tasks},
    {u"/windows/tasks.exe", PlatformProgram::Tasks},
    {u"/windows/notetake.lnk", PlatformProgram::Notes},
    {u"/windows/notes.lnk", PlatformProgram::Notes},
    {u"/windows/addrbook.lnk", PlatformProgram::Contacts},
    {u"/windows/contacts.lnk", PlatformProgram::Contacts},
    {u"/windows/tmail.lnk", PlatformProgram::Mail},
    {u"/windows/tmail.exe", PlatformProgram::Mail},
    {u"/windows/shfind.exe", PlatformProgram::Search},
    {u"/windows/iexplore.exe", PlatformProgram::Browser},
    {u"/windows/cmd.exe", PlatformProgram::Terminal},
    {u"/windows/calc.exe", PlatformProgram::Calculator},
};

// The default application's command, with the arguments as its files.
std::optional<QStringList> defaultApplicationCommand(const QString &mimeType, const QStringList &arguments)
{
    const QString application = defaultApplicationFor(mimeType);
    if (application.isEmpty())
        return std::nullopt;
    const std::optional<DesktopEntry> entry = readDesktopEntry(application);
    // An entry that cannot be read, or one that is not an application, gives no command.
    if (!entry || !entry->isApplication())
        return std::nullopt;
    return execArguments(*entry, arguments);
}

std::optional<QStringList> firstExecutable(const QStringList &candidates)
{
    // Candidates are tried in order, so earlier names win; the path that is found is the whole
    // command, with no arguments.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return QStringList{path};
    }
    return std::nullopt;
}

std::optional<QStringList> fileManagerCommand(const QStringList &arguments)
{
    if (auto command = defaultApplicationCommand(QStringLiteral("inode/directory"), arguments))
        return command;
    // Without a chosen file manager the desktop's opener still shows a folder.
    const QString folder = arguments.value(0, QDir::homePath());
    // xdg-open gets the first argument, or the home folder when no argument is given.
    return QStringList{QStringLiteral("xdg-open"), folder};
}

std::optional<QStringList> settingsCommand(const QStringList &arguments)
{
    // The first argument names the page; when settingsTargetFor finds no target, there is no
    // command.
    const std::optional<QString> target = settingsTargetFor(arguments.value(0));
    if (!target)
        return std::nullopt;
    return QStringList{*target};
}

} // namespace

std::optional<PlatformProgram> platformProgram(QStringView target)
{
    QString path = target.trimmed().toString();
    // Blanks and backslashes are normalized first: " \Windows\Calc.exe " becomes
    // "/Windows/Calc.exe", which matches "/windows/calc.exe" ignoring case.
    path.replace(u'\\', u'/');
    // A linear scan of the table, in which the first match wins.
    for (const Known &known : KnownPrograms) {
        if (path.compare(QStringView(known.path), Qt::CaseInsensitive) == 0)
            return known.program;
    }
    return std::nullopt;
}

std::optional<QStringList> platformProgramCommand(PlatformProgram program, const QStringList &arguments)
{
    switch (program) {
    case PlatformProgram::FileExplorer:
        return fileManagerCommand(arguments);
    case PlatformProgram::SettingsRunner:
        return settingsCommand(arguments);
    case PlatformProgram::Calendar:
    case PlatformProgram::Tasks:
        // Calendar and Tasks both open the calendar application, started without the target's
        // arguments.
        return defaultApplicationCommand(QStringLiteral("text/calendar"), {});
    case PlatformProgram::Notes:
        return defaultApplicationCommand(QStringLiteral("text/plain"), {});
    case PlatformProgram::Contacts:
        return defaultApplicationCommand(QStringLiteral("text/vcard"), {});
    case PlatformProgram::Mail:
        // Mail needs no lookup here: xdg-open with a bare mailto: opens whatever handles that
        // scheme.
        return QStringList{QStringLiteral("xdg-open"), QStringLiteral("mailto:")};
    case PlatformProgram::Search:
        return firstExecutable(
            {QStringLiteral("catfish"), QStringLiteral("gnome-search-tool"), QStringLiteral("fsearch")});
    case PlatformProgram::Browser:
        // The known browser executables are tried only when no https handler gives a command.
        if (auto command = defaultApplicationCommand(QStringLiteral("x-scheme-handler/https"), arguments))
            return command;
        return firstExecutable({QStringLiteral("x-www-browser"), QStringLiteral("firefox-esr"),
                                QStringLiteral("firefox"), QStringLiteral("chromium"),
                                QStringLiteral("epiphany-browser")});
    case PlatformProgram::Terminal:
        return firstExecutable({QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"),
                                QStringLiteral("kgx"), QStringLiteral("xfce4-terminal"),
                                QStringLiteral("lxterminal"), QStringLiteral("konsole"),
                                QStringLiteral("xterm")});
    case PlatformProgram::Calculator:
        return firstExecutable({QStringLiteral("gnome-calculator"), QStringLiteral("galculator"),
                                QStringLiteral("kcalc"), QStringLiteral("qalculate-gtk"),
                                QStringLiteral("xcalc")});
    }
    // Reached only with a value outside the enumeration.
    return std::nullopt;
}

bool programMissing(const QString &target)
{
    // Any other handheld program is missing when no command can be made even without arguments,
    // for example the calculator when none of its five names is found on PATH.
    if (const std::optional<PlatformProgram> program = platformProgram(target)) {
        // The settings runner needs its page to say what it starts; it is part of the shell.
        return *program != PlatformProgram::SettingsRunner && !platformProgramCommand(*program, {});
    }
    const QString path = target.trimmed();
    // Relative paths, URLs and system program names are never reported missing; only an absolute
    // path that does not exist is.
    if (!QDir::isAbsolutePath(path) || !urlScheme(path).isEmpty() || !systemProgramName(path).isEmpty())
        return false;
    return !QFileInfo::exists(path);
}

QString programsFolder()
{
    const QString user =
        withTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    // The user's applications folder is used only when it directly holds at least one .desktop
    // file.
    if (!QDir(user).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty())
        return user;
    for (const QString &folder : applicationFolders()) {
        // Among the system folders, the user's own folder is skipped by comparing it without its
        // trailing slash, and only folders that exist are taken.
        if (QFileInfo(folder).isDir() && folder != user.chopped(1))
            return withTrailingSlash(folder);
    }
    // When no system folder exists either, the user's folder is still returned, empty or not.
    return user;
}

} // namespace kyr
