/*
 * Watches the theme's folders plus its desktop-image and page-background files, and turns a burst
 * of changes into at most one desktopImageChanged and one refreshNeeded after a quiet time. A
 * folder notice becomes file paths by comparing a stored listing of the folder, keyed by file name
 * with the modified time and size of each. Each path goes to consider(), which classifies it and
 * restarts the single-shot quiet timer. setTargets() works before or after registerWatch(), and a
 * registered watch is rebuilt with the new targets.
 */
#include "desktop/shell/ThemeWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace kyr {

ThemeChange classifyThemeChange(const QString &path, const ThemeWatchTargets &targets)
{
    // The desktop image is checked first, so a path equal to both targets counts as DesktopImage;
    // an empty target never matches.
    if (path.isEmpty())
        return ThemeChange::Ignore;
    if (!targets.desktopImage.isEmpty() && path.compare(targets.desktopImage, Qt::CaseInsensitive) == 0)
        return ThemeChange::DesktopImage;
    if (!targets.pageBackground.isEmpty() && path.compare(targets.pageBackground, Qt::CaseInsensitive) == 0)
        return ThemeChange::Refresh;
    // The extension test is a case-insensitive substring anywhere in the path, not only at its
    // end.
    if (!targets.extension.isEmpty() && path.contains(targets.extension, Qt::CaseInsensitive))
        return ThemeChange::Refresh;
    return ThemeChange::Ignore;
}

ThemeWatch::ThemeWatch(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietTimeMs);
    connect(&m_quiet, &QTimer::timeout, this, &ThemeWatch::settle);
}

ThemeWatch::~ThemeWatch() = default;

void ThemeWatch::setTargets(const ThemeWatchTargets &targets, const QStringList &folders)
{
    // The registration is dropped because the folders may change, then rebuilt only if one existed
    // before.
    const bool wasRegistered = m_registered;
    dropRegistration();
    m_targets = targets;
    m_folders.clear();
    for (const QString &folder : folders) {
        // After cleanPath, "/t/a/" and "/t/a" become one entry.
        const QString clean = QDir::cleanPath(folder);
        if (!folder.isEmpty() && !m_folders.contains(clean))
            m_folders << clean;
    }
    if (wasRegistered)
        registerWatch();
}

void ThemeWatch::registerWatch()
{
    dropRegistration();
    // A fresh watcher each time: deleting the old one removes all its paths and connections
    // together.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ThemeWatch::onFolderChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ThemeWatch::onFileChanged);
    for (const QString &folder : std::as_const(m_folders)) {
        // A missing folder is skipped and stays unwatched until registerWatch() runs again.
        if (!QFileInfo(folder).isDir())
            continue;
        // The listing taken here is the baseline for the first folder notice.
        m_listings.insert(folder, listFolder(folder));
        m_watcher->addPath(folder);
    }
    watchFiles();
    m_registered = true;
}

void ThemeWatch::dropRegistration()
{
    delete m_watcher;
    m_watcher = nullptr;
    m_listings.clear();
    m_registered = false;
}

ThemeWatch::Listing ThemeWatch::listFolder(const QString &folder)
{
    Listing listing;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        listing.insert(entry.fileName(), {entry.lastModified(), entry.size()});
    return listing;
}

void ThemeWatch::onFolderChanged(const QString &folder)
{
    // The watcher names only the folder: compare its listing with the one before to find the files.
    const Listing before = m_listings.value(folder);
    const Listing after = listFolder(folder);
    m_listings.insert(folder, after);
    const QString prefix = folder + u'/';
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // The contains() test catches a new file whose time and size happen to equal the default
        // value that value() returns for an absent name.
        if (before.value(it.key()) != it.value() || !before.contains(it.key()))
            consider(prefix + it.key());
    }
    // Files that disappeared count as changes too.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            consider(prefix + it.key());
    }
    // A file replaced by a rename is a new file: watch it again.
    watchFiles();
}

void ThemeWatch::onFileChanged(const QString &path)
{
    consider(path);
    // Adds back any target file that the watcher no longer lists but that now exists again.
    watchFiles();
}

void ThemeWatch::consider(const QString &path)
{
    switch (classifyThemeChange(path, m_targets)) {
    case ThemeChange::Ignore:
        return;
    case ThemeChange::DesktopImage:
        // Falls through, so a desktop-image change also asks for a refresh.
        m_imageChanged = true;
        break;
    case ThemeChange::Refresh:
        break;
    }
    m_refreshNeeded = true;
    // Changes that arrive closer together than QuietTimeMs keep postponing settle().
    m_quiet.start();
}

void ThemeWatch::watchFiles()
{
    if (!m_watcher)
        return;
    const QStringList watched = m_watcher->files();
    // Only these two targets are watched as files; paths that match the extension are found
    // through folder listings alone.
    for (const QString &file : {m_targets.desktopImage, m_targets.pageBackground}) {
        if (!file.isEmpty() && !watched.contains(file) && QFileInfo(file).isFile())
            m_watcher->addPath(file);
    }
}

void ThemeWatch::settle()
{
    // The flags are cleared before the signals, so changes caused by their slots start a new
    // round; the image signal comes first.
    const bool image = std::exchange(m_imageChanged, false);
    const bool refresh = std::exchange(m_refreshNeeded, false);
    if (image)
        emit desktopImageChanged();
    if (refresh)
        emit refreshNeeded();
}

} // namespace kyr
