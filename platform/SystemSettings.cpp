/*
 * Maps a settings-page parameter text to something to launch, and finds the default application
 * for a MIME type. settingsTargetFor() tries the data root's applets.dat first, then the page
 * table: pages with no desktop ids go to the data root's Settings.exe, the others to the first
 * well-known desktop file found, then to any Settings-category entry whose texts mention one of
 * the page's words. defaultApplicationFor() reads the [Default Applications] sections of the
 * user's and the application folders' mimeapps.list and defaults.list files in that order, and
 * returns the first listed id that exists as a file in an application folder.
 */
#include "platform/SystemSettings.h"

#include "common/DesktopEntry.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kyr {

namespace {

// parameter is compared case-insensitively by findPage(); role is what settingsRole() returns. An
// entry with no desktopIds is handled by the shell's own settings.
struct SettingsPage
{
    const char16_t *parameter;
    const char16_t *role;
    // Desktop file names of well-known settings pages, tried first, in order.
    QStringList desktopIds;
    // Words looked for in the Name, GenericName, Comment and Keywords of other settings entries.
    QStringList words;
};

const QList<SettingsPage> &settingsPages()
{
    // Built once, on first use. Several parameters share a role and candidate list; findPage()
    // returns the first entry whose parameter matches.
    static const QList<SettingsPage> pages = {
        {u"cplmain.cpl,16,0",
         u"date and time",
         {"gnome-datetime-panel", "kcm_clock", "time-admin"},
         {"date", "time", "clock"}},
        {u"cplmain.cpl,6,0",
         u"display",
         {"gnome-display-panel", "kcm_kscreen", "xfce-display-settings", "lxqt-config-monitor"},
         {"display", "brightness", "monitor"}},
        {u"btconfigce.cpl,0,1",
         u"bluetooth",
         {"gnome-bluetooth-panel", "blueman-manager", "kcm_bluetooth"},
         {"bluetooth"}},
        {u"tone.cpl,0,2",
         u"sound",
         {"gnome-sound-panel", "pavucontrol", "kcm_pulseaudio", "pavucontrol-qt"},
         {"sound", "audio", "volume"}},
        {u"itask.cpl,0,3",
         u"applications",
         {"gnome-applications-panel", "gnome-system-monitor", "lxqt-config-session"},
         {"application", "task", "process"}},
        {u"powerg.cpl,0,4",
         u"power",
         {"gnome-power-panel", "kcm_powerdevilprofilesconfig", "xfce4-power-manager-settings",
          "lxqt-config-powermanagement"},
         {"power", "battery"}},
        {u"cplmain.cpl,19,0",
         u"network",
         {"gnome-network-panel", "nm-connection-editor", "kcm_networkmanagement"},
         {"network", "connection", "wi-fi", "wifi"}},
        {u"cplmain.cpl,3,0",
         u"power",
         {"gnome-power-panel", "kcm_powerdevilprofilesconfig", "xfce4-power-manager-settings",
          "lxqt-config-powermanagement"},
         {"power", "battery"}},
        {u"cplmain.cpl,1,0",
         u"users",
         {"gnome-user-accounts-panel", "kcm_users", "users"},
         {"user", "password", "account"}},
        {u"cplmain.cpl,10,0",
         u"applications",
         {"gnome-applications-panel", "org.gnome.Software", "synaptic"},
         {"software", "application", "package"}},
        {u"cplmain.cpl,13,0", u"shell", {}, {}},
        {u"cplmain.cpl,17,0",
         u"network",
         {"gnome-network-panel", "nm-connection-editor", "kcm_networkmanagement"},
         {"network", "connection"}},
        {u"cplmain.cpl,4,0",
         u"system",
         {"gnome-info-overview-panel", "gnome-system-monitor", "kcm_about-distro"},
         {"memory", "system", "about"}},
        {u"cplmain.cpl,8,0",
         u"keyboard",
         {"gnome-keyboard-panel", "kcm_keyboard", "lxqt-config-input"},
         {"keyboard", "input"}},
        {u"cplmain.cpl,9,0",
         u"sound",
         {"gnome-sound-panel", "gnome-notifications-panel", "pavucontrol", "kcm_notifications"},
         {"sound", "notification"}},
        {u"cplmain.cpl,11,0", u"shell", {}, {}},
        {u"cplmain.cpl,12,0",
         u"keyboard",
         {"gnome-keyboard-panel", "kcm_keys", "lxqt-config-globalkeyshortcuts"},
         {"shortcut", "keyboard"}},
        {u"cplmain.cpl,18,0",
         u"region",
         {"gnome-region-panel", "kcm_regionandlang", "lxqt-config-locale"},
         {"region", "language", "locale"}},
        {u"cplmain.cpl,2,0",
         u"users",
         {"gnome-user-accounts-panel", "kcm_users", "users"},
         {"user", "account", "about me"}},
    };
    return pages;
}

// "CPLMAIN.CPL,16,0" finds the same entry as "cplmain.cpl,16,0"; text not in the table gives null.
const SettingsPage *findPage(QStringView parameterText)
{
    for (const SettingsPage &page : settingsPages()) {
        if (parameterText.compare(QStringView(page.parameter), Qt::CaseInsensitive) == 0)
            return &page;
    }
    return nullptr;
}

std::optional<QString> overrideFor(QStringView parameterText)
{
    TextReader reader = TextReader::fromFile(configFile(dataRoot(), u"applets.dat"));
    while (const std::optional<QString> line = reader.readLine(2 * MaxPath)) {
        const QString trimmed = line->trimmed();
        const qsizetype blank = trimmed.indexOf(u' ');
        // After trimming, blank is -1 on a one-word line, so such a line never matches.
        if (blank > 0 && QStringView(trimmed).left(blank).compare(parameterText, Qt::CaseInsensitive) == 0) {
            const QString target = trimmed.mid(blank + 1).trimmed();
            if (!target.isEmpty())
                return target;
        }
    }
    return std::nullopt;
}

bool isUsableSettingsEntry(const DesktopEntry &entry)
{
    // Unlike knownEntry(), a guessed entry must also be in the Settings category.
    return entry.isApplication() && !entry.hidden && entry.categories.contains(QStringLiteral("Settings"));
}

bool mentions(const DesktopEntry &entry, const QStringList &words)
{
    // Lowercased, so the lowercase words match regardless of case; matching is by substring, so
    // "time" also matches "timezone".
    const QString text = QStringList{entry.name, entry.genericName, entry.comment, entry.keywords.join(u' ')}
                             .join(u' ')
                             .toLower();
    for (const QString &word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

std::optional<QString> knownEntry(const SettingsPage &page, const QStringList &folders)
{
    // Ids are the outer loop: an earlier id found in any folder beats a later id in the first
    // folder.
    for (const QString &id : page.desktopIds) {
        for (const QString &folder : folders) {
            const QString path = withTrailingSlash(folder) + id + QStringLiteral(".desktop");
            const auto entry = readDesktopEntry(path);
            if (entry && entry->isApplication() && !entry->hidden)
                return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> fittingEntry(const SettingsPage &page, const QStringList &folders)
{
    for (const QString &folder : folders) {
        // Folders are searched in order and files by name within each, so the same files always
        // give the same answer.
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString path = withTrailingSlash(folder) + file;
            const auto entry = readDesktopEntry(path);
            if (entry && isUsableSettingsEntry(*entry) && mentions(*entry, page.words))
                return path;
        }
    }
    return std::nullopt;
}

QStringList mimeAppsFiles(const QStringList &applicationFolders)
{
    QStringList files;
    // The user's own configuration locations come first, so their choices take precedence over
    // those shipped in the application folders.
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << withTrailingSlash(folder) + QStringLiteral("mimeapps.list");
    for (const QString &folder : applicationFolders) {
        files << withTrailingSlash(folder) + QStringLiteral("mimeapps.list");
        files << withTrailingSlash(folder) + QStringLiteral("defaults.list");
    }
    return files;
}

QStringList defaultsIn(const QString &file, const QString &mimeType)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    bool inDefaults = false;
    // Only the first 256 KiB are read; anything past that is never seen.
    for (const QByteArray &raw : in.read(256 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Any other section header ends the defaults section; a repeated [Default
            // Applications] starts it again.
            inDefaults = line == u"[Default Applications]";
            continue;
        }
        // The '=' in the prefix keeps "text/plain" from matching "text/plainx=";
        // "text/plain=a.desktop;b.desktop;" gives a.desktop and b.desktop, and only the first
        // matching line of a file counts.
        if (inDefaults && line.startsWith(mimeType + u'='))
            return line.mid(mimeType.size() + 1).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

QString settingsRole(QStringView parameterText)
{
    const SettingsPage *page = findPage(parameterText);
    return page ? QString::fromUtf16(page->role) : QString();
}

std::optional<QString> settingsTargetFor(QStringView parameterText, const QStringList &folders)
{
    // The override applies even to parameters the table does not know.
    if (auto chosen = overrideFor(parameterText))
        return chosen;
    const SettingsPage *page = findPage(parameterText);
    if (!page)
        return std::nullopt;
    if (page->desktopIds.isEmpty())
        return dataRoot() + QStringLiteral("Settings.exe"); // the shell's own pages
    if (auto known = knownEntry(*page, folders))
        return known;
    // Can still be empty when no installed entry fits.
    return fittingEntry(*page, folders);
}

std::optional<QString> settingsTargetFor(QStringView parameterText)
{
    return settingsTargetFor(parameterText, applicationFolders());
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        // Drops repeated locations while keeping the order of their first appearance.
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString defaultApplicationFor(const QString &mimeType, const QStringList &folders)
{
    for (const QString &file : mimeAppsFiles(folders)) {
        for (const QString &id : defaultsIn(file, mimeType)) {
            // File order, then the id order within the line, then folder order decide which
            // existing file is returned; empty when none exists.
            for (const QString &folder : folders) {
                const QString path = withTrailingSlash(folder) + id;
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

QString defaultApplicationFor(const QString &mimeType)
{
    return defaultApplicationFor(mimeType, applicationFolders());
}

} // namespace kyr
