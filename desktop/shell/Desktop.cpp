#include "desktop/shell/Desktop.h"

#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/render/PictureStore.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "library/Language.h"
#include "library/LastError.h"
#include "library/PictureLoader.h"
#include "library/icons/TargetIcons.h"
#include "platform/AskService.h"
#include "platform/FileIcons.h"
#include "platform/Folders.h"
#include "platform/FontStart.h"
#include "platform/MessageBus.h"
#include "platform/PlatformPrograms.h"
#include "platform/X11Desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethod>
#include <QPainter>
#include <QTimer>

#include <future>
#include <utility>

namespace kyr {

namespace {

constexpr int AllCategoriesText = 74;
constexpr int ClonePageText = 5;
constexpr int ClonePageCaption = 6;
constexpr qint64 PageLayerMask = 0xffff;
constexpr int LayerShift = 16;
constexpr qint64 MaxCode = 0xffff;

// An existing folder named like path ignoring case, else path itself.
QString existingOrSame(const QString &path)
{
    const QString found = resolveCaseInsensitive(path);
    return found.isEmpty() ? path : found;
}

// Whether a page has slots that show the icons of programs and files (they come from the icon theme).
bool showsPlatformIcons(const SlotTable &table)
{
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        if (table.isUsed(slot) &&
            (table.kind(slot) == SlotKindLargeIcon || table.kind(slot) == SlotKindSmallIcon))
            return true;
    }
    return false;
}

// The desktop image as it is drawn (opaque), from the store when it holds it unchanged, else decoded.
// Only reads: it runs beside the rest of the start.
DesktopImage readDesktopImage(const PictureStore *store, const QString &path, QSize size)
{
    DesktopImage image;
    image.path = path;
    image.stampedAtNs = wallClockNs();
    image.stamp = FileStamp::of(path);
    if (store) {
        image.picture = store->find(path, size, image.stamp);
        image.stored = !image.picture.isNull();
    }
    if (!image.stored)
        image.picture = DesktopComposer::opaqueBackground(loadPicture(path, size));
    return image;
}

// The pictures of the first frame are saved this long after it, out of its way.
constexpr int SaveStartPicturesDelayMs = 1500;

} // namespace

Desktop::Desktop(const ScreenGeometry &screen, DesktopHooks hooks, QObject *parent)
    : QObject(parent), m_screen(screen), m_hooks(std::move(hooks)), m_tick(tickSteps())
{
    connect(&m_watch, &ThemeWatch::desktopImageChanged, this, &Desktop::reloadDesktopImage);
    connect(&m_watch, &ThemeWatch::refreshNeeded, this, [this] {
        // Whatever changed in the theme is looked at again, not only what the composer was told of.
        m_composer.revalidate();
        requestFullRefresh();
    });
    m_model.setHooks(modelHooks());
    setLocalDesktop(this);
}

Desktop::~Desktop()
{
    waitForIconTheme();
    setLocalDesktop(nullptr);
    m_menu.reset();
    delete m_window;
}

PeriodicTick::Steps Desktop::tickSteps()
{
    PeriodicTick::Steps steps;
    steps.isForeground = [this] { return isForeground(); };
    steps.fullRefresh = [this] { fullRefresh(); };
    steps.reloadPlugins = m_hooks.reloadPlugins;
    steps.reloadForNewDay = m_hooks.reloadForNewDay;
    steps.refreshDueAppointments = m_hooks.refreshDueAppointments;
    steps.updateBattery = m_hooks.updateBattery;
    steps.updateMemory = m_hooks.updateMemory;
    steps.keepPluginsAlive = m_hooks.keepPluginsAlive;
    steps.invalidateAll = [this] {
        if (m_window)
            m_window->update();
    };
    steps.update = [this] {
        if (m_window)
            m_window->repaint();
    };
    steps.isThemeWatched = [this] { return m_watch.isRegistered(); };
    steps.watchTheme = [this] { m_watch.registerWatch(); };
    return steps;
}

bool Desktop::load(const QString &dataRoot)
{
    if (m_loaded)
        return true;
    m_dataRoot = withTrailingSlash(dataRoot);
    if (m_screen.size.isEmpty())
        return false;

    const QString stored = toNativeSeparators(readDesktopImagePath(m_dataRoot, m_screen.width()));
    const auto paths = ThemePaths::fromImagePath(stored);
    if (!paths)
        return false;
    const QString found = resolveCaseInsensitive(paths->desktopImage);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return false;
    if (!m_startPicturesPath.isEmpty())
        m_startPictures = std::make_unique<PictureStore>(m_startPicturesPath);
    // The desktop image is read on a worker while the rest of the first frame is prepared; nothing is
    // written or shown before it turned out to load.
    std::future<DesktopImage> reading =
        std::async(std::launch::async, [store = m_startPictures.get(), found, size = m_screen.size] {
            return readDesktopImage(store, found, size);
        });

    m_theme = *paths;
    m_theme.desktopImage = QDir::cleanPath(found);
    m_theme.themeRootFolder = QFileInfo(m_theme.desktopImage).path();
    m_theme.themeFolder = QDir::cleanPath(existingOrSame(paths->themeFolder));
    m_frame = QImage(m_screen.width(), m_screen.desktopHeight(), QImage::Format_RGB32);

    m_tick.rememberToday();
    m_filters.calendarCategory = m_filters.tasksCategory = languageText(AllCategoriesText);
    m_settings = DesktopSettings::read(m_dataRoot);
    configureComposer();
    m_model.start(m_theme.themeFolder);
    if (showsPlatformIcons(m_model.slotTable()))
        prepareIconTheme();
    if (m_hooks.loadFirstPage)
        m_hooks.loadFirstPage();
    m_menuStyle = MenuStyle::read(menuStyleFilePath(m_theme.themeFolder));
    m_menuStyle.applyColourDefaults();

    m_window = new DesktopWindow;
    m_window->setFrame(&m_frame);
    m_window->setComposer([this](const QRect &rect) { compose(rect); });
    connect(m_window, &DesktopWindow::closeRequested, this, &Desktop::close);
    createTargetsAndMenu();
    // The first frame's pictures decode side by side while the font configuration may still be being read.
    m_composer.pictures().setStore(m_startPictures.get());
    m_composer.preparePictures(m_frame.rect(), m_model);
    if (!useDesktopImage(reading.get()))
        return false;
    prepareThemeFolder();
    // The system's font configuration is read on a worker from the program's start; the first text waits
    // for it here, after everything else of the first frame is ready.
    FontStart::waitUntilReady();
    compose(m_frame.rect());
    rememberStartPictures();
    watchTheme();
    m_loaded = true;
    return true;
}

QString startPicturesFile()
{
    const QString folder = cacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("desktop-start.pictures");
}

void Desktop::keepStartPictures(const QString &storePath)
{
    m_startPicturesPath = storePath;
}

bool Desktop::useDesktopImage(DesktopImage image)
{
    if (image.picture.isNull()) {
        // Without its image there is no desktop: what the start made goes again.
        m_composer.pictures().setStore(nullptr);
        m_startPictures.reset();
        m_targets.reset();
        dropWindow();
        return false;
    }
    if (m_startPictures && !(image.stored && m_startPictures->keepStored(image.path, m_screen.size)))
        m_startPictures->keep(image.path, m_screen.size, image.stamp, image.stampedAtNs, image.picture);
    m_background = std::move(image.picture);
    m_composer.setBackground(m_background);
    return true;
}

// The store is handed what the first frame used and is written a little later; later frames do without it.
void Desktop::rememberStartPictures()
{
    m_composer.pictures().setStore(nullptr);
    if (!m_startPictures)
        return;
    m_composer.pictures().keepUsed(*m_startPictures);
    QTimer::singleShot(SaveStartPicturesDelayMs, this, &Desktop::saveStartPictures);
}

void Desktop::saveStartPictures()
{
    if (!m_startPictures)
        return;
    // Written on a worker: the file is synced to the disk, which can take long on a memory card. The store
    // goes with it; its pictures are shared, read-only, with the picture cache.
    m_savingStartPictures =
        std::async(std::launch::async, [store = std::move(m_startPictures), path = m_startPicturesPath] {
            if (!store->save())
                qWarning("KYR: the pictures of the first frame could not be kept in %s", qPrintable(path));
        });
}

void Desktop::createTargetsAndMenu()
{
    m_targets = std::make_unique<DesktopTargets>(m_dataRoot);
    m_targets->setOwner(m_window);
    m_targets->setModel(&m_model);
    m_targets->useFileManager = [this] { return m_settings.defaults.noLauncher == 1; };
    // m_targets->openConfigurationList: set where the configuration list is built (the editors); until then
    // "@page properties" opens nothing.
    m_menu = std::make_unique<DesktopMenu>(
        m_targets->opener(),
        [this] {
            DesktopMenuContext context;
            context.dataRoot = m_dataRoot;
            context.themeRootFolder = m_theme.themeRootFolder;
            context.imageExtension = m_theme.extension;
            context.screen = m_screen;
            context.style = m_menuStyle;
            context.defaults = m_settings.defaults;
            const ColorTriple &text = m_model.layout().textColor;
            context.pageText = text.isDefault()
                                   ? QGuiApplication::palette().color(QPalette::WindowText)
                                   : QColor(text.red & 0xff, text.green & 0xff, text.blue & 0xff);
            return context;
        },
        m_window);
}

DesktopModelHooks Desktop::modelHooks()
{
    DesktopModelHooks hooks;
    hooks.askClone = [this] {
        return askService().ask(m_window, languageText(ClonePageCaption), languageText(ClonePageText),
                                AskButtons::YesNo, AskIcon::Warning) == Answer::Yes;
    };
    hooks.pageLoaded = [this] { pageLoaded(); };
    hooks.fullRefresh = [this] { requestFullRefresh(); };
    hooks.notifyTaskbar = [] {
        bus::post(QString::fromUtf16(TaskbarWindowClass), MessageUser, TaskbarPageChanged, 0);
    };
    hooks.dropFileWatch = [this] { m_watch.dropRegistration(); };
    hooks.reportError = [this](const QString &text) {
        setLastError(text);
        showLastError(m_window);
    };
    return hooks;
}

void Desktop::pageLoaded()
{
    m_menuStyle.applyColourDefaults();
    if (m_loaded)
        watchTheme();
}

void Desktop::configureComposer()
{
    const int width = m_screen.width();
    RenderSettings settings = RenderSettings::forScreenWidth(width);
    settings.largeIcon = largeIconSize(width);
    settings.smallIcon = smallIconSize(width);
    settings.dataRoot = m_dataRoot;
    settings.themeFolder = m_theme.themeFolder;
    settings.extension = m_theme.extension;
    settings.defaultFont = m_settings.defaults.defaultFont();
    settings.defaultFace = m_settings.defaults.faceName;
    settings.clearType = m_settings.defaults.clearType == 1;
    settings.systemTextColor = QGuiApplication::palette().color(QPalette::WindowText);
    m_composer.setSettings(settings);
    m_composer.setPictureLimit(m_screen.size);

    RenderHooks hooks;
    // The icon theme is chosen when the first platform icon is drawn: many pages draw none.
    hooks.platformIcon = [chosen = false](const QString &target, int size) mutable {
        if (!std::exchange(chosen, true))
            useIconTheme();
        return fileIconImage(target, size);
    };
    hooks.displayName = [](const QString &target) {
        return displayName(isProgramsTarget(target) ? programsFolder() : target);
    };
    m_composer.setHooks(std::move(hooks));
}

void Desktop::prepareThemeFolder()
{
    QDir().mkpath(m_theme.themeFolder);
    for (const char16_t *name : {u"Plugins", u"Images"})
        QDir().mkpath(existingOrSame(m_theme.themeFolder + u'/' + QString::fromUtf16(name)));
}

void Desktop::watchTheme()
{
    const QString pageFolder = m_model.pageFolder().isEmpty() ? m_theme.themeFolder : m_model.pageFolder();
    ThemeWatchTargets targets;
    targets.desktopImage = m_theme.desktopImage;
    targets.pageBackground = existingOrSame(pageFolder + QStringLiteral("/background") + m_theme.extension);
    targets.extension = m_theme.extension;
    m_watch.setTargets(targets,
                       {m_theme.themeRootFolder, m_theme.themeFolder,
                        existingOrSame(m_theme.themeFolder + QStringLiteral("/Images")), pageFolder});
}

void Desktop::show()
{
    if (!m_window)
        return;
    m_window->setGeometry(m_screen.desktopRect());
    m_window->winId();
    markAsDesktopWindow(m_window->windowHandle());
    m_window->show();
    comeForward();
}

void Desktop::comeForward()
{
    if (!m_window || m_closed)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Desktop::startTick()
{
    m_tick.start();
}

bool Desktop::isForeground() const
{
    if (!m_window || !m_window->isVisible() || m_window->isMinimized())
        return false;
    const QWidget *active = QApplication::activeWindow();
    return !active || active == m_window;
}

void Desktop::reloadSettings()
{
    m_settings = DesktopSettings::read(m_dataRoot);
    configureComposer();
    if (m_hooks.reloadLoadedPim)
        m_hooks.reloadLoadedPim();
    fullRefresh();
}

void Desktop::compose(const QRect &rect)
{
    m_composer.compose(m_frame, rect, m_model, m_drawState);
}

void Desktop::fullRefresh()
{
    if (!m_loaded)
        return;
    compose(m_frame.rect());
    if (m_window)
        m_window->update();
}

void Desktop::invalidate(const QRect &rect)
{
    if (!m_window || rect.isEmpty())
        return;
    m_window->setRedrawNeeded();
    m_window->update(rect);
}

void Desktop::invalidateSlot(int slot)
{
    invalidate(m_composer.slotArea(slot, m_model));
}

void Desktop::requestFullRefresh()
{
    if (isForeground())
        fullRefresh();
    else
        m_tick.requestFullRefresh();
}

void Desktop::reloadDesktopImage()
{
    // A picture that does not load (a copy still being written) keeps the one shown.
    QImage image = DesktopComposer::opaqueBackground(loadPicture(m_theme.desktopImage, m_screen.size));
    if (!image.isNull()) {
        m_background = std::move(image);
        m_composer.setBackground(m_background);
    }
}

qint64 Desktop::answerSend(quint32 message, qint64 wParam, qint64 lParam)
{
    if (message == MessageUser)
        return answerUser(wParam, lParam, false);
    // Close and the menu commands answer nothing; sent or posted, they do the same.
    answerPost(message, wParam, lParam);
    return 0;
}

void Desktop::answerPost(quint32 message, qint64 wParam, qint64 lParam)
{
    switch (message) {
    case MessageClose:
        // Closing destroys what the bus call came through; do it after the call returns.
        QTimer::singleShot(0, this, &Desktop::close);
        break;
    case MessageCommand:
        if (wParam == DesktopCommandComeForward)
            comeForward();
        break;
    case MessageUser:
        answerUser(wParam, lParam, true);
        break;
    default:
        break;
    }
}

qint64 Desktop::answerUser(qint64 wParam, qint64 lParam, bool posted)
{
    if (wParam < 0 || wParam > MaxCode)
        return 0;
    const auto code = quint32(wParam);
    switch (code) {
    case DesktopReloadSettings:
        reloadSettings();
        return 0;
    case DesktopFullRefresh:
        m_composer.revalidate();
        fullRefresh();
        return 0;
    case DesktopChangePageLayer:
        // A page switch may ask whether to clone the page: the caller has its answer first.
        QTimer::singleShot(0, this, [this, lParam] { changePageAndLayer(lParam); });
        return 0;
    case DesktopShowMenuPopup:
        // The popup waits for the user: the caller has its answer first.
        QTimer::singleShot(0, this, [this] {
            if (m_menu && !m_closed)
                m_menu->showFromNewButton();
        });
        return 0;
    default:
        return posted ? 0 : answerNumber(code);
    }
}

qint64 Desktop::answerNumber(quint32 code)
{
    switch (code) {
    case DesktopVersionMajor:
        return DesktopMajorVersion;
    case DesktopVersionMinor:
        return DesktopMinorVersion;
    case DesktopVersionBuild:
        return DesktopBuildNumber;
    case DesktopGetWindowId:
        return m_window && !m_closed ? qint64(m_window->winId()) : 0;
    case DesktopGetPage:
        return m_model.page();
    case DesktopGetLayer:
        return m_model.layer();
    default:
        return 0;
    }
}

void Desktop::changePageAndLayer(qint64 argument)
{
    if (m_closed || !m_loaded || argument < 0)
        return;
    const int page = int(argument & PageLayerMask);
    const int layer = int((argument >> LayerShift) & PageLayerMask);
    const bool changed = page != m_model.page() ? m_model.switchPage(page, layer, SwitchMode::Normal)
                                                : m_model.setLayer(layer);
    if (changed)
        comeForward();
}

QString Desktop::answerText(quint32 code)
{
    switch (code) {
    case DesktopInstallationFolder:
        return m_dataRoot;
    case DesktopThemeFolder:
        return m_theme.themeFolder;
    case DesktopThemeRootFolder:
        return m_theme.themeRootFolder;
    default:
        return {};
    }
}

void Desktop::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->hide();
    m_tick.stop();
    m_watch.dropRegistration();
    if (m_hooks.unregisterEventRunner)
        m_hooks.unregisterEventRunner();
    if (m_hooks.unloadPlugins)
        m_hooks.unloadPlugins();
    if (m_window)
        m_window->hide();
    emit ended(0);
}

// The Menu, the window and the frame it shows.
void Desktop::dropWindow()
{
    m_menu.reset();
    delete m_window;
    m_window = nullptr;
    m_frame = QImage();
}

void Desktop::finish()
{
    if (m_hooks.releaseLibraries)
        m_hooks.releaseLibraries();
    dropWindow();
    m_background = QImage();
    // The taskbar ends with the desktop. A posted message only leaves when the bus connection gets to it,
    // and the process ends right after this: one question on the same connection makes sure it has left.
    const QString taskbar = QString::fromUtf16(TaskbarWindowClass);
    if (bus::post(taskbar, MessageClose))
        bus::windowExists(taskbar);
}

} // namespace kyr
