/*
 * Opens targets and paths through the platform launcher. openTarget tries directives first, then
 * the desktop's words in a fixed order: some act on the desktop through TargetDesktop, others
 * resolve to a folder or program. What is left starts in the folder program or, after an installed
 * check, as a program. openPath and shortcutFolder open plain paths, turning shortcuts to folders
 * into a folder-program start.
 */
#include "desktop/targets/TargetOpener.h"

#include "common/DesktopEntry.h"
#include "common/DisplayName.h"
#include "common/Format.h"
#include "common/Shortcut.h"
#include "desktop/model/PageTargets.h"
#include "library/directives/Directives.h"
#include "platform/AskService.h"
#include "platform/Launcher.h"
#include "platform/PlatformPrograms.h"

#include <QFileInfo>
#include <QUrl>

namespace kyr {

namespace {

constexpr QStringView RootFolder = u"/";
constexpr int AttributeStorageCard = 2;
// Old slot files name the root folder the handhelds' way.
constexpr QStringView HandheldRootFolder = u"\\";

bool beginsWith(QStringView target, QStringView word, qsizetype compared = -1)
{
    // With compared set, only that many leading characters of the word must match; -1 compares the
    // whole word.
    return target.startsWith(compared < 0 ? word : word.left(compared), Qt::CaseInsensitive);
}

// What the target attribute says, without the lock: a folder, a storage card or the root.
bool namesFolder(int attribute)
{
    // Attributes above 99 carry the lock and drop it by subtracting AttributeLocked.
    const int kind = attribute > 99 ? attribute - SlotRecord::AttributeLocked : attribute;
    return kind == SlotRecord::AttributeFolder || kind == AttributeStorageCard ||
           kind == SlotRecord::AttributeRoot;
}

bool isDesktopEntryPath(QStringView path)
{
    // The suffix compares case-sensitively.
    return path.endsWith(u".desktop");
}

} // namespace

QString folderProgram(const QString &dataRoot, bool useFileManager)
{
    return useFileManager ? QString::fromUtf16(FileExplorerProgram) : launcherProgram(dataRoot);
}

std::optional<QString> shortcutFolder(const QString &shortcutPath, const QString &dataRoot)
{
    QString target;
    if (isShortcutPath(shortcutPath)) {
        const std::optional<Shortcut> shortcut = readShortcutFile(shortcutPath);
        if (!shortcut)
            return std::nullopt;
        target = substitutePercentS(shortcut->target, dataRoot);
    } else if (isDesktopEntryPath(shortcutPath)) {
        const std::optional<DesktopEntry> entry = readDesktopEntry(shortcutPath);
        if (!entry || !entry->isLink())
            return std::nullopt;
        // Only a link to a local file URL counts; any other scheme gives nothing.
        const QUrl url(entry->url);
        if (!url.isLocalFile())
            return std::nullopt;
        target = url.toLocalFile();
    } else {
        return std::nullopt;
    }
    // Either kind must end at an existing folder; an empty target or a file gives nothing.
    if (target.isEmpty() || !QFileInfo(target).isDir())
        return std::nullopt;
    return target;
}

bool openPath(const QString &path, const QString &folderProgram, const QString &dataRoot)
{
    QString file = path;
    QStringList parameters;
    if (path == QStringView(SettingsRunnerProgram))
        parameters = {QString::fromUtf16(SettingsRunnerStartPage)};
    // A folder shortcut overrides the settings runner's start page, replacing both the file and
    // its parameters.
    if (const std::optional<QString> folder = shortcutFolder(path, dataRoot)) {
        file = folderProgram;
        parameters = {*folder};
    }
    return launcher().start(file, parameters);
}

TargetOpener::TargetOpener(TargetDesktop &desktop, QString dataRoot)
    : m_desktop(desktop), m_dataRoot(std::move(dataRoot))
{}

QString TargetOpener::folderProgram() const
{
    return kyr::folderProgram(m_dataRoot, m_desktop.foldersInFileManager());
}

bool TargetOpener::openSlot(int slotNumber, SwitchMode mode)
{
    const std::optional<SlotRecord> slot = m_desktop.readSlot(slotNumber);
    // An unreadable slot file returns true, as there is nothing to open.
    if (!slot)
        return true;
    return openTarget(slot->target, slot->attribute, mode);
}

bool TargetOpener::openTarget(const QString &target, int attribute, SwitchMode mode)
{
    if (target.isEmpty())
        return true;
    // Directives are tried before the desktop's words, and among the words the first match wins.
    if (executeDirective(target, m_desktop.dialogOwner()))
        return true;

    QString resolved = target;
    QString file;
    bool folder = false;
    if (beginsWith(target, LauncherWord)) {
        // The launcher word sets only the file to start; it still passes the folder and installed
        // checks below.
        file = launcherProgram(m_dataRoot);
    } else if (beginsWith(target, BackWord)) {
        m_desktop.goBack();
        return true;
    } else if (beginsWith(target, PagePropertiesWord, PagePropertiesCompared) ||
               beginsWith(target, DesktopPropertiesWord)) {
        m_desktop.openPageProperties();
        return true;
    } else if (target.compare(QStringView(MyDeviceWord), Qt::CaseInsensitive) == 0) {
        resolved = RootFolder.toString();
        folder = true;
    } else if (beginsWith(target, ProgramsWord)) {
        resolved = programsFolder();
        folder = true;
    } else if (isPageLinkTarget(target)) {
        m_desktop.followPageLink(target, mode);
        return true;
    } else if (isLayerLinkTarget(target)) {
        m_desktop.followLayerLink(target);
        return true;
    } else if (target == HandheldRootFolder) {
        // The handheld root maps to "/" without setting folder, so it opens as a folder only when
        // the attribute says so.
        resolved = RootFolder.toString();
    }
    if (file.isEmpty())
        file = resolved;

    // A folder word or a folder attribute hands the resolved path to the folder program and skips
    // the installed check.
    if (folder || namesFolder(attribute))
        return launcher().start(folderProgram(), {resolved});
    if (programMissing(file)) {
        tellNotInstalled(file);
        return true;
    }
    // Programs start without parameters.
    return launcher().start(file);
}

// A tap on a program this machine lacks says so, rather than opening the slot's editor as a failed start
// does: there is nothing wrong with the slot.
void TargetOpener::tellNotInstalled(const QString &target) const
{
    askService().tell(m_desktop.dialogOwner(), QStringLiteral("Not installed"),
                      QStringLiteral("\"%1\" is not installed on this machine.").arg(displayName(target)),
                      AskIcon::Information);
}

bool TargetOpener::openPath(const QString &path) const
{
    // The folder program is asked of the desktop on each call, so a changed default applies at
    // once.
    return kyr::openPath(path, folderProgram(), m_dataRoot);
}

} // namespace kyr
