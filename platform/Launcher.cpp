#include "platform/Launcher.h"

#include "common/DesktopEntry.h"
#include "common/Format.h"
#include "common/Paths.h"
#include "common/Shortcut.h"
#include "platform/FakeLog.h"
#include "platform/Folders.h"
#include "platform/PlatformPrograms.h"

#include <QFileInfo>
#include <QProcess>

namespace kyr {

namespace {

constexpr const char *SystemPrograms[] = {
    "KYR",    "taskbar",  "KYRLauncher", "Settings", "Package",  "Unpackage", "beacon",    "EventEditor",
    "Volume", "Tweakbox", "Run",         "KYRHelp",  "blackout", "reset",     "lightsout",
};

class ProcessLauncher : public Launcher
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        const QStringList argv = commandFor(program, arguments);
        if (argv.isEmpty())
            return false;
        return QProcess::startDetached(argv.front(), argv.mid(1));
    }
};

// With the fake device nothing is started, only recorded; end-to-end tests that run the whole shell set
// KYR_FAKE_STARTS_SHELL=1 so that the shell's own programs (the program folder's) still start each other,
// while every other program stays a record (but the one KYR_FAKE_STARTS_PROGRAM names).
class RecordingLauncher : public Launcher
{
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        fakelog::record(QStringLiteral("launch"), QStringList{program} + arguments);
        if (qEnvironmentVariable("KYR_FAKE_STARTS_SHELL") == u"1" && !systemProgramName(program).isEmpty())
            return m_processes.start(program, arguments);
        // An end-to-end test's own harmless window program, named by its whole path, starts too.
        if (const QString own = qEnvironmentVariable("KYR_FAKE_STARTS_PROGRAM");
            !own.isEmpty() && program == own)
            return m_processes.start(program, arguments);
        return !program.isEmpty();
    }

private:
    ProcessLauncher m_processes;
};

Launcher *& override()
{
    static Launcher *launcher = nullptr;
    return launcher;
}

QString stripExe(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

} // namespace

Launcher &launcher()
{
    if (override())
        return *override();
    static ProcessLauncher real;
    static RecordingLauncher fake;
    return usingFakeDevice() ? static_cast<Launcher &>(fake) : real;
}

void setLauncherForTesting(Launcher *launcher)
{
    override() = launcher;
}

QString systemProgramName(const QString &target)
{
    QString path = target.trimmed();
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    const QString name = stripExe(path.mid(slash + 1));
    // A name with a folder must be one of ours: the data root, the program folder or one of the data
    // root's own folders that the programs were installed in ("%sExtensions\\Run.exe").
    if (!folder.isEmpty()) {
        const bool ours = folder.startsWith(dataRoot()) || folder.startsWith(programFolder()) ||
                          folder.startsWith(QLatin1String("%s"));
        if (!ours)
            return {};
    }
    for (const char *program : SystemPrograms) {
        if (name.compare(QLatin1String(program), Qt::CaseInsensitive) == 0)
            return QLatin1String(program);
    }
    return {};
}

namespace {

QStringList commandForDesktopEntry(const QString &path, const QStringList &arguments)
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry || entry->hidden)
        return {};
    if (entry->isLink())
        return {QStringLiteral("xdg-open"), entry->url};
    if (!entry->isApplication())
        return {};
    return execArguments(*entry, arguments).value_or(QStringList());
}

QStringList commandFor(const QString &program, const QStringList &arguments, int shortcutDepth)
{
    const QString system = systemProgramName(program);
    if (!system.isEmpty())
        return QStringList{programFolder() + system} + arguments;
    if (const std::optional<PlatformProgram> platform = platformProgram(program)) {
        const QStringList command = platformProgramCommand(*platform, arguments).value_or(QStringList());
        // A settings page may be a desktop entry or the shell's own Settings: start it as such.
        const bool indirect = !command.isEmpty() && (command.front().endsWith(QLatin1String(".desktop")) ||
                                                     !systemProgramName(command.front()).isEmpty());
        return indirect && shortcutDepth < 1 ? commandFor(command.front(), command.mid(1), shortcutDepth + 1)
                                             : command;
    }
    if (isUrl(program))
        return {QStringLiteral("xdg-open"), program};
    const QFileInfo info(program);
    if (!info.exists())
        return {};
    if (isShortcutPath(program) && info.isFile()) {
        // A shortcut names its target and maybe arguments; a shortcut to a shortcut is followed once.
        const std::optional<Shortcut> shortcut = readShortcutFile(program);
        if (!shortcut || shortcutDepth >= 1)
            return {};
        QStringList all = QProcess::splitCommand(shortcut->arguments) + arguments;
        return commandFor(substitutePercentS(shortcut->target, dataRoot()), all, shortcutDepth + 1);
    }
    if (program.endsWith(QLatin1String(".desktop")) && info.isFile())
        return commandForDesktopEntry(program, arguments);
    if (info.isFile() && info.isExecutable())
        return QStringList{info.absoluteFilePath()} + arguments;
    return {QStringLiteral("xdg-open"), info.absoluteFilePath()};
}

} // namespace

QStringList commandFor(const QString &program, const QStringList &arguments)
{
    return commandFor(program, arguments, 0);
}

} // namespace kyr
