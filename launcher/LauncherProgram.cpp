/*
 * Runs the launcher process. It joins the command-line arguments into a start folder, stops when
 * no desktop theme folder is known, and then claims the single-launcher name. A second start
 * forwards its folder and exits; the first builds the window and runs the event loop. The
 * callbacks given to claim read the window pointer, which is null before the window exists and
 * after the loop ends, so calls arriving then do nothing.
 */
#include "launcher/LauncherProgram.h"

#include "common/protocol/DesktopProtocol.h"
#include "launcher/LauncherInstance.h"
#include "launcher/LauncherWindow.h"
#include "library/DesktopQueries.h"
#include "platform/FileIcons.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QLoggingCategory>

namespace kyr {

Q_LOGGING_CATEGORY(lcLauncherProgram, "kyr.launcher")

int runLauncher(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KYRLauncher"));
    const QStringList arguments = app.arguments().mid(1);
    // Joining with spaces rebuilds a path that the shell split into several arguments; the result
    // is cut to 259 characters.
    const QString folder = arguments.join(u' ').left(259);

    // Without a desktop there is no theme to show: the launcher does not start.
    const std::optional<QString> themeFolder = desktopFolder(DesktopThemeFolder);
    if (!themeFolder) {
        qCInfo(lcLauncherProgram) << "no desktop is running; the launcher does not start";
        return 1;
    }

    LauncherInstance instance;
    LauncherWindow *window = nullptr;
    const WindowEndpoint::Claim claim = instance.claim(
        [&window](const QString &forwarded) {
            if (!window)
                return;
            if (!forwarded.isEmpty())
                window->openFolder(forwarded);
            window->showNormal();
            window->raise();
            window->activateWindow();
        },
        [&window] {
            if (window)
                window->close();
        },
        [&window] { return window ? window->currentFolder() : QString(); });
    if (claim == WindowEndpoint::Claim::AlreadyRunning) {
        if (!LauncherInstance::forward(folder))
            qCWarning(lcLauncherProgram) << "the running launcher did not answer";
        return 0;
    }

    prepareIconTheme();
    LauncherSetup setup;
    setup.themeFolder = *themeFolder;
    setup.themeRoot = desktopFolder(DesktopThemeRootFolder).value_or(QString());
    setup.dataRoot = installationFolder();
    setup.trashFolder = trashFolder();
    setup.startFolder = folder;
    setup.startedWithFolder = !folder.isEmpty();
    LauncherWindow launcherWindow(setup);
    window = &launcherWindow;
    launcherWindow.show();
    const int result = app.exec();
    // Cleared before launcherWindow goes out of scope, so a late bus callback cannot reach a
    // destroyed window.
    window = nullptr;
    waitForIconTheme();
    return result;
}

} // namespace kyr
