#include "desktop/shell/Desktop.h"

#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/render/PictureStore.h"
#include "desktop/shell/DesktopMenu.h"
#include "desktop/shell/DesktopTargets.h"
#include "desktop/shell/DesktopWindow.h"
#include "library/ImagePages.h"
#include "library/Language.h"
#include "library/LastError.h"
#include "library/PictureLoader.h"
#include "library/icons/TargetIcons.h"
#include "library/widgets/Colors.h"
#include "platform/AskService.h"
#include "platform/FileIcons.h"
#include "platform/Folders.h"
#include "platform/FontStart.h"
#include "platform/MessageBus.h"
#include "platform/PlatformPrograms.h"
#include "platform/X11Desktop.h"
#include "platform/X11MapCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethod>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <future>
#include <utility>

namespace kyr {

namespace {

constexpr int ClonePageText = 5;
constexpr int ClonePageCaption = 6;

// An existing folder named like path ignoring case, else path itself.
QString existingOrSame(const QString &path)
{
    const QString found = resolveCaseInsensitive(path);
    return found.isEmpty() ? path : found;
}

// Whether the last start kept the icons of programs and files it drew.
bool holdsStoredIcons(const PictureStore *store)
{
    return store && store->storedDependentCount() > 0;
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

void Desktop::addFeature(std::unique_ptr<DesktopFeature> feature)
{
    if (!feature)
        return;
    feature->attach(*this);
    m_features.push_back(std::move(feature));
}

void Desktop::startFeatures(bool startupEvents)
{
    for (const auto &feature : m_features)
        feature->start(*this, startupEvents);
}

bool Desktop::tickFeatures()
{
    bool invalidated = false;
    for (const auto &feature : m_features)
        invalidated = feature->tick() || invalidated;
    return invalidated;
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
    steps.reloadPlugins = [this] { reloadPluginsNow(); };
    steps.reloadForNewDay = [this] {
        if (m_hooks.reloadForNewDay)
            m_hooks.reloadForNewDay();
        for (const auto &feature : m_features)
            feature->newDay();
    };
    steps.tickFeatures = [this] { return tickFeatures(); };
    steps.needsTick = [this] {
        return m_hooks.updateBattery || m_hooks.updateMemory || m_hooks.refreshDueAppointments ||
               m_hooks.keepPluginsAlive ||
               std::any_of(m_features.begin(), m_features.end(),
                           [](const auto &f) { return f->needsTick(); });
    };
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
    m_startPictures.open();
    // Without the first frame's captions stored under the fonts there are now, the font configuration is
    // read on a worker beside the rest of the start; with them, only once a text must really be drawn.
    if (!m_startPictures.holdsCaptions())
        FontStart::begin();
    // The desktop image is read on a worker while the rest of the first frame is prepared; nothing is
    // written or shown before it turned out to load.
    std::future<DesktopImage> reading = m_startPictures.readDesktopImage(found, m_screen.size);

    m_theme = *paths;
    m_theme.desktopImage = QDir::cleanPath(found);
    m_theme.themeRootFolder = QFileInfo(m_theme.desktopImage).path();
    m_theme.themeFolder = QDir::cleanPath(existingOrSame(paths->themeFolder));
    m_frame = makeFrame();

    m_tick.rememberToday();
    m_settings = DesktopSettings::read(m_dataRoot);
    configureComposer();
    m_model.start(m_theme.themeFolder);
    m_targetIcons.setStore(m_startPictures.store());
    // The icon theme's indexes are read beside the start only when the icons are not kept from the last
    // one: a start that finds them all never reads them.
    if (showsPlatformIcons(m_model.slotTable()) && !holdsStoredIcons(m_startPictures.store()))
        prepareIconTheme();
    if (m_hooks.loadFirstPage)
        m_hooks.loadFirstPage();
    reloadMenuStyle();

    m_window = new DesktopWindow;
    m_window->setFrame(&m_frame);
    m_window->setComposer([this](const QRect &rect) { compose(rect); });
    connect(m_window, &DesktopWindow::closeRequested, this, &Desktop::close);
    createTargetsAndMenu();
    // The first frame's pictures decode side by side while the font configuration may still be being read.
    m_composer.pictures().setStore(m_startPictures.store());
    m_composer.setBuiltinStore(m_startPictures.store());
    if (!textFollowsXResources())
        m_composer.setCaptionStore(m_startPictures.store(), &FontStart::fontFiles, captionContext());
    // A caption the store does not hold (a live one, a changed one) is drawn: its fonts are read meanwhile.
    if (!m_composer.captionsStored(m_frame.rect(), m_model))
        FontStart::begin();
    m_composer.preparePictures(m_frame.rect(), m_model);
    if (!useDesktopImage(reading.get()))
        return false;
    prepareThemeFolder();
    // The system's font configuration may be being read on a worker; a first text waits for it here, after
    // everything else of the first frame is ready.
    FontStart::waitUntilReady();
    const int drawnBefore = m_composer.drawnCaptions();
    compose(m_frame.rect());
    m_composer.setCaptionStore(nullptr);
    m_composer.setBuiltinStore(nullptr);
    m_targetIcons.setStore(nullptr);
    if (m_composer.drawnCaptions() != drawnBefore)
        m_startPictures.keepCaptionFonts();
    m_startPictures.rememberUsed(m_composer.pictures());
    // The first frame holds the whole desktop image; later frames redraw only parts of it, and a page
    // switch all of it again. A stored image is left in the system's file cache meanwhile, rather than held
    // here a second time beside the frame.
    PictureStore::releasePages(m_background);
    watchTheme();
    m_loaded = true;
    return true;
}

// What text drawing depends on besides the fonts and the composer's settings.
QString Desktop::captionContext()
{
    QStringList context{QString::fromLatin1(qVersion()), QGuiApplication::platformName()};
    for (const char *name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "QT_FONT_DPI",
                             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
        context.append(qEnvironmentVariable(name));
    return context.join(u'\n');
}

// Inside these desktop environments Qt takes the font smoothing from the X resources (Xft.*), which can
// change without a file changing: captions are then drawn afresh at every start.
bool Desktop::textFollowsXResources()
{
    QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    if (desktops.isEmpty())
        desktops = {qEnvironmentVariable("DESKTOP_SESSION"),
                    qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID") ? QString()
                                                                            : QStringLiteral("GNOME")};
    return std::any_of(desktops.begin(), desktops.end(), [](const QString &name) {
        return name.compare(u"GNOME", Qt::CaseInsensitive) == 0 ||
               name.compare(u"UNITY", Qt::CaseInsensitive) == 0 ||
               name.compare(u"XFCE", Qt::CaseInsensitive) == 0;
    });
}

void Desktop::keepStartPictures(const QString &storePath)
{
    m_startPictures.setFile(storePath);
}

bool Desktop::useDesktopImage(DesktopImage image)
{
    if (image.picture.isNull()) {
        // Without its image there is no desktop: what the start made goes again.
        m_composer.pictures().setStore(nullptr);
        m_composer.setCaptionStore(nullptr);
        m_composer.setBuiltinStore(nullptr);
        m_targetIcons.setStore(nullptr);
        m_startPictures.drop();
        m_targets.reset();
        dropWindow();
        return false;
    }
    m_startPictures.keepDesktopImage(image, m_screen.size);
    m_background = std::move(image.picture);
    m_composer.setBackground(m_background);
    return true;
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
            context.pageText = toColor(text, QGuiApplication::palette().color(QPalette::WindowText));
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
    hooks.dropFileWatch = [this] {
        m_watch.dropRegistration();
        m_tick.wake(); // the tick registers it again
    };
    hooks.reportError = [this](const QString &text) {
        setLastError(text);
        showLastError(m_window);
    };
    return hooks;
}

void Desktop::reloadMenuStyle()
{
    m_menuStyle = MenuStyle::read(menuStyleFilePath(m_theme.themeFolder));
    m_menuStyle.applyColourDefaults();
}

void Desktop::pageLoaded()
{
    for (const auto &feature : m_features)
        feature->pageLoaded();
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
    hooks.platformIcon = [this](const QString &target, int size) { return m_targetIcons.icon(target, size); };
    hooks.displayName = [](const QString &target) {
        return displayName(isProgramsTarget(target) ? programsFolder() : target);
    };
    composerFeatureHooks(hooks);
    m_composer.setHooks(std::move(hooks));
}

// Captions and panels that the hosted features draw.
void Desktop::composerFeatureHooks(RenderHooks &hooks)
{
    if (m_features.empty())
        return;
    hooks.expandCaption = [this](const QString &caption, int slot) {
        for (const auto &feature : m_features) {
            if (std::optional<QString> text = feature->expandCaption(caption, slot))
                return *text;
        }
        return caption;
    };
    hooks.panelReady = [this](Panel panel) {
        for (const auto &feature : m_features) {
            if (feature->panelReady(panel))
                return true;
        }
        return false;
    };
    hooks.drawPanel = [this](QPainter &painter, Panel panel, const QRect &paintRect) {
        for (const auto &feature : m_features) {
            if (feature->panelReady(panel)) {
                feature->drawPanel(painter, panel, paintRect);
                return;
            }
        }
    };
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
    watchWorkArea();
    m_window->winId();
    markAsDesktopWindow(m_window->windowHandle());
    mapAgainIfDropped(m_window->windowHandle());
    m_window->show();
    comeForward();
}

// The taskbar usually reserves its strip after the desktop showed: the desktop moves below it then.
void Desktop::watchWorkArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || std::exchange(m_watchingWorkArea, true))
        return;
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { followWorkArea(screenGeometry()); });
}

void Desktop::followWorkArea(const ScreenGeometry &now)
{
    if (!m_window || m_closed || now.size != m_screen.size || now.workTop == m_screen.workTop)
        return;
    m_screen.workTop = now.workTop;
    m_frame = makeFrame();
    m_window->setFrame(&m_frame);
    m_window->setGeometry(m_screen.desktopRect());
    fullRefresh();
}

int Desktop::frameHeight() const
{
    return std::max(1, m_screen.desktopHeight() - m_bottomReserve);
}

// A composition fills the whole frame: its pages are mapped at once rather than one fault each.
QImage Desktop::makeFrame() const
{
    QImage frame(m_screen.width(), frameHeight(), QImage::Format_RGB32);
    mapImagePages(frame);
    return frame;
}

void Desktop::reserveBottom(int height)
{
    m_bottomReserve = std::clamp(height, 0, std::max(0, m_screen.desktopHeight() - 1));
    if (!m_window)
        return;
    m_frame = makeFrame();
    m_window->setFrame(&m_frame);
    fullRefresh();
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

void Desktop::reloadPlugins()
{
    if (isForeground())
        reloadPluginsNow();
    else
        m_tick.requestPluginReload();
}

void Desktop::reloadPluginsNow()
{
    if (m_hooks.reloadPlugins)
        m_hooks.reloadPlugins();
    for (const auto &feature : m_features)
        feature->reloadPlugins();
}

void Desktop::registerEventRunner()
{
    if (m_hooks.registerEventRunner)
        m_hooks.registerEventRunner();
    for (const auto &feature : m_features)
        feature->registerAgain();
}

std::optional<qint64> Desktop::featureCount(quint32 code) const
{
    for (const auto &feature : m_features) {
        if (const std::optional<qint64> count = feature->count(code))
            return count;
    }
    return std::nullopt;
}

panels::PanelState *Desktop::panelState(Panel panel)
{
    for (const auto &feature : m_features) {
        if (panels::PanelState *state = feature->panelState(panel))
            return state;
    }
    return nullptr;
}

bool Desktop::panelAction(Panel panel, PanelAction action, int32_t id)
{
    for (const auto &feature : m_features) {
        if (feature->panelState(panel))
            return feature->panelAction(panel, action, id);
    }
    return false;
}

PluginHost *Desktop::pluginHost()
{
    for (const auto &feature : m_features) {
        if (PluginHost *host = feature->pluginHost())
            return host;
    }
    return nullptr;
}

std::optional<QStringList> Desktop::panelCategories(Panel panel)
{
    for (const auto &feature : m_features) {
        if (feature->panelState(panel))
            return feature->panelCategories(panel);
    }
    return std::nullopt;
}

bool Desktop::setPanelCategory(Panel panel, const QString &text)
{
    for (const auto &feature : m_features) {
        panels::PanelState *state = feature->panelState(panel);
        if (!state)
            continue;
        if (!state->setCategory(text))
            return false;
        feature->panelFilterChanged(panel);
        requestFullRefresh(); // the panel may now hold more or fewer rows
        return true;
    }
    return false;
}

bool Desktop::isModalStateOpen() const
{
    return m_moving || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void Desktop::setMoving(bool moving)
{
    m_moving = moving;
    if (!moving)
        m_answers.modalStateMayHaveEnded();
}

void Desktop::setSlotCommands(std::unique_ptr<SlotCommands> commands)
{
    m_slotCommands = commands ? std::move(commands) : std::make_unique<SlotCommands>();
}

void Desktop::reloadSettings()
{
    m_settings = DesktopSettings::read(m_dataRoot);
    configureComposer();
    if (m_hooks.reloadLoadedPim)
        m_hooks.reloadLoadedPim();
    for (const auto &feature : m_features)
        feature->reload();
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
    for (const auto &feature : m_features)
        feature->beforeFullRefresh();
    compose(m_frame.rect());
    if (m_window)
        m_window->update();
    for (const auto &feature : m_features)
        feature->afterFullRefresh();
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
    for (const auto &feature : m_features)
        feature->stop();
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
    for (const auto &feature : m_features)
        feature->release();
    dropWindow();
    m_background = QImage();
    // The taskbar ends with the desktop. A posted message only leaves when the bus connection gets to it,
    // and the process ends right after this: one question on the same connection makes sure it has left.
    const QString taskbar = QString::fromUtf16(TaskbarWindowClass);
    if (bus::post(taskbar, MessageClose))
        bus::windowExists(taskbar);
}

} // namespace kyr
