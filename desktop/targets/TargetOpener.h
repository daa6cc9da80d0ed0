#pragma once

#include "desktop/model/DesktopModel.h"
#include "desktop/model/SlotFile.h"
#include "desktop/targets/SlotIcon.h"

#include <QString>

#include <optional>

class QWidget;

namespace kyr {

// The programs a target may be handed to.
inline constexpr char16_t FileExplorerProgram[] = u"\\Windows\\fexplore.exe";
inline constexpr char16_t SettingsRunnerProgram[] = u"\\Windows\\ctlpnl.exe";
// The settings runner started on its own shows the owner information page.
inline constexpr char16_t SettingsRunnerStartPage[] = u"cplmain.cpl,2,0";

// The desktop's own words, compared on their first characters ignoring case; "@my device" only as the
// whole target. LauncherWord is in SlotIcon.h.
inline constexpr const char16_t *BackWord = words::Back;
inline constexpr const char16_t *PagePropertiesWord = words::PageProperties;
inline constexpr int PagePropertiesCompared = 15;
// The taskbar's target list offers it; it opens the same configuration list as "@page properties".
inline constexpr const char16_t *DesktopPropertiesWord = words::DesktopProperties;
inline constexpr const char16_t *MyDeviceWord = words::MyDevice;
inline constexpr const char16_t *ProgramsWord = words::Programs;

// Where folders open: the launcher, or the file manager when the user chose it in the defaults file.
QString folderProgram(const QString &dataRoot, bool useFileManager);

// What opening a target needs from the desktop around it. The desktop implements it; tests record.
class TargetDesktop
{
public:
    virtual ~TargetDesktop() = default;

    // Slot n of the current page; nothing when its file cannot be read.
    virtual std::optional<SlotRecord> readSlot(int slotNumber) const = 0;
    // True when folders open in the file manager instead of the launcher (defaults file).
    virtual bool foldersInFileManager() const = 0;
    // The window that dialogs opened on the user's behalf belong to; may be null.
    virtual QWidget *dialogOwner() const = 0;

    // "@back": the previous page and layer of the history.
    virtual void goBack() = 0;
    // "@page properties": the desktop's configuration list.
    virtual void openPageProperties() = 0;
    // "virtual page ..." and "layer ..." targets.
    virtual void followPageLink(const QString &target, SwitchMode mode) = 0;
    virtual void followLayerLink(const QString &target) = 0;
};

// Opens what slots, Menu entries and start-up events name. Every start goes through the platform's one
// launcher (platform/Launcher.h).
class TargetOpener
{
public:
    TargetOpener(TargetDesktop &desktop, QString dataRoot);

    // Opens slot n of the current page: a directive, one of the desktop's words, a folder in the folder
    // program, or anything else through the launcher. True when it opened or there was nothing to open
    // (no file, no target); false when the start failed.
    bool openSlot(int slotNumber, SwitchMode mode = SwitchMode::Normal);

    // The same for a target and its slot's target attribute.
    bool openTarget(const QString &target, int attribute, SwitchMode mode = SwitchMode::Normal);

    // Opens a path as it is: no directives and none of the desktop's words. A shortcut to a folder opens
    // the folder in the folder program; the settings runner alone opens its start page. False when the
    // start failed.
    bool openPath(const QString &path) const;

    QString folderProgram() const;

private:
    void tellNotInstalled(const QString &target) const;

    TargetDesktop &m_desktop;
    QString m_dataRoot;
};

// Opens a path with a given folder program (see TargetOpener::openPath); a shortcut's "%s" is the data
// root.
bool openPath(const QString &path, const QString &folderProgram, const QString &dataRoot);

// The folder a shortcut leads to: a ".lnk" file whose target (its "%s" being the data root) is an
// existing folder, or a ".desktop" link to one. Nothing for any other file.
std::optional<QString> shortcutFolder(const QString &shortcutPath, const QString &dataRoot);

} // namespace kyr
