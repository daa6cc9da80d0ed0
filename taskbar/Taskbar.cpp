/*
 * Runs the top taskbar: a borderless dock window that paints a theme's bar picture and elements,
 * turns presses, releases and holds into element actions, menus and dialogs, and answers the
 * message protocol. TaskbarWindow only forwards painting and left-button events to Taskbar, which
 * keeps all the state: theme and layout read by load, the full or minimal mode, the pressed and
 * held element, the open menu and the picture cache. show sizes its window from the bar height
 * that load reads, and finish undoes show. An element's action files are tried first, and built-in
 * behaviour, mostly through TaskbarHooks, runs only when none handles it.
 */
#include "taskbar/Taskbar.h"

#include "common/NameResolver.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/render/FileStamp.h"
#include "desktop/render/PictureStore.h"
#include "library/PictureLoader.h"
#include "library/directives/Directives.h"
#include "library/widgets/LockGate.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"
#include "platform/X11Dock.h"
#include "platform/X11MapCheck.h"
#include "platform/X11WindowEvents.h"
#include "taskbar/model/ActionFile.h"
#include "taskbar/model/LaunchPlan.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kyr {

// Category for the bar's warnings and debug messages, switchable as "kyr.taskbar".
Q_LOGGING_CATEGORY(lcTaskbar, "kyr.taskbar")

namespace {

// The hold menu of the minimal start square.
constexpr quint32 MinimalFullTaskbar = 53001;
// Commands used only by the minimal start square's menu; MinimalMenuProperties is also what the
// dialog hook receives.
constexpr quint32 MinimalMenuProperties = 53002;

// The task zone of the minimal bar ends at this x on a screen 240 pixels wide, and proportionally further
// on wider ones.
constexpr int TaskZoneRightAt240 = 89;
// Used by taskZoneRight: on a 480-pixel screen the zone ends at 89*480/240 = 178; screens narrower
// than 240 still end at 89.
constexpr int ReferenceWidth = 240;
constexpr int MinuteMs = 60 * 1000;
// A minute's tick comes this much after the minute begins, so that it never lands just before it.
constexpr int TickSlackMs = 50;

// The elements in the order they are drawn.
constexpr TaskbarElement DrawingOrder[] = {
    TaskbarElement::Start,     TaskbarElement::Close,   TaskbarElement::Volume,   TaskbarElement::Taskman,
    TaskbarElement::Clipboard, TaskbarElement::Network, TaskbarElement::Minimize, TaskbarElement::Todaybar,
    TaskbarElement::Wireless,  TaskbarElement::Custom1, TaskbarElement::Custom2,  TaskbarElement::Custom3,
    TaskbarElement::Custom4,   TaskbarElement::Custom5,
};

// One hold-menu row; buildMenu turns command 0 into a separator and ignores its text.
struct MenuEntry
{
    quint32 command; // 0: a separator
    const char *text;
};

// Held on an empty part of the bar.
constexpr MenuEntry BarMenu[] = {
    {TaskbarCommandTodaybar, "Today Bar"},          {TaskbarCommandControlLatch, "Control Tap"},
    {TaskbarCommandShiftLatch, "Shift Tap"},        {0, nullptr},
    {TaskbarCommandClockDialog, "Clock..."},        {TaskbarCommandCaptionDialog, "Caption..."},
    {TaskbarCommandStyleDialog, "Popup Style..."},  {0, nullptr},
    {TaskbarCommandCustom1Dialog, "Custom 1..."},   {TaskbarCommandCustom2Dialog, "Custom 2..."},
    {TaskbarCommandCustom3Dialog, "Custom 3..."},   {TaskbarCommandCustom4Dialog, "Custom 4..."},
    {TaskbarCommandCustom5Dialog, "Custom 5..."},   {0, nullptr},
    {TaskbarCommandMinimalMode, "Minimal Taskbar"}, {TaskbarCommandExit, "Unload"},
};

// Held on an element.
constexpr MenuEntry ElementMenu[] = {
    {TaskbarCommandProperties, "Properties..."}, {0, nullptr},
    {TaskbarCommandTodaybar, "Today Bar"},       {TaskbarCommandControlLatch, "Control Tap"},
    {TaskbarCommandShiftLatch, "Shift Tap"},     {TaskbarCommandMinimalMode, "Minimal Taskbar"},
};

// Shown when the minimal bar's start square is held: back to the full bar, or the menu properties
// dialog.
constexpr MenuEntry MinimalStartMenu[] = {
    {MinimalFullTaskbar, "Full Taskbar"},
    {0, nullptr},
    {MinimalMenuProperties, "Menu Properties"},
};

// A QRect built from two corners counts right and bottom as inside, so left 0 and right 9 give a
// width of 10.
QRect toQRect(const TaskbarRect &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

template <size_t N>
QMenu *buildMenu(const MenuEntry (&entries)[N], QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The menu deletes itself when closed, so each hold builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry &entry : entries) {
        if (entry.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromLatin1(entry.text));
        action->setData(entry.command);
    }
    return menu;
}

// Returns the first action whose data equals the command; separators carry no data, convert to 0
// and so never match a real command.
QAction *menuAction(QMenu *menu, quint32 command)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toUInt() == command)
            return action;
    }
    return nullptr;
}

// Does nothing when the command is absent, as for Today Bar after it was removed.
void setChecked(QMenu *menu, quint32 command, bool checked)
{
    if (QAction *action = menuAction(menu, command)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

// A white rectangle over the bar: what a property dialog is editing. A tap on it hides it.
class PreviewWindow : public QWidget
{
public:
    PreviewWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("preview"));
        // Together with the window flags this keeps the preview from taking focus away from the
        // dialog that shows it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }

protected:
    // Any release on the preview hides it; it is kept for the next showPreview.
    void mouseReleaseEvent(QMouseEvent *) override { hide(); }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------

TaskbarWindow::TaskbarWindow(Taskbar &taskbar)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_taskbar(taskbar)
{
    setWindowTitle(QStringLiteral("Taskbar"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The bar's painting covers every pixel it is asked for, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TaskbarWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Passing the event's rect lets Taskbar copy and draw only the area that was invalidated.
    m_taskbar.paint(painter, event->rect());
}

void TaskbarWindow::mousePressEvent(QMouseEvent *event)
{
    // Only the left button reaches the bar; other buttons are ignored.
    if (event->button() == Qt::LeftButton)
        m_taskbar.press(event->position().toPoint());
}

void TaskbarWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_taskbar.release(event->position().toPoint());
}

// ---------------------------------------------------------------------------------------------------------

Taskbar::Taskbar(const ScreenGeometry &screen, TaskbarHooks *hooks) : m_screen(screen), m_hooks(hooks)
{
    // With no hooks given, the bar owns a default TaskbarHooks so later calls through m_hooks have
    // an object.
    if (!m_hooks) {
        m_ownHooks = std::make_unique<TaskbarHooks>();
        m_hooks = m_ownHooks.get();
    }
    // Single-shot: one hold per press, started by press and stopped by release or a mode change.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(HoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &Taskbar::hold);
    m_clockTimer.setSingleShot(true);
    // A coarse timer may fire seconds early, before the minute changed, and wake the bar twice a minute.
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_clockTimer, &QTimer::timeout, this, &Taskbar::clockTick);
}

Taskbar::~Taskbar()
{
    // A hold menu still open when the bar goes away is deleted with it.
    if (m_menu)
        delete m_menu.data();
}

void Taskbar::keepPictures(const QString &storePath)
{
    // An empty path turns the cache off; loadThemePicture then decodes each picture from its file.
    if (storePath.isEmpty())
        m_store.reset();
    else
        m_store = std::make_unique<PictureStore>(storePath);
}

QImage Taskbar::loadThemePicture(const QString &path) const
{
    if (!m_store)
        return loadPicture(path, QSize());
    // Read before the file is stamped and decoded, and kept with the decoded picture.
    const qint64 decodedAt = wallClockNs();
    const FileStamp stamp = FileStamp::of(path);
    // A stored copy whose stamp matches the file is used without decoding; otherwise the file is
    // decoded and stored.
    QImage image = m_store->find(path, QSize(), stamp);
    if (!image.isNull()) {
        m_store->keepStored(path, QSize());
        return image;
    }
    image = loadPicture(path, QSize());
    m_store->keep(path, QSize(), stamp, decodedAt, image);
    return image;
}

void Taskbar::savePicturesOnce()
{
    if (!m_store || m_storeSaved)
        return;
    // Set before the deferred save, so further paints never schedule another one.
    m_storeSaved = true;
    // After the first frame, when its pictures are all known.
    QTimer::singleShot(0, this, [this] {
        if (m_store && !m_store->save())
            qCWarning(lcTaskbar) << "the bar's pictures could not be kept for the next start";
    });
}

// Returns false when the theme line cannot be read or the bar picture is missing or has no height;
// the bar then has no size to show.
bool Taskbar::load(const QString &dataRoot)
{
    m_dataRoot = dataRoot;
    const TaskbarImageSetting setting =
        TaskbarImageSetting::read(TaskbarImageSetting::filePath(dataRoot, m_screen.width()));
    const std::optional<TaskbarTheme> theme = TaskbarTheme::fromLine(setting.line, dataRoot);
    if (!theme)
        return false;
    m_theme = *theme;
    m_bar = loadThemePicture(m_theme.barImage);
    if (m_bar.isNull() || m_bar.height() <= 0)
        return false;
    // The bar picture's height is the bar's height: it sizes the window and the reserved work
    // area.
    m_barHeight = m_bar.height();
    if (!QFileInfo::exists(m_theme.themeFolder))
        QDir().mkdir(m_theme.themeFolder);
    m_layout.readFrom(m_theme.layoutFile());
    reloadSettings();
    m_look.muted = m_hooks->isMuted();
    m_look.connected = m_hooks->isConnected();
    // Starts the minute tick chain; it stops by itself when the layout shows no clock.
    scheduleClockTick();
    return true;
}

void Taskbar::reloadSettings()
{
    m_settings = DesktopSettings::read(m_dataRoot);
    m_startMenu = StartMenuSettings::read(StartMenuSettings::filePath(m_dataRoot));
    // Before show there is no window to redraw; the new settings are used at the first paint.
    if (m_window)
        m_window->update();
}

void Taskbar::show()
{
    m_window = std::make_unique<TaskbarWindow>(*this);
    m_window->setGeometry(0, 0, m_screen.width(), m_barHeight);
    m_window->setFixedSize(m_screen.width(), m_barHeight);
    // Forces the native window now so windowHandle() exists for the dock marking before the window
    // is shown.
    m_window->winId();
    markAsTopDock(m_window->windowHandle(), m_barHeight, m_screen.width());
    // Reserves the bar's height at the top of the screen so other windows are placed below it.
    publishWorkAreaBelowTop(m_barHeight, m_screen.size);
    mapAgainIfDropped(m_window->windowHandle());
    m_window->show();
    // What the window manager tells about other windows goes to the modules that use it.
    m_windowEvents = std::make_unique<X11WindowEvents>();
    connect(m_windowEvents.get(), &X11WindowEvents::activeWindowChanged, this, [this] {
        qCDebug(lcTaskbar) << "foreground changed";
        m_hooks->foregroundChanged();
        // Both foreground and title changes redraw only the caption's area; a new window redraws
        // nothing here.
        invalidate(TaskbarElement::Caption);
    });
    connect(m_windowEvents.get(), &X11WindowEvents::activeTitleChanged, this, [this] {
        qCDebug(lcTaskbar) << "caption changed";
        m_hooks->captionChanged();
        invalidate(TaskbarElement::Caption);
    });
    connect(m_windowEvents.get(), &X11WindowEvents::windowAdded, this, [this] {
        qCDebug(lcTaskbar) << "window added";
        m_hooks->windowAdded();
    });
}

void Taskbar::finish()
{
    // Hooks hear of the end first, then events and timers stop so nothing fires while the menu,
    // preview and window go away.
    m_hooks->ending();
    m_windowEvents.reset();
    m_holdTimer.stop();
    m_clockTimer.stop();
    if (m_menu)
        m_menu->close();
    if (m_preview)
        m_preview->hide();
    if (m_window) {
        m_window->hide();
        // The work area is given back only when the bar was shown and reserved it.
        withdrawWorkArea();
    }
}

// --- Protocol ---------------------------------------------------------------------------------------------

qint64 Taskbar::answerSend(quint32 message, qint64 wParam, qint64 lParam)
{
    // Anything but a user message is handled as a post and the sender always gets 0.
    if (message != MessageUser) {
        answerPost(message, wParam, lParam);
        return 0;
    }
    const quint32 code = protocol::codeOf(wParam);
    const protocol::CodeSpec *entry = protocol::findCode(taskbarprotocol::Codes, code);
    // Unknown codes and arguments out of the code's range are answered with 0 and do nothing.
    if (!entry || !protocol::argumentInRange(*entry, lParam))
        return 0;
    switch (code) {
    case TaskbarRedrawVolume:
        m_look.muted = m_hooks->isMuted();
        invalidate(TaskbarElement::Volume);
        return 0;
    case TaskbarVolumeLeft:
        // The Volume element's left or right x, or 0 when the layout has no Volume element.
        return rect(TaskbarElement::Volume).isEmpty() ? 0 : rect(TaskbarElement::Volume).left;
    case TaskbarVolumeRight:
        return rect(TaskbarElement::Volume).isEmpty() ? 0 : rect(TaskbarElement::Volume).right;
    case TaskbarPageLayerChanged:
        m_hooks->pageLayerChanged();
        return 0;
    case TaskbarReloadSettings:
        // Deferred by a zero timer, as are the next two cases, so the sender gets its answer
        // before the work runs.
        QTimer::singleShot(0, this, &Taskbar::reloadSettings);
        return 0;
    case TaskbarTaskmanAction:
        QTimer::singleShot(0, this, [this] {
            // The pressed element is cleared first so the Taskman action starts from no press.
            m_pressed.reset();
            runElementAction(TaskbarElement::Taskman);
        });
        return 0;
    case TaskbarCalibrate:
        QTimer::singleShot(0, this, [this] {
            (void)CalibrationSettings::remove(CalibrationSettings::filePath(m_dataRoot, m_screen.width()));
            m_hooks->openDeviceSettings();
        });
        return 0;
    default:
        return 0;
    }
}

void Taskbar::answerPost(quint32 message, qint64 wParam, qint64 lParam)
{
    switch (message) {
    case MessageUser:
        (void)answerSend(message, wParam, lParam);
        break;
    case MessageCommand: {
        const quint32 command = protocol::codeOf(wParam);
        // Commands open menus and dialogs: they run after the caller has its answer.
        QTimer::singleShot(0, this, [this, command] { (void)runCommand(command); });
        break;
    }
    case MessageClose:
        // Emitted later from the event loop rather than inside the message handler.
        QTimer::singleShot(0, this, &Taskbar::ended);
        break;
    default:
        break;
    }
}

bool Taskbar::runCommand(quint32 command)
{
    // Only protocol commands are run; any other value returns false, and every accepted command
    // returns true even when it changes nothing.
    if (!taskbarprotocol::isCommand(command))
        return false;
    switch (command) {
    case TaskbarCommandExit:
        emit ended();
        break;
    case TaskbarCommandFullMode:
        setMode(Mode::Full);
        break;
    case TaskbarCommandMinimalMode:
        setMode(Mode::Minimal);
        break;
    case TaskbarCommandTodaybar:
        if (m_hooks->todayBarAvailable())
            m_hooks->toggleTodayBar();
        break;
    case TaskbarCommandControlLatch:
    case TaskbarCommandShiftLatch:
        m_hooks->toggleLatch(command);
        break;
    case TaskbarCommandProperties:
        // Properties uses the element held before the menu opened, then forgets it so a later
        // command is not tied to it.
        m_hooks->openDialog(command, m_held);
        m_held.reset();
        break;
    default:
        // Every other command, such as the clock or custom-button dialogs, opens its dialog with
        // no element.
        m_hooks->openDialog(command, std::nullopt);
        break;
    }
    return true;
}

// --- Modes ------------------------------------------------------------------------------------------------

void Taskbar::setMode(Mode mode)
{
    // Switching to the current mode changes nothing; otherwise press state and the hold timer are
    // cleared so a press begun in one mode cannot finish in the other.
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_pressed.reset();
    m_minimalPressed = MinimalPart::None;
    m_holdTimer.stop();
    if (m_window)
        m_window->update();
}

int Taskbar::taskZoneRight() const
{
    return TaskZoneRightAt240 * std::max(m_screen.width(), ReferenceWidth) / ReferenceWidth;
}

Taskbar::MinimalPart Taskbar::minimalPartAt(QPoint point) const
{
    const int x = point.x();
    // Example with width 240 and bar height 26: x below 26 is Start, 214 and above is Close, 27 to
    // 89 is the task zone; 26 and 90 to 213 are nothing.
    if (x < 0 || point.y() < 0 || point.y() >= m_barHeight || x >= m_screen.width())
        return MinimalPart::None;
    if (x < m_barHeight)
        return MinimalPart::Start;
    if (x >= m_screen.width() - m_barHeight)
        return MinimalPart::Close;
    if (x > m_barHeight && x <= taskZoneRight())
        return MinimalPart::TaskZone;
    return MinimalPart::None;
}

// --- Press, release, hold ---------------------------------------------------------------------------------

void Taskbar::press(QPoint point)
{
    m_holdDone = false;
    // A new press closes any open hold menu first.
    if (m_menu)
        m_menu->close();
    if (m_mode == Mode::Minimal) {
        pressMinimal(point);
        return;
    }
    m_held.reset();
    // Starts at the press's x; when an element is hit it becomes that element's left edge, so its
    // hold menu opens under it.
    m_pressedX = point.x();
    m_pressed.reset();
    // The first element in enum order whose rect contains the point is taken.
    for (int i = 0; i < TaskbarElementCount; ++i) {
        const auto element = TaskbarElement(i);
        const TaskbarRect r = rect(element);
        if (!r.isEmpty() && r.contains(point.x(), point.y())) {
            m_pressed = element;
            m_pressedX = r.left;
            break;
        }
    }
    // Redrawn only when the element has a pressed picture, since otherwise it looks the same
    // pressed.
    if (m_pressed)
        invalidateIfPressedPicture(*m_pressed);
    // Started on every full-mode press, even on empty bar, so holding there opens the bar menu.
    m_holdTimer.start();
}

void Taskbar::release(QPoint)
{
    const bool held = m_holdDone;
    m_holdTimer.stop();
    m_holdDone = false;
    // A release after the hold has fired runs nothing; the hold already acted.
    if (held)
        return; // the hold has run: the release does nothing
    if (m_mode == Mode::Minimal) {
        releaseMinimal();
        return;
    }
    const std::optional<TaskbarElement> element = m_pressed;
    if (element)
        releaseFull(*element);
    m_pressed.reset();
}

void Taskbar::releaseFull(TaskbarElement element)
{
    switch (element) {
    case TaskbarElement::Start:
    case TaskbarElement::Taskman:
    case TaskbarElement::Clipboard:
        // Drawn pressed while the menu or popup it opens is up.
        runElementAction(element);
        m_pressed.reset();
        invalidateIfPressedPicture(element);
        break;
    case TaskbarElement::Close:
    case TaskbarElement::Network:
    case TaskbarElement::Minimize:
    case TaskbarElement::Wireless:
        m_pressed.reset();
        invalidateIfPressedPicture(element);
        runElementAction(element);
        break;
    case TaskbarElement::Todaybar:
        m_pressed.reset();
        invalidateIfPressedPicture(element);
        if (m_hooks->todayBarAvailable())
            runElementAction(element);
        break;
    case TaskbarElement::Volume:
        m_pressed.reset();
        // The mute look flips only when the hooks report the change took effect.
        if (m_hooks->setMuted(!m_look.muted))
            m_look.muted = !m_look.muted;
        invalidate(element);
        break;
    case TaskbarElement::Caption:
    case TaskbarElement::Clock:
        m_pressed.reset();
        runElementAction(element);
        break;
    default: // the custom buttons
        // Custom buttons run every one of their action files, not stopping at the first that
        // handles, and have no built-in fallback.
        for (const QString &file : actionFiles(element, m_dataRoot, m_screen.width(), m_theme.themeFolder))
            (void)runActionFile(file);
        m_pressed.reset();
        invalidateIfPressedPicture(element);
        break;
    }
}

void Taskbar::hold()
{
    m_holdDone = true;
    if (m_mode == Mode::Minimal) {
        holdMinimal();
        return;
    }
    // Holding Volume flips the mute look without asking the hooks, then runs the first action file
    // that handles; volume.exe from the data root is the fallback.
    if (m_pressed == TaskbarElement::Volume) {
        m_pressed.reset();
        m_look.muted = !m_look.muted;
        invalidate(TaskbarElement::Volume);
        bool handled = false;
        for (const QString &file :
             actionFiles(TaskbarElement::Volume, m_dataRoot, m_screen.width(), m_theme.themeFolder)) {
            if ((handled = runActionFile(file)))
                break;
        }
        if (!handled)
            (void)launch(m_dataRoot + QStringLiteral("volume.exe"));
        return;
    }
    // The hold menus change the bar: when the shell is locked the PIN opens one of them.
    if (!LockGate(m_dataRoot).unlockFor(m_window.get(), QStringLiteral("change the taskbar"))) {
        if (const std::optional<TaskbarElement> element = std::exchange(m_pressed, std::nullopt))
            invalidateIfPressedPicture(*element);
        return;
    }
    // The held element stays known for the properties command.
    m_held = m_pressed;
    showHoldMenu();
}

void Taskbar::showHoldMenu()
{
    QMenu *menu = m_held ? buildMenu(ElementMenu, m_window.get()) : buildMenu(BarMenu, m_window.get());
    // Without a today bar the entry is removed; otherwise it shows the bar's current visibility as
    // a check.
    if (!m_hooks->todayBarAvailable()) {
        if (QAction *today = menuAction(menu, TaskbarCommandTodaybar))
            menu->removeAction(today);
    } else {
        setChecked(menu, TaskbarCommandTodaybar, m_hooks->todayBarVisible());
    }
    setChecked(menu, TaskbarCommandShiftLatch, m_hooks->latchSet(TaskbarCommandShiftLatch));
    setChecked(menu, TaskbarCommandControlLatch, m_hooks->latchSet(TaskbarCommandControlLatch));
    connect(menu, &QMenu::triggered, this,
            [this](QAction *action) { (void)runCommand(action->data().toUInt()); });
    // Closing the menu clears the pressed look of the held element.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (const std::optional<TaskbarElement> element = m_pressed) {
            m_pressed.reset();
            invalidateIfPressedPicture(*element);
        }
    });
    m_menu = menu;
    // The element menu opens under the held element's left edge, the bar menu at the screen's
    // right edge.
    menu->popup(belowBar(m_held ? m_pressedX : m_screen.width() - 1));
}

void Taskbar::pressMinimal(QPoint point)
{
    m_pressedX = point.x();
    m_minimalPressed = minimalPartAt(point);
    // Only these three parts start the hold timer; a press elsewhere on the minimal bar can
    // neither hold nor release into an action.
    switch (m_minimalPressed) {
    case MinimalPart::Start:
    case MinimalPart::Close:
        if (m_window)
            m_window->update();
        // The whole window is redrawn because the pressed start or close picture may differ.
        m_holdTimer.start();
        break;
    case MinimalPart::TaskZone:
        m_pressed = TaskbarElement::Taskman;
        m_holdTimer.start();
        break;
    case MinimalPart::None:
        break;
    }
}

void Taskbar::releaseMinimal()
{
    const MinimalPart part = m_minimalPressed;
    m_minimalPressed = MinimalPart::None;
    if (m_window)
        m_window->update();
    switch (part) {
    case MinimalPart::Start:
        runElementAction(TaskbarElement::Start);
        break;
    case MinimalPart::Close:
        runElementAction(TaskbarElement::Close);
        break;
    case MinimalPart::TaskZone:
        m_pressed.reset();
        // Takes the same range check and deferred path as a TaskbarTaskmanAction message.
        answerPost(MessageUser, TaskbarTaskmanAction, 0);
        break;
    case MinimalPart::None:
        break;
    }
}

void Taskbar::holdMinimal()
{
    const MinimalPart part = m_minimalPressed;
    // Cleared before acting so the redraw shows the part released while its menu or popup is up.
    m_minimalPressed = MinimalPart::None;
    if (m_window)
        m_window->update();
    switch (part) {
    case MinimalPart::Start:
        if (LockGate(m_dataRoot).unlockFor(m_window.get(), QStringLiteral("change the taskbar")))
            showMinimalStartMenu();
        break;
    case MinimalPart::Close:
        m_hooks->minimizeForeground();
        break;
    case MinimalPart::TaskZone:
        m_pressed.reset();
        // The key popup opens under the point where the task zone was pressed.
        m_hooks->openKeyPopup(belowBar(m_pressedX));
        break;
    case MinimalPart::None:
        break;
    }
}

void Taskbar::showMinimalStartMenu()
{
    QMenu *menu = buildMenu(MinimalStartMenu, m_window.get());
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        // Anything other than Full Taskbar opens the menu properties dialog.
        if (action->data().toUInt() == MinimalFullTaskbar)
            setMode(Mode::Full);
        else
            m_hooks->openDialog(MinimalMenuProperties, std::nullopt);
    });
    m_menu = menu;
    menu->popup(belowBar(0));
}

QPoint Taskbar::belowBar(int x) const
{
    const QPoint local(x, m_barHeight);
    // The bar's lower edge at x, in screen pixels; before the window exists the local point is
    // returned as is.
    return m_window ? m_window->mapToGlobal(local) : local;
}

// --- Actions ----------------------------------------------------------------------------------------------

void Taskbar::runElementAction(TaskbarElement element)
{
    // The first action file that handles ends the search; the built-in action runs only when none
    // does.
    for (const QString &file : actionFiles(element, m_dataRoot, m_screen.width(), m_theme.themeFolder)) {
        if (runActionFile(file))
            return;
    }
    builtInAction(element);
}

void Taskbar::builtInAction(TaskbarElement element)
{
    switch (element) {
    case TaskbarElement::Start:
        // When the defaults switch off the shell's own start menu, a fixed point is handed to
        // tapSystemArea instead of opening the menu.
        if (m_settings.defaults.noKyrStartMenu == 1)
            tapSystemArea(QPoint(4, 11));
        else
            m_hooks->openStartMenu(belowBar(rect(TaskbarElement::Start).left));
        break;
    case TaskbarElement::Close:
        m_hooks->closeForeground();
        break;
    case TaskbarElement::Taskman:
        m_hooks->openTaskList();
        break;
    case TaskbarElement::Clipboard:
        m_hooks->openKeyPopup(belowBar(rect(TaskbarElement::Clipboard).left));
        break;
    case TaskbarElement::Network:
        (void)executeDirective(u"@network", m_window.get());
        break;
    case TaskbarElement::Minimize:
        m_hooks->minimizeForeground();
        break;
    case TaskbarElement::Todaybar:
        if (m_hooks->todayBarAvailable())
            m_hooks->toggleTodayBar();
        break;
    default:
        break;
    }
}

bool Taskbar::runActionFile(const QString &path)
{
    const std::optional<QString> line = readActionLine(path);
    // An unreadable file counts as not handled, so the next file or the built-in action runs.
    if (!line)
        return false;
    const TaskbarAction action = parseActionLine(*line);
    switch (action.kind) {
    case TaskbarAction::Kind::NotHandled:
        return false;
    case TaskbarAction::Kind::Point:
        tapSystemArea(QPoint(action.x, action.y));
        return true;
    case TaskbarAction::Kind::VirtualPage:
        changePage(action.page, action.layer);
        return true;
    case TaskbarAction::Kind::MinimalTaskbar:
        setMode(Mode::Minimal);
        return true;
    case TaskbarAction::Kind::Command:
        // A directive with a nonzero result is done; otherwise the text is a desktop open word or
        // a target to launch, and either counts as handled even if the launch fails.
        if (executeDirective(action.text, m_window.get()) != 0)
            return true;
        // The desktop's own words ("@launcher", "@programs", ...) are the desktop's to open.
        if (const std::optional<int> word = desktopprotocol::openWordIndex(action.text))
            openOnDesktop(*word);
        else
            (void)launch(action.text);
        return true;
    }
    return true;
}

void Taskbar::tapSystemArea(QPoint point)
{
    // The bar stands in for the system's own bar: in minimal mode its task zone opens the task list.
    if (m_mode == Mode::Minimal && minimalPartAt(point) == MinimalPart::TaskZone)
        answerPost(MessageUser, TaskbarTaskmanAction, 0);
}

void Taskbar::changePage(int page, int layer)
{
    const QString desktop = QString::fromUtf16(DesktopWindowClass);
    (void)bus::post(desktop, MessageCommand, DesktopCommandComeForward, 0);
    if ((page & 0xFFFF) != 0)
        (void)bus::send(desktop, MessageUser, DesktopChangePageLayer, protocol::packPageLayer(page, layer));
}

void Taskbar::openOnDesktop(int word)
{
    // A failed post means no desktop received it; the word's name is logged from OpenWords.
    if (!bus::post(QString::fromUtf16(DesktopWindowClass), MessageUser, DesktopOpenWord, word))
        qCWarning(lcTaskbar) << "the desktop is not running: cannot open"
                             << QString::fromUtf16(desktopprotocol::OpenWords[std::size_t(word)].text);
}

bool Taskbar::launch(const QString &target, const QString &parameters)
{
    LaunchContext context;
    context.dataRoot = m_dataRoot;
    // With noLauncher set to 1, planned folder launches go to the file manager.
    context.foldersInFileManager = m_settings.defaults.noLauncher == 1;
    const std::optional<LaunchCommand> command = planLaunch(target, parameters, context);
    if (!command)
        return false;
    // False when no plan exists for the target; otherwise the launcher's start result.
    return launcher().start(command->program, command->arguments);
}

// --- Drawing ----------------------------------------------------------------------------------------------

TaskbarRect Taskbar::rect(TaskbarElement element) const
{
    // Computed from the layout and bar height on each call, so widened or picture-sized elements
    // show at once.
    return elementRect(m_layout, m_barHeight, element);
}

void Taskbar::setMutedShown(bool muted)
{
    // Redrawn only when the shown state changes; setConnectedShown below does the same.
    if (m_look.muted == muted)
        return;
    m_look.muted = muted;
    invalidate(TaskbarElement::Volume);
}

void Taskbar::setConnectedShown(bool connected)
{
    if (m_look.connected == connected)
        return;
    m_look.connected = connected;
    invalidate(TaskbarElement::Network);
}

void Taskbar::widenClock(int width)
{
    // The clock only ever widens; a narrower width is ignored.
    if (width > m_layout.clock.width)
        m_layout.clock.width = width;
}

void Taskbar::setCloseMode(CloseMode mode)
{
    m_look.closeMode = mode;
    invalidate(TaskbarElement::Close);
}

void Taskbar::invalidate(TaskbarElement element)
{
    const TaskbarRect r = rect(element);
    // Nothing happens before show or for an element the layout leaves out.
    if (m_window && !r.isEmpty())
        m_window->update(toQRect(r));
}

bool Taskbar::hasPressedPicture(TaskbarElement element) const
{
    // True only when the element has a pressed picture name and that picture loads.
    const QString name = pictureName(element, m_look, true);
    return !name.isEmpty() && !picture(name).isNull();
}

void Taskbar::invalidateIfPressedPicture(TaskbarElement element)
{
    if (hasPressedPicture(element))
        invalidate(element);
}

QImage Taskbar::themePicture(const QString &name) const
{
    // A picture with no file gives a null image without going through picture(), so nothing is
    // cached or warned.
    return resolveCaseInsensitive(m_theme.picture(name)).isEmpty() ? QImage() : picture(name);
}

const QImage &Taskbar::picture(const QString &name) const
{
    // Null results are cached too, so a missing picture's file is looked up once per name.
    auto found = m_pictures.constFind(name);
    if (found != m_pictures.constEnd())
        return *found;
    const QString path = m_theme.picture(name);
    const QString existing = resolveCaseInsensitive(path);
    QImage image = existing.isEmpty() ? QImage() : loadThemePicture(existing);
    // A pressed picture is optional; a missing normal picture is said once.
    if (image.isNull() && !name.endsWith(u"_alt") && !m_reportedMissing.contains(path)) {
        m_reportedMissing.insert(path);
        qCWarning(lcTaskbar).noquote() << "picture missing or unreadable, element left out:" << path;
    }
    return *m_pictures.insert(name, image);
}

void Taskbar::drawElement(QPainter &painter, TaskbarElement element, const QRect &area)
{
    // A reference into the layout, so the size set below stays for hit tests and later paints.
    TaskbarRect &stored = m_layout.rect(element);
    if (stored.isEmpty() || !toQRect(stored).intersects(area))
        return;
    const QString name = pictureName(element, m_look, m_pressed == element);
    if (name.isEmpty())
        return;
    const QImage &image = picture(name);
    if (image.isNull())
        return;
    // The picture's size rules the element's extent from now on.
    stored.right = stored.left + image.width();
    stored.bottom = stored.top + image.height();
    painter.drawImage(stored.left, stored.top, image);
}

void Taskbar::paint(QPainter &painter, const QRect &area)
{
    if (m_mode == Mode::Minimal) {
        paintMinimal(painter);
        return;
    }
    // Only the invalidated part of the bar picture is copied, at the same place.
    painter.drawImage(area.topLeft(), m_bar, area);
    const QRect clock = toQRect(rect(TaskbarElement::Clock));
    // The clock is painted before the elements and the caption after them, so the caption lies on
    // top.
    if (m_layout.clock.isShown() && clock.intersects(area))
        m_hooks->paintClock(painter, clock, m_layout);
    for (TaskbarElement element : DrawingOrder)
        drawElement(painter, element, area);
    const QRect caption = toQRect(rect(TaskbarElement::Caption));
    if (m_layout.caption.isShown() && caption.intersects(area))
        m_hooks->paintCaption(painter, caption, m_layout);
    // After the first paint every picture it needed is in the store, ready to be saved.
    savePicturesOnce();
}

void Taskbar::paintMinimal(QPainter &painter)
{
    // The minimal bar's picture covers the whole bar, stretched when the theme made it another size.
    const QRect whole(0, 0, m_screen.width(), m_barHeight);
    const QImage &background = picture(QStringLiteral("minimal_taskbar"));
    if (!background.isNull())
        painter.drawImage(whole, background);
    else
        painter.fillRect(whole, Qt::black);
    const bool startPressed = m_minimalPressed == MinimalPart::Start;
    // The pressed start picture is used only when it exists; otherwise the normal one is drawn
    // pressed too.
    const QImage &start = picture(startPressed && !picture(QStringLiteral("minimal_start_alt")).isNull()
                                      ? QStringLiteral("minimal_start_alt")
                                      : QStringLiteral("minimal_start"));
    if (!start.isNull())
        painter.drawImage(0, 0, start);
    // A hidden close mode leaves the close square showing the background.
    if (m_look.closeMode == CloseMode::Hidden)
        return;
    QString closeName =
        m_look.closeMode == CloseMode::Ok ? QStringLiteral("minimal_ok") : QStringLiteral("minimal_close");
    if (m_minimalPressed == MinimalPart::Close && !picture(closeName + QStringLiteral("_alt")).isNull())
        closeName += QStringLiteral("_alt");
    const QImage &close = picture(closeName);
    if (!close.isNull())
        painter.drawImage(m_screen.width() - m_barHeight, 0, close);
}

void Taskbar::showPreview(const QRect &area)
{
    // An empty area hides the preview; the widget itself is kept.
    if (area.isEmpty()) {
        if (m_preview)
            m_preview->hide();
        return;
    }
    if (!m_preview)
        m_preview = std::make_unique<PreviewWindow>();
    // The area is given in bar pixels and mapped to the screen; before show it is used as is.
    m_preview->setGeometry(m_window ? QRect(m_window->mapToGlobal(area.topLeft()), area.size()) : area);
    m_preview->show();
}

bool Taskbar::previewShown() const
{
    return m_preview && m_preview->isVisible();
}

// --- The clock's minute -----------------------------------------------------------------------------------

void Taskbar::scheduleClockTick()
{
    // With no clock shown the timer stops and the tick chain ends until it is scheduled again.
    if (!m_layout.clock.isShown()) {
        m_clockTimer.stop();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    // At 12:00:45.300 intoMinute is 45300, so the timer waits 60000 - 45300 + 50 = 14750 ms and
    // fires at 12:01:00.050.
    m_clockTimer.start(MinuteMs - intoMinute + TickSlackMs);
}

void Taskbar::clockTick()
{
    const QTime now = QTime::currentTime();
    const int minute = now.hour() * 60 + now.minute();
    // Only the clock area is redrawn, in full mode and when the minute really changed; a repeated
    // tick in the same minute draws nothing.
    if (m_mode == Mode::Full && minute != m_clockMinute && m_window)
        m_window->update(toQRect(rect(TaskbarElement::Clock)));
    m_clockMinute = minute;
    scheduleClockTick();
}

} // namespace kyr
