/*
 * Runs the settings program. It finds where the settings live from the data root and the screen,
 * and asks LockGate before anything is read. It then shows SettingsDialog filled from the stored
 * values and routes the dialog's OK through SettingsCommit. The commit is captured by reference in
 * the dialog's callback and read again after the dialog closes. Only when the dialog was accepted
 * and the commit saved does the program inspect the running shell and either restart it or post
 * reload messages to the taskbar and the desktop.
 */
#include "settings/SettingsProgram.h"

#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "library/PictureLoader.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/MessageBus.h"
#include "platform/Screen.h"
#include "settings/SettingsDialog.h"
#include "themes/BusShellControl.h"
#include "themes/ThemeSwitch.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace kyr::settings {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "kyr.settings")

const QString Caption = QStringLiteral("KYR Settings");

} // namespace

QString autostartFolder()
{
    // dataRoot() is joined without a separator, so this relies on the root ending in "/".
    if (usingFakeDevice())
        return dataRoot() + QStringLiteral("Autostart");
    // The standard location carries no trailing slash, hence the leading "/" on "autostart".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

SettingsLocation currentLocation()
{
    SettingsLocation location;
    location.dataRoot = dataRoot();
    location.screenWidth = screenGeometry().width();
    location.autostartFolder = autostartFolder();
    // Joined to programFolder() with no separator added; this is the program the start-up entry
    // launches.
    location.desktopProgram = programFolder() + QString::fromUtf16(programs::Desktop);
    return location;
}

bool pictureLoads(const QString &path)
{
    // The loader the desktop and the taskbar draw with: what it refuses they cannot show.
    return !loadPicture(path, QSize()).isNull();
}

bool SettingsCommit::operator()(const SettingsValues &values)
{
    // Validation runs before any write, so a bad image field leaves every file untouched;
    // returning false keeps the dialog open for the user to correct it.
    if (const std::optional<QString> problem = checkImages(values, m_location.dataRoot, pictureLoads)) {
        askService().tell(m_owner, Caption, *problem, AskIcon::Warning);
        return false;
    }
    // m_saved is set even when some files failed, so the shell is still told about what was
    // written; the failures only raise an error box, and true still lets the dialog close.
    m_outcome = saveSettings(m_location, values);
    m_saved = true;
    if (!m_outcome.failures.isEmpty()) {
        qCWarning(lcSettings) << "not written:" << m_outcome.failures;
        askService().tell(m_owner, Caption,
                          QStringLiteral("These settings could not be saved:\n") +
                              m_outcome.failures.join(u'\n'),
                          AskIcon::Error);
    }
    return true;
}

ShellAction applyToShell(bool imageChanged, ShellControl &shell)
{
    // For example, with no image change and both the desktop and the taskbar running, the result
    // is Reload; with no image change and neither running, it is Restart.
    const ShellAction action =
        shellActionAfterSave(imageChanged, shell.desktopRunning(), shell.taskbarRunning());
    if (action == ShellAction::Restart) {
        restartShell(shell);
        return action;
    }
    // Reload is two posted user messages, one per window class; this call does not wait for them
    // to be handled.
    bus::post(QString::fromUtf16(programs::TaskbarClass), MessageUser, TaskbarReloadSettings);
    bus::post(QString::fromUtf16(programs::DesktopClass), MessageUser, DesktopReloadSettings);
    return action;
}

int runSettings(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(programs::Settings));
    // A failed seed is only logged, and the program goes on with whatever the data root holds.
    if (!seedDataRoot())
        qCWarning(lcSettings) << "the data root could not be filled from the shipped data";
    const SettingsLocation location = currentLocation();
    // Refusing the lock ends the program with exit code 0, before any settings are loaded.
    if (!LockGate(location.dataRoot).unlockFor(nullptr, QStringLiteral("open Settings")))
        return 0;
    SettingsCommit commit(location, nullptr);
    SettingsDialog dialog(loadSettings(location), location.dataRoot,
                          [&commit](const SettingsValues &values) { return commit(values); });
    // Cancel, or an OK whose commit never saved, leaves the shell untouched; the exit code is 0 on
    // every path.
    if (dialog.exec() != QDialog::Accepted || !commit.saved())
        return 0;
    BusShellControl shell;
    applyToShell(commit.imageChanged(), shell);
    return 0;
}

} // namespace kyr::settings
