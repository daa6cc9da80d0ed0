/*
 * Switches the shell to a theme. The theme root's definition is read and is used only when both of
 * its names stay inside that root. The two width-specific configuration files are then rewritten
 * from it, and the shell is restarted through the ShellControl passed in. The restart happens
 * whether or not the definition was usable, and the switch marker holding the launcher's folder is
 * written only after the restart reports Started.
 */
#include "themes/ThemeSwitch.h"

#include "common/Paths.h"
#include "common/TextWriter.h"
#include "themes/ThemeDefinition.h"

#include <QDir>

namespace kyr {

namespace {

constexpr char16_t SwitchMarkerFileName[] = u"switch.dat";

QString withoutTrailingSlash(QString path)
{
    // size() > 1 keeps a lone "/" intact, while "/t//" becomes "/t", so a root given with or
    // without a trailing slash yields the same file paths.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString themeFilePath(const QString &themeRoot, const QString &name)
{
    return withoutTrailingSlash(themeRoot) + u'/' + name;
}

// A definition from a package is foreign input: its names must stay inside the theme root, or the
// desktop would be pointed at (and later write beside) a picture anywhere on disk.
bool usable(const ThemeDefinition &definition)
{
    return isThemeFileName(definition.taskbarImage) && isThemeFileName(definition.desktopImage) &&
           !definition.desktopImage.isEmpty();
}

bool writeConfiguration(const ThemeSwitchRequest &request, const ThemeDefinition &definition)
{
    QDir().mkpath(configFolder(request.dataRoot));
    const QString taskbarFile = configFile(request.dataRoot, widthFileName(u"taskbar", request.screenWidth));
    const QString desktopFile = configFile(request.dataRoot, widthFileName(u"desktop", request.screenWidth));
    // Both files are written before the results are combined, so a failed taskbar file does not
    // stop the desktop file from being written.
    const bool taskbarWritten =
        writeTextFile(taskbarFile, taskbarConfigurationFor(request.themeRoot, definition.taskbarImage));
    const bool desktopWritten =
        writeTextFile(desktopFile, desktopConfigurationFor(request.themeRoot, definition.desktopImage));
    return taskbarWritten && desktopWritten;
}

} // namespace

QString taskbarConfigurationFor(const QString &themeRoot, const QString &taskbarImage)
{
    // "Disabled" is kept as the bare word instead of becoming a path under the theme root.
    if (taskbarImage == TaskbarDisabled)
        return QString::fromUtf16(TaskbarDisabled);
    return themeFilePath(themeRoot, taskbarImage);
}

QString desktopConfigurationFor(const QString &themeRoot, const QString &desktopImage)
{
    return themeFilePath(themeRoot, desktopImage);
}

RestartResult restartShell(ShellControl &shell)
{
    // Only one window is asked to close; the wait below covers both programs whichever one was
    // running.
    if (shell.desktopRunning())
        shell.closeDesktop();
    else if (shell.taskbarRunning())
        shell.closeTaskbar();
    if (!shell.waitUntilShellGone(ShellExitTimeoutMs)) {
        shell.tell(QStringLiteral("The shell did not end in time, so it was not restarted. "
                                  "The new settings show at its next start."));
        return RestartResult::ShellStillRunning;
    }
    if (!shell.startDesktop({QString::fromUtf16(SwitchCommandWord)})) {
        shell.tell(QStringLiteral("The shell could not be started again."));
        return RestartResult::StartFailed;
    }
    return RestartResult::Started;
}

ThemeSwitchOutcome switchTheme(const ThemeSwitchRequest &request, ShellControl &shell)
{
    ThemeSwitchOutcome outcome;
    const std::optional<ThemeDefinition> definition = readThemeDefinition(request.themeRoot);
    outcome.definitionUsed = definition && usable(*definition);
    if (outcome.definitionUsed)
        outcome.configurationWritten = writeConfiguration(request, *definition);
    outcome.restart = restartShell(shell);
    // A marker is written only for a shell that was really started again; a timeout or a failed
    // start leaves the marker as it was.
    if (outcome.restart == RestartResult::Started) {
        outcome.markerWritten =
            writeTextFile(configFile(request.dataRoot, SwitchMarkerFileName), request.currentFolder);
    }
    return outcome;
}

} // namespace kyr
