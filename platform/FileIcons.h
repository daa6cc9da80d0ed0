#pragma once

#include "common/DisplayName.h"

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QFileInfo;

namespace kyr {

// What the shell shows for a file: its icon here, its name in common/DisplayName.h. Every program asks
// here, so a program, a folder, a document, a ".desktop" entry or a shortcut looks the same in the
// desktop's Menu, the launcher and the file browser.

// Makes the icon theme reachable when the platform sets none (offscreen, bare X servers): the XDG icon
// folders are searched and the neutral "hicolor" is replaced by Adwaita when it is installed. Icons that
// programs install outside the theme ("pixmaps" folders) are found too.
void useIconTheme();

// Chooses the icon theme (useIconTheme()) and reads its indexes on a worker while the caller goes on: the
// indexes are read once per process and are the slowest step of a first icon. Every use of icons here
// waits for the worker first. Call on the user-interface thread once the application object exists, and
// call waitForIconTheme() before the application object goes.
void prepareIconTheme();
void waitForIconTheme();

// What an icon was made of: the icon theme and where it is searched, the style that draws the icons a theme
// lacks, the program that drew it (its own pictures, such as the "not installed" one), the names asked of
// the theme, the pictures and files read directly (a desktop entry's own picture, a shortcut's target) and
// whether a file type was looked up. The same sources give the same icon while none of the files
// iconSourceFiles() lists changes.
struct IconSources
{
    QString theme;
    QString style;
    QString program;
    QStringList searchPaths;
    QStringList fallbackPaths;
    QStringList names;
    QStringList files;
    bool fileTypes = false;

    // The icon theme as it is set now (useIconTheme() first).
    static IconSources current();
};

// The files and folders an icon made from sources depends on: every folder of the icon theme and of the
// themes it inherits (a picture added anywhere in them changes a folder), their indexes and caches, every
// picture there that bears one of the names, the fallback folders, the files read directly and their
// folders, and the file-type database when types were looked up. Missing ones count too: a theme or a
// picture that appears must be seen. Reads files only; any thread.
QStringList iconSourceFiles(const IconSources &sources);

// iconSourceFiles() for many icons in one go: the icon theme's folders are walked, and each folder's
// entries read, once for the lister's life instead of once per icon. Meant for one pass over icons made at
// about the same time (the icons of one start, listed when they are saved): a lister kept for longer would
// miss folders added since its walk. Reads files only; any thread, one at a time.
class IconSourceLister
{
public:
    QStringList files(const IconSources &sources);

private:
    struct Folder
    {
        QString path;
        QSet<QString> entries; // the names in it, to ask the file system only about pictures that are there
    };
    void addPictures(QStringList &files, const Folder &folder, const QStringList &names) const;
    void addThemeFolder(QStringList &files, const QString &root, const QStringList &names);
    const QStringList &themeChain(const QString &theme, const QStringList &searchPaths);
    const Folder &folder(const QString &path);

    QHash<QString, std::vector<Folder>> m_themeFolders; // below a theme's folder in one search path
    QHash<QString, Folder> m_folders;                   // the fallback folders
    QHash<QString, QStringList> m_chains;
};

// The icons of files by kind, cached by icon name. Meant for the user-interface thread.
class FileIcons
{
public:
    QIcon folder();
    // By the file's type as its name says (the list of a large folder stays fast); executables without
    // a known type get the program icon.
    QIcon file(const QFileInfo &info);
    // Any target: a folder; a ".desktop" file's Icon (a theme name or an absolute path); a ".lnk"
    // shortcut shows its target's icon; the system's own programs and the handhelds' programs the icon
    // of what they stand for; a URL its scheme's; anything else its type's. Null for an empty path. A
    // program this machine lacks (programMissing()) shows as not installed.
    QIcon forPath(const QString &path);
    QIcon notInstalled();
    // Records what the following icons are made of into sources (null: stop recording).
    void recordSources(IconSources *sources) { m_sources = sources; }

private:
    void recordName(const QString &name);
    void recordFile(const QString &path);

    QIcon forPath(const QString &path, int depth);
    QIcon desktopEntryIcon(const QString &path, int depth);
    QIcon namedIcon(const QString &iconName);
    QIcon themed(const QString &name, const QString &generic, QFileIconProvider::IconType fallback);

    QMimeDatabase m_mimes;
    QFileIconProvider m_provider;
    QHash<QString, QIcon> m_byType;
    QIcon m_notInstalled;
    IconSources *m_sources = nullptr;
};

// The process's shared icon service.
FileIcons &fileIcons();

// The icon of a path at size x size pixels at most (premultiplied ARGB); null when there is none, and
// outside a GUI application's thread (a process without one has no icons to draw).
QImage fileIconImage(const QString &path, int size);
// The same, telling what the icon was made of (sources.theme and the search paths as they are now).
QImage fileIconImage(const QString &path, int size, IconSources &sources);

} // namespace kyr
