/*
 * Loads, checks and saves everything the settings dialog edits. loadSettings reads each record
 * from the data root's files for the current screen width, and checkImages turns bad image fields
 * into a message for the user. saveSettings writes the image files, the start-up entry, the theme
 * definition and the four records, collecting every failure in a SaveOutcome instead of stopping.
 * The outcome's image flags feed shellActionAfterSave, which chooses between a reload and a
 * restart. Image fields keep "%s" as typed in their files and are expanded against the data root
 * only for the checks and the theme definition.
 */
#include "settings/model/SettingsModel.h"

#include "common/Format.h"
#include "common/NameResolver.h"
#include "common/Paths.h"
#include "settings/model/StartupEntry.h"
#include "themes/ThemeDefinition.h"

#include <QDir>
#include <QFileInfo>

namespace kyr::settings {

namespace {

// The image fields' text with "%s" replaced by the data root, as the desktop and the taskbar read it.
QString expanded(const QString &field, const QString &dataRoot)
{
    return substitutePercentS(field, dataRoot);
}

bool isDisabled(const QString &taskbarField)
{
    // An empty field and the disabled word both mean no taskbar; saveImages stores the empty field
    // as the disabled word.
    return taskbarField.isEmpty() || taskbarField == taskbarDisabledWord();
}

// A stored line that names no picture (a missing file, an empty line) and "Disabled" show the same: no
// taskbar. Replacing one with the other changes nothing on screen and needs no restart.
bool sameTaskbar(const QString &storedLine, const QString &newLine)
{
    // Only this one direction counts as equal beyond plain equality. A stored empty line with a
    // new disabled word gives true; a stored picture line with a new disabled word gives false.
    if (storedLine.isEmpty() && newLine == taskbarDisabledWord())
        return true;
    return storedLine == newLine;
}

std::optional<QString> checkImage(const QString &what, const QString &field, const QString &dataRoot,
                                  const PictureCheck &pictureLoads)
{
    const QString path = expanded(field, dataRoot);
    // Both the raw field and the expanded path must fit, because "%s" expansion can make the path
    // longer; the message states MaxPath - 1 as the limit.
    if (!fitsPathBuffer(field) || !fitsPathBuffer(path)) {
        return QStringLiteral(
                   "The %1 path is longer than %2 characters. Choose a picture with a shorter path.")
            .arg(what)
            .arg(MaxPath - 1);
    }
    // Theme pictures are found ignoring case, as the desktop and the taskbar find them.
    const QString found = resolveCaseInsensitive(path);
    // When the case-insensitive search finds nothing, the path as typed is checked. Testing for a
    // folder before testing existence and loading gives a folder its own message.
    const QFileInfo info(found.isEmpty() ? path : found);
    if (info.isDir()) {
        return QStringLiteral("\"%1\" is a folder. Choose a picture file (.png or .bmp) as the %2.")
            .arg(path, what);
    }
    if (!info.exists())
        return QStringLiteral("The %1 \"%2\" does not exist.").arg(what, path);
    // The loader check gets the resolved file path, while the message shows the expanded path as
    // typed.
    if (!pictureLoads(info.filePath()))
        return QStringLiteral("The %1 \"%2\" cannot be loaded as a picture.").arg(what, path);
    return std::nullopt;
}

void noteFailure(SaveOutcome &outcome, const QString &file, const QString &reason)
{
    // An empty reason becomes "not written", so every failure line has text after the file name.
    outcome.failures << QStringLiteral("%1: %2").arg(file, reason.isEmpty() ? QStringLiteral("not written")
                                                                            : reason);
}

template <typename Record>
void writeRecord(SaveOutcome &outcome, const Record &record, const QString &file)
{
    QString error;
    if (!record.write(file, &error))
        noteFailure(outcome, file, error);
}

void saveImages(const SettingsLocation &location, const SettingsValues &values, SaveOutcome &outcome)
{
    // An empty field is written as the disabled word, which loadSettings turns back into an empty
    // field.
    const QString taskbarLine = values.taskbarImage.isEmpty() ? taskbarDisabledWord() : values.taskbarImage;
    const QString storedTaskbar = TaskbarImageSetting::read(location.taskbarImageFile()).line;
    // The file is rewritten only when its line differs. The change flag is set only after a
    // successful write, and only when sameTaskbar says the screen would change.
    if (taskbarLine != storedTaskbar) {
        QString error;
        if (TaskbarImageSetting{taskbarLine}.write(location.taskbarImageFile(), &error))
            outcome.taskbarImageChanged = !sameTaskbar(storedTaskbar, taskbarLine);
        else
            noteFailure(outcome, location.taskbarImageFile(), error);
    }
    const QString storedDesktop = DesktopImageSetting::read(location.desktopImageFile()).line;
    // The desktop image has no equivalence rule: any differing line that is written counts as a
    // change and so leads to a restart.
    if (values.desktopImage != storedDesktop) {
        QString error;
        if (DesktopImageSetting{values.desktopImage}.write(location.desktopImageFile(), &error))
            outcome.desktopImageChanged = true;
        else
            noteFailure(outcome, location.desktopImageFile(), error);
    }
}

void saveStartupEntry(const SettingsLocation &location, bool loadAtStartup, SaveOutcome &outcome)
{
    QString error;
    // Clearing the option removes the entry; removeStartupEntry treats an entry that is already
    // gone as success.
    const bool done = loadAtStartup
                          ? writeStartupEntry(location.autostartFolder, location.desktopProgram, &error)
                          : removeStartupEntry(location.autostartFolder, &error);
    if (!done)
        noteFailure(outcome, startupEntryPath(location.autostartFolder), error);
}

void saveThemeDefinition(const SettingsLocation &location, const SettingsValues &values, SaveOutcome &outcome)
{
    const QString desktop = expanded(values.desktopImage, location.dataRoot);
    // The theme definition receives expanded paths, unlike the image files, which keep "%s".
    const QString taskbar = isDisabled(values.taskbarImage)
                                ? taskbarDisabledWord()
                                : expanded(values.taskbarImage, location.dataRoot);
    if (!writeThemeDefinitionForImages(desktop, taskbar)) {
        // The failure is reported against the definition file in the desktop image's folder, or
        // inside the path itself when it is a folder.
        const QString root = QFileInfo(desktop).isDir() ? desktop : QFileInfo(desktop).path();
        noteFailure(outcome, joinPath(root, {ThemeDefinitionFileName}), {});
    }
}

} // namespace

QString SettingsLocation::taskbarImageFile() const
{
    return TaskbarImageSetting::filePath(dataRoot, screenWidth);
}

QString SettingsLocation::desktopImageFile() const
{
    return DesktopImageSetting::filePath(dataRoot, screenWidth);
}

QString SettingsLocation::defaultsFile() const
{
    return configFile(dataRoot, u"defaults.dat");
}

QString SettingsLocation::startMenuFile() const
{
    return StartMenuSettings::filePath(dataRoot);
}

QString SettingsLocation::pimFile() const
{
    return configFile(dataRoot, u"pim.dat");
}

QString taskbarDisabledWord()
{
    return QString::fromUtf16(TaskbarDisabled);
}

SettingsValues loadSettings(const SettingsLocation &location)
{
    SettingsValues values;
    values.taskbarImage = TaskbarImageSetting::read(location.taskbarImageFile()).line;
    // The disabled word is shown as an empty field, which round-trips through saveImages.
    if (values.taskbarImage == taskbarDisabledWord())
        values.taskbarImage.clear();
    values.desktopImage = DesktopImageSetting::read(location.desktopImageFile()).line;
    values.loadAtStartup = startupEntryExists(location.autostartFolder);
    values.defaults = DefaultsSettings::read(location.defaultsFile());
    values.pim = PimSettings::read(location.pimFile());
    values.startMenu = StartMenuSettings::read(location.startMenuFile());
    values.touch = TouchSettings::read(TouchSettings::filePath(location.dataRoot));
    return values;
}

std::optional<QString> checkImages(const SettingsValues &values, const QString &dataRoot,
                                   const PictureCheck &pictureLoads)
{
    // A whitespace-only desktop field counts as empty. The desktop is checked first, so at most
    // one message is returned, and the taskbar is checked only when it is not disabled.
    if (values.desktopImage.trimmed().isEmpty())
        return QStringLiteral("Choose a desktop image: the desktop cannot start without one.");
    if (auto problem =
            checkImage(QStringLiteral("desktop image"), values.desktopImage, dataRoot, pictureLoads))
        return problem;
    if (isDisabled(values.taskbarImage))
        return std::nullopt;
    return checkImage(QStringLiteral("taskbar image"), values.taskbarImage, dataRoot, pictureLoads);
}

bool hasImageExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
}

SaveOutcome saveSettings(const SettingsLocation &location, const SettingsValues &values)
{
    SaveOutcome outcome;
    // The folder's creation result is not checked; if it fails, the writes that follow report
    // their own failures.
    QDir().mkpath(configFolder(location.dataRoot));
    // Each step appends its failures to the outcome and the next step still runs.
    saveImages(location, values, outcome);
    saveStartupEntry(location, values.loadAtStartup, outcome);
    saveThemeDefinition(location, values, outcome);
    writeRecord(outcome, values.defaults, location.defaultsFile());
    writeRecord(outcome, values.startMenu, location.startMenuFile());
    PimSettings pim = values.pim;
    // Only the written copy has its reserved fields zeroed; values.pim is left as given.
    pim.reserved[0] = pim.reserved[1] = pim.reserved[2] = 0;
    writeRecord(outcome, pim, location.pimFile());
    writeRecord(outcome, values.touch, TouchSettings::filePath(location.dataRoot));
    return outcome;
}

ShellAction shellActionAfterSave(bool imageChanged, bool desktopRunning, bool taskbarRunning)
{
    // For example, (false, true, false) gives Reload, while (false, false, false) gives Restart.
    if (imageChanged || (!desktopRunning && !taskbarRunning))
        return ShellAction::Restart;
    return ShellAction::Reload;
}

} // namespace kyr::settings
