#pragma once

#include "settings/model/SettingsModel.h"

#include <QString>

class QWidget;

namespace kyr {
class ShellControl;
}

namespace kyr::settings {

// Where the start-up entry lies: $XDG_CONFIG_HOME/autostart (~/.config/autostart). With the fake device
// it is "<data root>Autostart", so that nothing outside the data root is touched.
QString autostartFolder();

// The settings of this data root and screen.
SettingsLocation currentLocation();

// OK's work: refuses bad image fields with a message (nothing is written), saves, and names every file
// that could not be written. True when the dialog may close.
class SettingsCommit
{
public:
    SettingsCommit(SettingsLocation location, QWidget *owner)
        : m_location(std::move(location)), m_owner(owner)
    {}

    bool operator()(const SettingsValues &values);

    bool saved() const { return m_saved; }
    bool imageChanged() const { return m_outcome.imageChanged(); }

private:
    SettingsLocation m_location;
    QWidget *m_owner;
    bool m_saved = false;
    SaveOutcome m_outcome;
};

// True when the picture at path loads with the shell's picture loader (its content decides the format).
bool pictureLoads(const QString &path);

// After a save: the taskbar and the desktop read their files again, or the shell is restarted with
// "SWITCH" when a picture changed or no shell runs.
ShellAction applyToShell(bool imageChanged, ShellControl &shell);

// The program: the dialog, then the shell told or restarted. Returns the exit code.
int runSettings(int argc, char **argv);

} // namespace kyr::settings
