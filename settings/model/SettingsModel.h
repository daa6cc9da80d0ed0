#pragma once

#include "common/config/DesktopConfig.h"
#include "common/config/TaskbarConfig.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kyr::settings {

// Where the settings live: the data root's configuration files for one screen width, and the folder of
// the start-up entry.
struct SettingsLocation
{
    QString dataRoot; // ends in "/"
    int screenWidth = 0;
    QString autostartFolder;
    QString desktopProgram; // what the start-up entry starts

    QString taskbarImageFile() const;
    QString desktopImageFile() const;
    QString defaultsFile() const;
    QString startMenuFile() const;
    QString pimFile() const;
};

// Everything the dialog edits, as the shared records hold it. The image fields are kept as the user
// typed them: "%s" stands for the data root.
struct SettingsValues
{
    QString taskbarImage; // empty: no taskbar ("Disabled" is stored)
    QString desktopImage;
    bool loadAtStartup = false;
    DefaultsSettings defaults;
    PimSettings pim;
    StartMenuSettings startMenu;
    TouchSettings touch;

    friend bool operator==(const SettingsValues &, const SettingsValues &) = default;
};

// The word taskbar<width>.dat holds for "no taskbar".
QString taskbarDisabledWord();

// Reads every file; missing or short files give the records' defaults.
SettingsValues loadSettings(const SettingsLocation &location);

// True when the picture at an expanded path can be loaded. The dialog passes the picture loader's check.
using PictureCheck = std::function<bool(const QString &path)>;

// Why the image fields cannot be saved, in words for the user, or nothing when they can: a desktop image
// is required; each path must fit a path buffer once "%s" is replaced; a folder is not a picture; a
// picture must load.
std::optional<QString> checkImages(const SettingsValues &values, const QString &dataRoot,
                                   const PictureCheck &pictureLoads);

// True when a picker's choice may go into an image field: a ".png" or ".bmp" file, any case.
bool hasImageExtension(const QString &path);

struct SaveOutcome
{
    bool taskbarImageChanged = false;
    bool desktopImageChanged = false;
    // One line per file that could not be written, naming the file and the reason.
    QStringList failures;

    bool imageChanged() const { return taskbarImageChanged || desktopImageChanged; }
};

// Writes the settings: each image file only when its line differs from the stored one, the start-up
// entry created or removed, the theme's "olm.def", and the defaults, start menu, personal information
// and touch files always. A file that fails does not stop the others. Call checkImages() first.
SaveOutcome saveSettings(const SettingsLocation &location, const SettingsValues &values);

// What OK does to the running shell.
enum class ShellAction
{
    Reload,  // tell the taskbar and the desktop to read their files again
    Restart, // end the shell and start the desktop with "SWITCH"
};

// A picture change needs a restart, and so does a shell that is not running at all.
ShellAction shellActionAfterSave(bool imageChanged, bool desktopRunning, bool taskbarRunning);

} // namespace kyr::settings
