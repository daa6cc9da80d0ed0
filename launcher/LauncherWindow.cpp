/*
 * Builds the launcher window and keeps its icon grid in step with one folder on disk. The
 * constructor starts listing the start folder on a worker thread, then builds the widgets, opens
 * the picture store and loads the look; openFolder then calls refill, which takes that early
 * listing. refill fills the model, keeps the selection and scroll position when the folder is
 * unchanged, remembers the folder, updates the bars and points the watcher at it. Changes on disk
 * restart a short single-shot timer, so a burst of changes leads to one refill. File commands go
 * through m_files and report(), which shows any error and refills.
 */
#include "launcher/LauncherWindow.h"

#include "common/DesktopEntry.h"
#include "common/Format.h"
#include "common/Paths.h"
#include "common/Shortcut.h"
#include "desktop/render/PictureStore.h"
#include "filebrowser/FileBrowserClient.h"
#include "launcher/AppearanceDialog.h"
#include "launcher/LauncherBars.h"
#include "launcher/LauncherModel.h"
#include "launcher/LauncherView.h"
#include "launcher/NameDialog.h"
#include "library/Language.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/Screen.h"
#include "themes/BusShellControl.h"
#include "themes/ThemeSwitch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

#include <sys/statvfs.h>

namespace kyr {

Q_LOGGING_CATEGORY(lcLauncher, "kyr.launcher")

namespace {

const QString Caption = QStringLiteral("KYRLauncher");
constexpr int BaseWidth = 240;
constexpr int CommandBarHeight = 28;
constexpr int CommandIcon = 16;
constexpr int CommandFontPixels = 12;

// One scale step per full 240 pixels of width, from 1 to 3: a width of 480 gives 2, 1000 gives 4
// and is capped to 3, and 200 gives 0 and is raised to 1.
int scaleFor(int width)
{
    return qBound(1, width / BaseWidth, 3);
}

// Shows the wait cursor while a folder is listed.
class WaitCursor
{
public:
    // The destructor puts the cursor back even when the listing throws. Copying is deleted so each
    // override is restored exactly once.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QRect windowRect()
{
    // When the shell reports a size, the window takes the shell's desktop rectangle, shifted by
    // the primary screen's origin. Otherwise it takes the screen's available area, or 240x320 when
    // there is no screen at all.
    const ScreenGeometry shell = screenGeometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    if (!shell.size.isEmpty())
        return shell.desktopRect().translated(origin);
    return screen ? screen->availableGeometry() : QRect(0, 0, 240, 320);
}

// The folder as the launcher opens it: cleaned, and the root where it is no folder or too long.
QString openableFolder(const QString &folder)
{
    // A folder that does not fit the path buffer, or that is not a directory, falls back to the
    // root.
    const QString clean = cleanFolder(folder);
    if (!fitsPathBuffer(clean) || !QFileInfo(clean).isDir())
        return QStringLiteral("/");
    return clean;
}

QIcon themedIcon(const char *name, QStyle::StandardPixmap fallback, const QStyle *style)
{
    // The style's standard pixmap is used when the icon theme has no icon of that name.
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

} // namespace

LauncherWindow::LauncherWindow(LauncherSetup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_files(m_setup.dataRoot, m_setup.trashFolder)
{
    setObjectName(QStringLiteral("KYRNav"));
    setWindowTitle(QStringLiteral("KYRNav"));
    // Each change reported by the watcher restarts the timer. Changes less than RefillDelayMs
    // apart therefore lead to a single refill once the folder has been quiet.
    m_refillTimer.setSingleShot(true);
    m_refillTimer.setInterval(RefillDelayMs);
    connect(&m_refillTimer, &QTimer::timeout, this, [this] { refill(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_refillTimer.start(); });

    QString start = m_setup.startFolder;
    // Without a folder on the command line, the window reopens the folder remembered from the last
    // run.
    if (!m_setup.startedWithFolder)
        start = readLastFolder(lastFolderCachePath(m_setup.dataRoot));
    // Listing a large folder asks the file system about many entries: that goes on beside building the
    // window and reading the look.
    startListing(openableFolder(start));

    // The geometry must be set first: buildCommandBar and reloadLook both scale by
    // geometry().width().
    setGeometry(windowRect());
    buildWidgets();
    // The store is opened before the look is loaded, because LauncherLook::load receives it and
    // may be null when there is no cache folder.
    openPictureStore();
    reloadLook();
    // openFolder cleans the folder with openableFolder again, so m_folder equals m_listingFolder
    // and the first refill uses the listing started above.
    openFolder(start);
    // Written once the first screen is up, not before it: a start whose picture did not change writes
    // nothing, but still looks at its files and lets go of the store file. A window closed before that
    // writes it as it goes.
    m_view->viewport()->installEventFilter(this);
    // This runs once control first returns to the event loop. If the window is shown but its
    // viewport has not painted yet, saving waits for eventFilter. Otherwise the store is saved and
    // released now.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_firstPainted)
            m_saveAfterFirstPaint = true;
        else
            savePictureStore();
    });
}

bool LauncherWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the viewport's first paint matters, so the filter removes itself. The save is posted,
    // not run here, so it happens after that paint has finished.
    if (event->type() == QEvent::Paint && watched == m_view->viewport()) {
        m_view->viewport()->removeEventFilter(this);
        m_firstPainted = true;
        if (m_saveAfterFirstPaint)
            QTimer::singleShot(0, this, [this] { savePictureStore(); });
    }
    return QWidget::eventFilter(watched, event);
}

LauncherWindow::FolderListing LauncherWindow::listFolder(const QString &folder)
{
    // Static and free of window state, so it can run on the worker thread. The mode is read first
    // because it decides which entries are listed.
    FolderListing listing;
    listing.mode = readDisplayMode(folder);
    listing.items = listLauncherFolder(folder, listing.mode);
    return listing;
}

void LauncherWindow::startListing(const QString &folder)
{
    m_listingFolder = folder;
    try {
        // std::async with launch::async throws system_error when no thread can be started.
        // m_listing then stays invalid, and takeListing lists the folder on the calling thread.
        m_listing = std::async(std::launch::async, &LauncherWindow::listFolder, folder);
    } catch (const std::system_error &) {
        // No thread to be had: the folder is listed when it is opened.
        qCInfo(lcLauncher) << "the start folder is listed without a worker thread";
    }
}

// The listing started beforehand when it is of this folder, else the folder listed now.
LauncherWindow::FolderListing LauncherWindow::takeListing(const QString &folder)
{
    if (m_listing.valid()) {
        // Moving the future out means a listing is used at most once. If it is for another folder
        // it is dropped, but a future from std::async still waits for its task when it is
        // destroyed.
        std::future<FolderListing> started = std::move(m_listing);
        if (m_listingFolder == folder)
            return started.get();
    }
    return listFolder(folder);
}

void LauncherWindow::openPictureStore()
{
    const QString folder = cacheFolder();
    if (!folder.isEmpty())
        m_pictureStore = std::make_unique<PictureStore>(folder + QStringLiteral("launcher-start.pictures"));
}

void LauncherWindow::savePictureStore()
{
    // A failed save is only logged. The store is released either way, so later calls, including
    // the destructor's, do nothing.
    if (m_pictureStore && !m_pictureStore->save())
        qCInfo(lcLauncher) << "the decoded desktop picture could not be kept for the next start";
    m_pictureStore.reset();
}

LauncherWindow::~LauncherWindow()
{
    savePictureStore();
}

// Each text is looked up once while the launcher runs: without a language module every look-up would ask
// the desktop over the bus.
QString LauncherWindow::text(int number) const
{
    // The cache is static, so every window shares it for the life of the process. An empty
    // language text falls back to the built-in default, and that fallback is cached too.
    static QHash<int, QString> texts;
    auto known = texts.constFind(number);
    if (known != texts.constEnd())
        return *known;
    const QString found = languageText(number);
    return *texts.insert(number, found.isEmpty() ? defaultLauncherText(number) : found);
}

void LauncherWindow::buildWidgets()
{
    m_topBar = new LauncherTopBar(this);
    m_view = new LauncherView(this);
    m_model = new LauncherModel(this);
    m_view->setModel(m_model);
    m_bottomBar = new LauncherBottomBar(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    // Stretch 1 gives the grid all the height left over by the three fixed bars.
    column->addWidget(m_view, 1);
    column->addWidget(m_bottomBar);
    column->addWidget(buildCommandBar());

    connect(m_view, &LauncherView::tapped, this, [this](const QModelIndex &index) {
        // itemAt returns null for a row with no entry, and such a tap is ignored.
        if (const LauncherItem *item = m_model->itemAt(index.row()))
            openItem(*item);
    });
    connect(m_view, &LauncherView::held, this, [this](const QModelIndex &index, const QPoint &at) {
        // An invalid index means the hold was on empty space between icons.
        if (index.isValid())
            showItemMenu(index, at);
        else
            showSpaceMenu(at);
    });
}

QWidget *LauncherWindow::buildCommandBar()
{
    // Every size below is multiplied by the scale. At scale 2 the bar is 56 pixels high, its font
    // is 24 pixels and its icons are 32 pixels.
    const int scale = scaleFor(geometry().width());
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("commandBar"));
    bar->setFixedHeight(CommandBarHeight * scale);
    bar->setAutoFillBackground(true);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, QColor(232, 232, 232));
    grey.setColor(QPalette::WindowText, Qt::black);
    grey.setColor(QPalette::ButtonText, Qt::black);
    bar->setPalette(grey);
    QFont font = bar->font();
    font.setPixelSize(CommandFontPixels * scale);
    bar->setFont(font);
    // Kept so the popup menus built later use the same size as the bar.
    m_menuFont = font;

    auto makeMenuButton = [bar](const QString &label, const QString &name) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(label);
        // InstantPopup opens the menu on press; the button has no action of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        button->setMenu(new QMenu(button));
        button->menu()->setFont(button->font());
        return button;
    };
    QToolButton *tools = makeMenuButton(QStringLiteral("Tools"), QStringLiteral("toolsButton"));
    tools->menu()->addAction(text(TextNewShortcut), this, [this] { newShortcut(); });
    tools->menu()->addAction(text(TextNewFolder), this, [this] { newFolder(); });
    tools->menu()->addSeparator();
    tools->menu()->addAction(QStringLiteral("Settings"), this, [this] { showAppearance(); });

    QToolButton *view = makeMenuButton(QStringLiteral("View"), QStringLiteral("viewButton"));
    m_showPrograms = view->menu()->addAction(QStringLiteral("Show Programs"), this,
                                             [this] { setDisplayMode(DisplayMode::Programs); });
    m_showAll = view->menu()->addAction(QStringLiteral("Show All"), this,
                                        [this] { setDisplayMode(DisplayMode::All); });
    // Both View entries are checkable, and refill sets their check marks from the mode it read.
    m_showPrograms->setCheckable(true);
    m_showAll->setCheckable(true);

    const QSize iconSize(CommandIcon * scale, CommandIcon * scale);
    auto *desktop = new QToolButton(bar);
    desktop->setObjectName(QStringLiteral("desktopButton"));
    desktop->setToolTip(text(TextDesktopFolder));
    desktop->setIcon(themedIcon("user-desktop", QStyle::SP_DesktopIcon, style()));
    desktop->setIconSize(iconSize);
    desktop->setAutoRaise(true);
    connect(desktop, &QToolButton::clicked, this, [this] { goToDesktopFolder(); });

    m_upButton = new QToolButton(bar);
    m_upButton->setObjectName(QStringLiteral("upButton"));
    m_upButton->setToolTip(QStringLiteral("Up one folder"));
    m_upButton->setIcon(themedIcon("go-up", QStyle::SP_FileDialogToParent, style()));
    m_upButton->setIconSize(iconSize);
    m_upButton->setAutoRaise(true);
    connect(m_upButton, &QToolButton::clicked, this, [this] { goUp(); });

    auto *ok = new QPushButton(QStringLiteral("OK"), bar);
    ok->setObjectName(QStringLiteral("okButton"));
    // OK closes the launcher window.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2 * scale, scale, 2 * scale, scale);
    row->setSpacing(2 * scale);
    row->addWidget(tools);
    row->addWidget(view);
    row->addStretch(1);
    row->addWidget(desktop);
    row->addWidget(m_upButton);
    row->addSpacing(4 * scale);
    row->addWidget(ok);
    return bar;
}

void LauncherWindow::reloadLook()
{
    const int screenWidth = geometry().width();
    // m_look stays the same member across reloads, so the pointers given to the bars stay valid.
    // Icons are sized from the screen width, and the model is handed the new set.
    m_look = LauncherLook::load(m_setup.themeFolder, screenWidth, m_pictureStore.get());
    m_icons =
        std::make_unique<LauncherIcons>(m_setup.themeFolder, m_setup.themeRoot, largeIconSize(screenWidth));
    m_model->setIcons(m_icons.get());
    m_topBar->setLook(&m_look);
    m_bottomBar->setLook(&m_look);
    // The top bar's height is passed as the grid's top edge within the window, because the top bar
    // is the only widget above it.
    m_view->applyLook(m_look, m_icons->size(), m_look.topBarHeight(), geometry().size());
}

void LauncherWindow::openFolder(const QString &folder)
{
    m_folder = openableFolder(folder);
    // The list is refilled before the title changes. An empty folder name, as for the root, shows
    // the root text instead.
    refill();
    const QString name = folderName(m_folder);
    setWindowTitle(name.isEmpty() ? text(TextRoot) : name);
    emit folderChanged(m_folder);
}

void LauncherWindow::refill()
{
    // The wait cursor stays until refill returns.
    WaitCursor wait;
    // Stops a watcher refill that is still pending, since this one already lists the folder.
    m_refillTimer.stop();
    // The selected file name and scroll position are taken before the model is replaced. They are
    // restored only when the model already showed this folder, as after a change on disk or a mode
    // switch.
    const QString selected = m_model->itemAt(m_view->currentIndex().row())
                                 ? m_model->itemAt(m_view->currentIndex().row())->fileName
                                 : QString();
    const int scroll = m_model->folder() == m_folder ? m_view->verticalScrollBar()->value() : 0;
    const bool sameFolder = m_model->folder() == m_folder;
    // The first refill uses the listing started in the constructor; later refills list the folder
    // here.
    FolderListing listing = takeListing(m_folder);
    m_mode = listing.mode;
    m_showPrograms->setChecked(m_mode == DisplayMode::Programs);
    m_showAll->setChecked(m_mode == DisplayMode::All);
    m_model->setItems(m_folder, std::move(listing.items));
    // Counts every refill, whatever triggered it.
    ++m_refills;
    if (sameFolder) {
        const int row = m_model->rowOf(selected);
        if (row >= 0)
            m_view->setCurrentIndex(m_model->index(row));
        m_view->verticalScrollBar()->setValue(scroll);
    }
    // A folder given on the command line is never written as the last folder.
    if (!m_setup.startedWithFolder && !writeLastFolder(lastFolderCachePath(m_setup.dataRoot), m_folder))
        qCWarning(lcLauncher) << "the last folder could not be remembered";
    updateBars();
    watch();
}

void LauncherWindow::watch()
{
    const QStringList watched = m_watcher.directories();
    // When the current folder is already the only watched path, the watch is left alone.
    if (watched.size() == 1 && watched.front() == m_folder)
        return;
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_watcher.addPath(m_folder);
}

void LauncherWindow::updateBars()
{
    // statvfs is zero-initialised so the values are defined when the call fails. In that case the
    // bottom bar is left empty.
    m_topBar->setText(m_folder == u"/" ? text(TextRoot) : m_folder);
    // One question to the file system; the volume's name and mount point are not needed here.
    struct statvfs volume = {};
    const bool known = statvfs(QFile::encodeName(m_folder).constData(), &volume) == 0;
    // Sizes are block counts times the fragment size. For example, 1000 available blocks of 4096
    // bytes give 4,096,000 bytes free. f_bavail counts only the blocks available to unprivileged
    // users.
    const qint64 unit = qint64(volume.f_frsize);
    m_bottomBar->setText(known ? freeSpaceText(qint64(volume.f_bavail) * unit, qint64(volume.f_blocks) * unit,
                                               [this](int number) { return text(number); })
                               : QString());
    // The root has no parent, so Up is disabled there.
    m_upButton->setEnabled(m_folder != u"/");
}

void LauncherWindow::openItem(const LauncherItem &item)
{
    const QString path = childPath(m_folder, item.fileName);
    switch (item.kind) {
    case ItemKind::Theme:
        switchToTheme(path);
        return;
    case ItemKind::Folder:
        openFolder(path);
        return;
    case ItemKind::Shortcut:
        // A shortcut that does not lead to a folder falls through to the general handling below
        // and is started like any other file.
        if (openShortcut(path))
            return;
        break;
    case ItemKind::Package:
        // Packages are handed to Unpackage.exe from the data root, with the package path as its
        // one argument.
        launcher().start(m_setup.dataRoot + QStringLiteral("Unpackage.exe"), {path});
        return;
    default:
        break;
    }
    // Entries of other kinds that are directories open in place; everything else goes to the
    // platform launcher.
    if (QFileInfo(path).isDir()) {
        openFolder(path);
        return;
    }
    if (!launcher().start(path))
        qCInfo(lcLauncher) << "nothing could be started for" << path;
}

// A shortcut to a folder, or one of the launcher's own shortcuts with a folder, opens the folder here.
bool LauncherWindow::openShortcut(const QString &path)
{
    QString target;
    if (isShortcutPath(path)) {
        const std::optional<Shortcut> shortcut = readShortcutFile(path);
        if (!shortcut)
            return false;
        // %s in the target is replaced by the data root.
        target = substitutePercentS(shortcut->target, m_setup.dataRoot);
        // Surrounding quotes are stripped only when there are at least two characters, so a lone
        // quote is left as it is.
        if (target.size() >= 2 && target.startsWith(u'"') && target.endsWith(u'"'))
            target = target.mid(1, target.size() - 2);
        // A shortcut to the launcher itself names its folder in the first argument. With no
        // argument it just brings this window to the front and counts as handled.
        if (systemProgramName(target) == u"KYRLauncher") {
            const QStringList arguments = QProcess::splitCommand(shortcut->arguments);
            target = arguments.value(0);
            if (target.isEmpty()) {
                raise();
                return true;
            }
        }
    } else if (path.endsWith(QLatin1String(".desktop"))) {
        const std::optional<DesktopEntry> entry = readDesktopEntry(path);
        // Only .desktop links whose URL is a local file are followed.
        if (!entry || !entry->isLink() || !QUrl(entry->url).isLocalFile())
            return false;
        target = QUrl(entry->url).toLocalFile();
    }
    // Targets that are not existing directories return false, so openItem starts the file instead.
    if (target.isEmpty() || !QFileInfo(target).isDir())
        return false;
    openFolder(target);
    return true;
}

void LauncherWindow::switchToTheme(const QString &themeRoot)
{
    // The theme is switched only after the lock gate is unlocked.
    if (!LockGate(m_setup.dataRoot).unlockFor(this, QStringLiteral("switch the theme")))
        return;
    ThemeSwitchRequest request;
    request.themeRoot = themeRoot;
    request.dataRoot = m_setup.dataRoot;
    request.screenWidth = screenGeometry().width();
    request.currentFolder = m_folder;
    BusShellControl shell(this);
    const ThemeSwitchOutcome outcome = switchTheme(request, shell);
    qCInfo(lcLauncher) << "theme switch to" << themeRoot
                       << "configuration written:" << outcome.configurationWritten;
    // The window closes after every switch attempt; the outcome is only logged.
    close();
}

void LauncherWindow::goUp()
{
    if (m_folder != u"/")
        openFolder(parentOf(m_folder));
}

void LauncherWindow::goToDesktopFolder()
{
    const QString folder = sendToFolder(m_setup.dataRoot, SendTarget::Desktop);
    // The folder is created first, because openFolder would otherwise fall back to the root.
    QDir().mkpath(folder);
    openFolder(folder);
    // Replaces the title that openFolder set from the folder name.
    setWindowTitle(text(TextDesktopFolder));
}

void LauncherWindow::setDisplayMode(DisplayMode mode)
{
    // Even when writing fails, refill runs and reads the mode back from the folder, so the check
    // marks show what is actually stored.
    if (!writeDisplayMode(m_folder, mode))
        askService().tell(this, Caption, QStringLiteral("The view of this folder could not be saved."),
                          AskIcon::Error);
    refill();
}

void LauncherWindow::report(const FileResult &result)
{
    // The list is refilled after every file command, whether it succeeded or failed.
    if (!result.ok)
        askService().tell(this, Caption, result.error, AskIcon::Error);
    refill();
}

void LauncherWindow::newFolder()
{
    NameDialog dialog(this, text(TextNewFolder), QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    report(m_files.newFolder(m_folder, dialog.name()));
}

void LauncherWindow::newShortcut()
{
    QString chosen = m_folder;
    // The file browser starts in the current folder and filters for .exe files. Choosing a folder
    // creates nothing.
    if (!chooseWithFileBrowser(this, chosen, QStringLiteral("*.exe"), QStringLiteral("New Shortcut")))
        return;
    if (QFileInfo(chosen).isDir())
        return;
    report(m_files.newShortcut(m_folder, chosen));
}

void LauncherWindow::renameItem(const LauncherItem &item)
{
    NameDialog dialog(this, text(TextRename), item.editableName());
    // An unchanged name is not sent to the file layer.
    if (dialog.exec() != QDialog::Accepted || dialog.name() == item.editableName())
        return;
    report(m_files.rename(m_folder, item, dialog.name()));
}

void LauncherWindow::deleteItem(const LauncherItem &item)
{
    const QString path = childPath(m_folder, item.fileName);
    // The question names the entry and uses the folder or the file wording.
    const QString question =
        formatChecked(text(QFileInfo(path).isDir() ? TextDeleteFolder : TextDeleteFile), {item.fileName});
    if (askService().ask(this, text(TextDeleteCaption), question, AskButtons::YesNo, AskIcon::Warning) !=
        Answer::Yes)
        return;
    report(m_files.remove(path));
}

void LauncherWindow::cutItem(const LauncherItem &item)
{
    // The clipboard holds one path with its mode. Each cut or copy replaces the previous one.
    m_clipboard = {childPath(m_folder, item.fileName), LauncherClipboard::Move};
}

void LauncherWindow::copyItem(const LauncherItem &item)
{
    m_clipboard = {childPath(m_folder, item.fileName), LauncherClipboard::Copy};
}

void LauncherWindow::paste()
{
    // The clipboard is emptied before pasting, even when the paste fails, so a cut entry cannot be
    // moved twice.
    const LauncherClipboard clipboard = m_clipboard;
    m_clipboard.clear();
    report(m_files.paste(clipboard, m_folder));
}

void LauncherWindow::sendTo(const LauncherItem &item, SendTarget target)
{
    report(m_files.sendTo(m_folder, item, target));
}

void LauncherWindow::showAppearance()
{
    AppearanceDialog dialog(this, m_setup.themeFolder);
    dialog.exec();
    if (dialog.written())
        reloadLook();
}

QMenu *LauncherWindow::sendToMenu(QWidget *parent, const LauncherItem &item)
{
    // The submenu is owned by parent, so it is deleted together with that menu.
    auto *menu = new QMenu(text(TextSendTo), parent);
    menu->setFont(m_menuFont);
    struct Entry
    {
        int textNumber;
        SendTarget target;
    };
    const Entry entries[] = {{TextStartMenu, SendTarget::StartMenu},
                             {TextMenuFolder, SendTarget::Menu},
                             {TextPrograms, SendTarget::Programs},
                             {TextLauncherDesktop, SendTarget::Desktop}};
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(text(entry.textNumber), this,
                                          [this, item, target = entry.target] { sendTo(item, target); });
        // Sending to the folder the entry is in makes no sense.
        const QString destination = cleanFolder(sendToFolder(m_setup.dataRoot, entry.target));
        action->setEnabled(destination != m_folder);
    }
    return menu;
}

void LauncherWindow::showItemMenu(const QModelIndex &index, const QPoint &globalPosition)
{
    const LauncherItem *found = m_model->itemAt(index.row());
    if (!found)
        return;
    // A copy is taken because actions such as delete refill the model, and that would leave found
    // pointing at released memory.
    const LauncherItem item = *found;
    QMenu menu(this);
    menu.setFont(m_menuFont);
    menu.addMenu(sendToMenu(&menu, item));
    menu.addSeparator();
    menu.addAction(text(TextCut), this, [this, item] { cutItem(item); });
    menu.addAction(text(TextCopy), this, [this, item] { copyItem(item); });
    menu.addSeparator();
    menu.addAction(text(TextDelete), this, [this, item] { deleteItem(item); });
    menu.addAction(text(TextRename), this, [this, item] { renameItem(item); });
    menu.exec(globalPosition);
}

void LauncherWindow::showSpaceMenu(const QPoint &globalPosition)
{
    QMenu menu(this);
    menu.setFont(m_menuFont);
    QMenu *create = menu.addMenu(text(TextNew));
    create->setFont(m_menuFont);
    create->addAction(text(TextNewShortcut), this, [this] { newShortcut(); });
    create->addAction(text(TextNewFolder), this, [this] { newFolder(); });
    menu.addSeparator();
    QAction *pasteAction = menu.addAction(text(TextPaste), this, [this] { paste(); });
    // Paste is offered only while something has been cut or copied.
    pasteAction->setEnabled(!m_clipboard.isEmpty());
    menu.exec(globalPosition);
}

} // namespace kyr
