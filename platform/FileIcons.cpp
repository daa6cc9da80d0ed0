/*
 * Finds icons for paths: missing or known programs, URLs, folders, desktop entries, shortcuts, and
 * other files by MIME type, caching them by icon name. While an IconSources is attached, every
 * name and file a lookup touches is recorded, and IconSourceLister expands that record into the
 * files and folders the result depends on. useIconTheme() widens Qt's search paths and may pick a
 * theme. prepareIconTheme() then reads the theme indexes on a worker, and each lookup waits for
 * that worker first.
 */
#include "platform/FileIcons.h"

#include "common/DesktopEntry.h"
#include "common/Format.h"
#include "common/Paths.h"
#include "common/Shortcut.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/PlatformPrograms.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QUrl>

#include <dirent.h>

#include <future>
#include <utility>

namespace kyr {

namespace {

// Chosen only when the current theme is empty or hicolor and this theme's index.theme exists in a
// search path.
const QString PreferredTheme = QStringLiteral("Adwaita");
const QString ProgramIcon = QStringLiteral("application-x-executable");

// A shortcut to a shortcut is followed once, as the launcher does.
constexpr int MaxShortcutDepth = 1;
// Themes inheriting from themes: a chain longer than this is cut (a loop is cut anyway).
constexpr int MaxInheritedThemes = 16;
const QString HicolorTheme = QStringLiteral("hicolor");
// The kinds of picture an icon theme holds, as the icon loader tries them.
constexpr const char *PictureSuffixes[] = {".png", ".svg", ".svgz", ".xpm"};

// True as soon as any search path holds name/index.theme.
bool themeInstalled(const QStringList &searchPaths, const QString &name)
{
    for (const QString &path : searchPaths) {
        if (QFileInfo::exists(path + u'/' + name + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// The worker reading the icon theme's indexes, while it may be running.
std::future<void> &iconThemeReading()
{
    static std::future<void> reading;
    return reading;
}

// Appends only paths not already present and sets added only then, so the caller resets Qt's list
// only when it grew; added is never set back to false.
void addMissing(QStringList &paths, const QStringList &more, bool &added)
{
    for (const QString &path : more) {
        if (!paths.contains(path)) {
            paths.append(path);
            added = true;
        }
    }
}

// Every listed program has its own name; any other value gets the generic program icon.
const char *platformProgramIcon(PlatformProgram program)
{
    switch (program) {
    case PlatformProgram::FileExplorer:
        return "system-file-manager";
    case PlatformProgram::SettingsRunner:
        return "preferences-system";
    case PlatformProgram::Calendar:
    case PlatformProgram::Tasks:
        return "x-office-calendar";
    case PlatformProgram::Notes:
        return "accessories-text-editor";
    case PlatformProgram::Contacts:
        return "x-office-address-book";
    case PlatformProgram::Mail:
        return "mail-message-new";
    case PlatformProgram::Search:
        return "system-search";
    case PlatformProgram::Browser:
        return "web-browser";
    case PlatformProgram::Terminal:
        return "utilities-terminal";
    case PlatformProgram::Calculator:
        return "accessories-calculator";
    }
    return "application-x-executable";
}

// mailto and http(s) get their own icons; every other scheme shows as a web page.
QString schemeIcon(const QString &scheme)
{
    if (scheme == u"mailto")
        return QStringLiteral("mail-message-new");
    if (scheme == u"http" || scheme == u"https")
        return QStringLiteral("web-browser");
    return QStringLiteral("text-html");
}

// Icons become pictures only in a GUI application, on its thread: anywhere else Qt has no pixmaps.
bool canDrawIcons()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The style's standard icons need a widget application; a GUI application without widgets asks the
// icon theme the same way.
QIcon standardIcon(const QFileIconProvider &provider, QFileIconProvider::IconType type)
{
    // Only a widget application has a style to ask.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return provider.icon(type);
    static const QAbstractFileIconProvider themeOnly;
    return themeOnly.icon(type);
}

// The themes a theme names to inherit from, in its first index found along the search paths.
QStringList inheritedThemes(const QString &theme, const QStringList &searchPaths)
{
    // Only the first index that opens is read: if it has no Inherits line, later search paths are
    // not tried. "Inherits=Adwaita, hicolor" gives Adwaita and hicolor, with mid(9) dropping the
    // 9-character key.
    for (const QString &path : searchPaths) {
        QFile index(path + u'/' + theme + QStringLiteral("/index.theme"));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        while (!index.atEnd()) {
            const QByteArray line = index.readLine().trimmed();
            if (line.startsWith("Inherits=")) {
                QStringList names = QString::fromUtf8(line.mid(9)).split(u',', Qt::SkipEmptyParts);
                for (QString &name : names)
                    name = name.trimmed();
                return names;
            }
        }
        return {};
    }
    return {};
}

// The theme and those it inherits from, breadth first as the icon loader reads them, ending in hicolor.
QStringList themeChain(const QString &theme, const QStringList &searchPaths)
{
    QStringList chain;
    if (!theme.isEmpty())
        chain.append(theme);
    // The chain grows while it is walked, which makes the order breadth first, and it stops at
    // MaxInheritedThemes entries. A inheriting B and C, with B inheriting D, gives A, B, C, D,
    // hicolor.
    for (qsizetype i = 0; i < chain.size() && chain.size() < MaxInheritedThemes; ++i) {
        for (const QString &parent : inheritedThemes(chain.at(i), searchPaths)) {
            // Duplicates are skipped, which cuts loops, and names with a slash are skipped so that
            // each entry is a single folder name below a search path.
            if (!parent.isEmpty() && !parent.contains(u'/') && !chain.contains(parent))
                chain.append(parent);
        }
    }
    if (!chain.contains(HicolorTheme))
        chain.append(HicolorTheme);
    return chain;
}

// The names in a folder, as far as it can be read.
QSet<QString> folderEntries(const QString &path)
{
    // An unreadable folder gives an empty set. The set also holds "." and "..".
    QSet<QString> entries;
    DIR *folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return entries;
    while (const dirent *entry = ::readdir(folder))
        entries.insert(QFile::decodeName(entry->d_name));
    ::closedir(folder);
    return entries;
}

bool isFileSystemPath(const QString &path)
{
    // Paths starting with ':' are Qt resources, which are not on the file system.
    return !path.isEmpty() && !path.startsWith(u':');
}

} // namespace

IconSources IconSources::current()
{
    // The style part is its name plus the running Qt version, and it stays empty without a widget
    // application.
    IconSources sources;
    sources.theme = QIcon::themeName();
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::style())
        sources.style = QApplication::style()->name() + u' ' + QLatin1String(qVersion());
    sources.program = QCoreApplication::applicationFilePath();
    sources.searchPaths = QIcon::themeSearchPaths();
    sources.fallbackPaths = QIcon::fallbackSearchPaths();
    return sources;
}

QStringList iconSourceFiles(const IconSources &sources)
{
    return IconSourceLister().files(sources);
}

// Order: the program, each recorded file and its folder, each search path with every chain theme's
// folder below it, the fallback paths, then the MIME database when file types were used.
// removeDuplicates keeps the first of each.
QStringList IconSourceLister::files(const IconSources &sources)
{
    QStringList files;
    if (!sources.program.isEmpty())
        files.append(sources.program);
    for (const QString &file : sources.files)
        files << file << QFileInfo(file).path();
    QStringList searchPaths = sources.searchPaths;
    // Resource paths are dropped before the chain is built, so no index is read from them.
    searchPaths.removeIf([](const QString &path) { return !isFileSystemPath(path); });
    const QStringList chain = themeChain(sources.theme, searchPaths);
    for (const QString &path : searchPaths) {
        files.append(path);
        for (const QString &theme : chain)
            addThemeFolder(files, path + u'/' + theme, sources.names);
    }
    for (const QString &path : sources.fallbackPaths) {
        if (!isFileSystemPath(path))
            continue;
        files.append(path);
        addPictures(files, folder(path), sources.names);
    }
    if (sources.fileTypes) {
        for (const QString &path : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            files << path + QStringLiteral("/mime") << path + QStringLiteral("/mime/mime.cache");
    }
    files.removeDuplicates();
    return files;
}

const QStringList &IconSourceLister::themeChain(const QString &theme, const QStringList &searchPaths)
{
    // Keyed by theme and paths joined with newlines. The cache lasts as long as this lister, and
    // iconSourceFiles() uses a fresh one on each call.
    const QString key = theme + u'\n' + searchPaths.join(u'\n');
    auto found = m_chains.find(key);
    if (found == m_chains.end())
        found = m_chains.insert(key, kyr::themeChain(theme, searchPaths));
    return *found;
}

const IconSourceLister::Folder &IconSourceLister::folder(const QString &path)
{
    auto found = m_folders.find(path);
    // Each folder is read once per lister.
    if (found == m_folders.end())
        found = m_folders.insert(path, Folder{path, folderEntries(path)});
    return *found;
}

// The pictures of the names in a folder: only those its entries hold are asked about (whether they are
// pictures that can be read), a name with a folder in it always.
void IconSourceLister::addPictures(QStringList &files, const Folder &folder, const QStringList &names) const
{
    // A bare name is checked only against the listed entries, so a folder without "folder.png"
    // costs no file lookup. A name with a slash is checked with exists() for each suffix.
    for (const QString &name : names) {
        const bool inFolder = !name.contains(u'/');
        for (const char *suffix : PictureSuffixes) {
            const QString file = name + QLatin1String(suffix);
            if (inFolder && !folder.entries.contains(file))
                continue;
            const QString path = folder.path + u'/' + file;
            if (QFileInfo::exists(path))
                files.append(path);
        }
    }
}

// A theme's folder in one search path: the folder, its index and cache, every folder below it and the
// pictures of the names in them.
void IconSourceLister::addThemeFolder(QStringList &files, const QString &root, const QStringList &names)
{
    // These three are listed whether or not they exist. A missing root still yields them, but no
    // folders.
    files << root << root + QStringLiteral("/index.theme") << root + QStringLiteral("/icon-theme.cache");
    auto walked = m_themeFolders.find(root);
    // The recursive walk of a root happens once per lister and is reused for every later name
    // list.
    if (walked == m_themeFolders.end()) {
        std::vector<Folder> folders;
        if (QFileInfo(root).isDir()) {
            QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (below.hasNext()) {
                const QString path = below.next();
                folders.push_back(Folder{path, folderEntries(path)});
            }
        }
        walked = m_themeFolders.insert(root, std::move(folders));
    }
    for (const Folder &folder : *walked) {
        files.append(folder.path);
        addPictures(files, folder, names);
    }
}

void useIconTheme()
{
    // Waiting first keeps Qt's icon settings from changing while the worker is still reading them.
    waitForIconTheme();
    QStringList paths = QIcon::themeSearchPaths();
    bool added = false;
    addMissing(paths,
               QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                         QStandardPaths::LocateDirectory),
               added);
    // Qt's list is reset only when something was added.
    if (added)
        QIcon::setThemeSearchPaths(paths);

    QStringList fallbacks = QIcon::fallbackSearchPaths();
    bool addedFallback = false;
    addMissing(fallbacks,
               QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("pixmaps"),
                                         QStandardPaths::LocateDirectory),
               addedFallback);
    if (addedFallback)
        QIcon::setFallbackSearchPaths(fallbacks);

    const QString current = QIcon::themeName();
    // A theme the user set is kept, and only an empty or hicolor theme is replaced.
    const bool neutral = current.isEmpty() || current == u"hicolor";
    if (neutral && themeInstalled(paths, PreferredTheme))
        QIcon::setThemeName(PreferredTheme);
}

void prepareIconTheme()
{
    static bool prepared = false;
    // exchange() returns the old value, so only the first call does the work.
    if (std::exchange(prepared, true))
        return;
    useIconTheme();
    // Looking up a name no theme has reads the index of the theme and of every theme it inherits from.
    // Nothing else touches icons until waitForIconTheme() returns.
    iconThemeReading() = std::async(std::launch::async, [] {
        (void)QIcon::fromTheme(QStringLiteral("kyr-reads-every-theme-index")).isNull();
    });
}

void waitForIconTheme()
{
    // get() leaves the future invalid, so after the first wait, and before any prepare, this
    // returns at once.
    if (iconThemeReading().valid())
        iconThemeReading().get();
}

QIcon FileIcons::folder()
{
    waitForIconTheme();
    return themed(QStringLiteral("folder"), QString(), QFileIconProvider::Folder);
}

QIcon FileIcons::file(const QFileInfo &info)
{
    waitForIconTheme();
    // Marks that the MIME database was used, so the lister adds its folders.
    if (m_sources)
        m_sources->fileTypes = true;
    // Matched by name only; the file's content is not read. An unknown type that is executable
    // gets the program icon.
    const QMimeType type = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (type.isDefault() && info.isExecutable())
        return themed(ProgramIcon, QString(), QFileIconProvider::File);
    return themed(type.iconName(), type.genericIconName(), QFileIconProvider::File);
}

QIcon FileIcons::forPath(const QString &path)
{
    waitForIconTheme();
    return forPath(path, 0);
}

QIcon FileIcons::forPath(const QString &path, int depth)
{
    // Checks run in order: missing program, system program, platform program, URL scheme, folder,
    // desktop entry, shortcut, then file type. The first match wins.
    if (path.isEmpty())
        return {};
    // Only paths reached through a link or shortcut are recorded as files.
    if (depth > 0)
        recordFile(path);
    if (programMissing(path))
        return notInstalled();
    if (!systemProgramName(path).isEmpty())
        return themed(ProgramIcon, QString(), QFileIconProvider::File);
    if (const std::optional<PlatformProgram> program = platformProgram(path))
        return themed(QLatin1String(platformProgramIcon(*program)), ProgramIcon, QFileIconProvider::File);
    const QString scheme = urlScheme(path);
    if (!scheme.isEmpty())
        return themed(schemeIcon(scheme), QStringLiteral("text-html"), QFileIconProvider::File);

    const QFileInfo info(path);
    if (info.isDir())
        return folder();
    if (info.isFile() && path.endsWith(QLatin1String(".desktop")))
        return desktopEntryIcon(path, depth);
    // With MaxShortcutDepth 1, only a top-level shortcut is followed. A shortcut reached through
    // one gets the icon for its own file type.
    if (info.isFile() && isShortcutPath(path) && depth < MaxShortcutDepth) {
        const std::optional<Shortcut> shortcut = readShortcutFile(path);
        if (shortcut) {
            // %s in the target becomes the data root. A target without an icon falls back to the
            // shortcut's own file type.
            const QIcon target = forPath(substitutePercentS(shortcut->target, dataRoot()), depth + 1);
            if (!target.isNull())
                return target;
        }
    }
    return file(info);
}

// A program this machine lacks: the program icon faded, with a red "not available" sign over its corner.
QIcon FileIcons::notInstalled()
{
    // The name is recorded even on a cache hit, so recorded sources stay complete.
    recordName(ProgramIcon);
    if (!m_notInstalled.isNull())
        return m_notInstalled;
    constexpr int Size = 96;
    QPixmap picture(Size, Size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.45);
    // The program icon fills 72 of the 96 pixels, at 45% opacity. The sign is a 48-pixel square at
    // 43.2, with a white disc 2 pixels wider on each side.
    themed(ProgramIcon, QString(), QFileIconProvider::File).paint(&painter, 0, 0, Size * 3 / 4, Size * 3 / 4);
    painter.setOpacity(1.0);
    const QRectF sign(Size * 0.45, Size * 0.45, Size * 0.5, Size * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(sign.adjusted(-2, -2, 2, 2));
    QPen pen(QColor(200, 32, 32), Size * 0.07);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The ring is inset 3.84 pixels from the sign, which makes it 40.32 wide, and is drawn with a
    // 6.72-pixel red pen.
    const QRectF ring = sign.adjusted(Size * 0.04, Size * 0.04, -Size * 0.04, -Size * 0.04);
    painter.drawEllipse(ring);
    // For a circle inside a square, the corner-to-corner diagonal meets the circle at (1 - 1/√2)/2
    // ≈ 0.146 of the width from each corner, about 5.9 pixels here.
    const qreal inset = ring.width() * 0.146; // where the diagonal meets the ring
    painter.drawLine(ring.topLeft() + QPointF(inset, inset), ring.bottomRight() - QPointF(inset, inset));
    painter.end();
    // Drawn once, then reused for every later call.
    m_notInstalled = QIcon(picture);
    return m_notInstalled;
}

QIcon FileIcons::desktopEntryIcon(const QString &path, int depth)
{
    // Tries, in order: the entry's Icon, the link's target (a local file by its path, any other
    // URL as text, e.g. an https link gets the browser icon), a folder for Directory entries, then
    // the program icon.
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    // An unreadable entry is shown by its file type.
    if (!entry)
        return file(QFileInfo(path));
    if (!entry->icon.isEmpty()) {
        const QIcon icon = namedIcon(entry->icon);
        if (!icon.isNull())
            return icon;
    }
    if (entry->isLink() && depth < MaxShortcutDepth) {
        const QUrl url(entry->url);
        const QIcon linked =
            url.isLocalFile() ? forPath(url.toLocalFile(), depth + 1) : forPath(entry->url, depth + 1);
        if (!linked.isNull())
            return linked;
    }
    if (entry->type == u"Directory")
        return folder();
    return themed(ProgramIcon, QString(), QFileIconProvider::File);
}

// A desktop entry's Icon: an absolute path to a picture, or a name in the icon theme.
QIcon FileIcons::namedIcon(const QString &iconName)
{
    // An absolute path is recorded even when it is not a file, and is accepted only when Qt
    // reports sizes or can draw it at 16 pixels. Such icons are not cached.
    if (QDir::isAbsolutePath(iconName)) {
        recordFile(iconName);
        if (!QFileInfo(iconName).isFile())
            return {};
        const QIcon icon(iconName);
        return icon.availableSizes().isEmpty() && icon.pixmap(16).isNull() ? QIcon() : icon;
    }
    recordName(iconName);
    // The cache is shared with themed(), so a name that themed() already resolved, perhaps to its
    // generic or style fallback, comes back from there.
    const auto cached = m_byType.constFind(iconName);
    if (cached != m_byType.constEnd())
        return *cached;
    const QIcon icon = QIcon::fromTheme(iconName);
    // Only found theme names are cached, so a missing name is asked about again next time.
    if (!icon.isNull())
        m_byType.insert(iconName, icon);
    return icon;
}

QIcon FileIcons::themed(const QString &name, const QString &generic, QFileIconProvider::IconType fallback)
{
    recordName(name);
    if (!generic.isEmpty())
        recordName(generic);
    // The cache key is the name alone: whatever the first call resolved it to, including a generic
    // or style fallback, is returned for every later call with that name.
    const auto cached = m_byType.constFind(name);
    if (cached != m_byType.constEnd())
        return *cached;
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !generic.isEmpty())
        icon = QIcon::fromTheme(generic);
    if (icon.isNull())
        icon = standardIcon(m_provider, fallback);
    // Stored even when the fallback is itself null.
    m_byType.insert(name, icon);
    return icon;
}

void FileIcons::recordName(const QString &name)
{
    // Names are recorded only while sources are attached, each once, in order of first use.
    if (m_sources && !name.isEmpty() && !m_sources->names.contains(name))
        m_sources->names.append(name);
}

void FileIcons::recordFile(const QString &path)
{
    if (m_sources && !path.isEmpty() && !m_sources->files.contains(path))
        m_sources->files.append(path);
}

FileIcons &fileIcons()
{
    // One shared instance per process, built on first use.
    static FileIcons icons;
    return icons;
}

QImage fileIconImage(const QString &path, int size)
{
    waitForIconTheme();
    // A size of zero or less, or a call off the GUI application's thread, gives a null image.
    if (size <= 0 || !canDrawIcons())
        return {};
    const QIcon icon = fileIcons().forPath(path);
    if (icon.isNull())
        return {};
    const QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull())
        return {};
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The ratio is reset to 1 so that callers see plain pixels.
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace kyr

namespace kyr {

QImage fileIconImage(const QString &path, int size, IconSources &sources)
{
    waitForIconTheme();
    // Sources start from the current theme settings and are filled in during this lookup only.
    sources = IconSources::current();
    FileIcons &icons = fileIcons();
    icons.recordSources(&sources);
    QImage image = fileIconImage(path, size);
    // Detached again, so later lookups record nothing into a caller's object that may no longer
    // exist.
    icons.recordSources(nullptr);
    return image;
}

} // namespace kyr
