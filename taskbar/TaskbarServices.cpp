/*
 * Carries out what the taskbar hands on: the start menu and its commands, the task list, closing
 * or minimising the window in front, the mute and network indicators, the Control and Shift
 * latches with the key popup, and the clock and caption painting. `attach` links it to a Taskbar.
 * Many methods test `m_taskbar` and fall back to default settings or do nothing when none is
 * attached. The menu look is built lazily and cached in `m_look` until `attach` or a start menu
 * opening drops it. The application folders are read once and shared by the start menu and the
 * task icons. The constructor releases left-over latched keys before the taskbar exists.
 */
#include "taskbar/TaskbarServices.h"

#include "common/TargetWords.h"
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "library/directives/Directives.h"
#include "library/widgets/Colors.h"
#include "library/widgets/LockGate.h"
#include "platform/Audio.h"
#include "platform/FileIcons.h"
#include "platform/MessageBus.h"
#include "platform/NetworkState.h"
#include "platform/Screen.h"
#include "platform/SystemSettings.h"
#include "taskbar/ShutdownDialog.h"
#include "taskbar/Taskbar.h"
#include "taskbar/dialogs/TaskbarDialogs.h"
#include "taskbar/model/TimePicture.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>

namespace kyr {

Q_DECLARE_LOGGING_CATEGORY(lcTaskbar)

namespace {

// The key popup.
constexpr quint32 KeyCut = 53000;
constexpr quint32 KeyCopy = 53001;
constexpr quint32 KeyPaste = 53002;
constexpr int TextCut = 201;
constexpr int TextCopy = 202;
constexpr int TextPaste = 203;

// Unmuting with no saved level (or a saved silence) gives this level rather than leaving the sound off.
constexpr quint32 FallbackUnmutedLevel = stereoLevel(0x8000);
// Entry numbers of the task list: 100 + the entry's index.
constexpr int TaskEntryBase = 100;

// The desktop's bus name, used whenever this code sends to, posts to or looks for the desktop.
QString desktopClass()
{
    return QString::fromUtf16(DesktopWindowClass);
}

// Start-menu text by number, with the English word when that text is empty; e.g. an empty text 201
// gives "Cut".
QString textOr(int number, const char *english)
{
    const QString text = startMenuText(number);
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

// The time picture when pim.dat gives none: the locale's, in 12 or 24 hours.
QString defaultTimePicture()
{
    // Qt marks AM/PM with 'A' or 'a' in a format, so a locale format such as "h:mm AP" picks the
    // 12-hour picture and one without it picks "H:mm".
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    return format.contains(u'A', Qt::CaseInsensitive) ? QStringLiteral("h:mm tt") : QStringLiteral("H:mm");
}

// Any alignment value other than centre or right, unknown ones included, draws the clock
// left-aligned.
int alignmentFlags(int clockAlignment)
{
    switch (clockAlignment) {
    case TaskbarLayout::AlignCentre:
        return Qt::AlignHCenter;
    case TaskbarLayout::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

// The latches and the release of leftovers use the same marker path. The release's result is
// ignored, and it runs before `attach` or any key is sent.
TaskbarServices::TaskbarServices(const QString &dataRoot)
    : m_dataRoot(dataRoot), m_latches(Latches::markerPath(dataRoot))
{
    (void)Latches::releaseLeftOver(Latches::markerPath(dataRoot));
}

TaskbarServices::~TaskbarServices() = default;

// A null taskbar leaves no network watch and no cached look. A bar without a network element gets
// no watch, so `checkNetwork` is never called for it.
void TaskbarServices::attach(Taskbar *taskbar)
{
    m_taskbar = taskbar;
    // Dropped so the next `menuLook` call builds it from this taskbar's layout and settings.
    m_look.reset();
    m_networkWatch.reset();
    if (taskbar && !taskbar->rect(TaskbarElement::Network).isEmpty()) {
        // The kernel says when an address comes or goes: nothing is polled.
        m_networkWatch = std::make_unique<NetworkWatch>();
        connect(m_networkWatch.get(), &NetworkWatch::changed, this, &TaskbarServices::checkNetwork);
    }
    // Read now so the first paint has the active window's caption without waiting for a foreground
    // change.
    readCaption();
}

// Built on first use and kept until reset. Without a taskbar it uses a default layout and
// defaults, no menus picture, and an icon size derived from the screen width.
MenuLook &TaskbarServices::menuLook()
{
    if (!m_look) {
        const int width = m_taskbar ? m_taskbar->screenWidth() : screenGeometry().width();
        m_look = std::make_unique<MenuLook>(
            m_taskbar ? m_taskbar->layout() : TaskbarLayout(),
            m_taskbar ? m_taskbar->settings().defaults : DefaultsSettings(),
            m_taskbar ? m_taskbar->themePicture(QStringLiteral("menus")) : QImage(), smallIconSize(width));
    }
    return *m_look;
}

bool TaskbarServices::desktopRunning() const
{
    // True when a window with the desktop's class is reachable on the bus.
    return bus::windowExists(desktopClass());
}

// --- The start menu ---------------------------------------------------------------------------------------

std::unique_ptr<QMenu> TaskbarServices::makeStartMenu(QWidget *parent)
{
    // Read on the first start menu or task icon lookup and kept for the rest of the run.
    if (!m_applicationFoldersSet) {
        m_applicationFolders = applicationFolders();
        m_applicationFoldersSet = true;
    }
    // Without a taskbar, default start menu settings are used.
    const StartMenuSettings parts = m_taskbar ? m_taskbar->startMenuSettings() : StartMenuSettings();
    return buildStartMenu(readStartMenu(m_dataRoot, parts, m_applicationFolders), menuLook(), parent);
}

void TaskbarServices::openStartMenu(QPoint at)
{
    m_look.reset(); // the layout may have changed since the last opening
    std::unique_ptr<QMenu> menu = makeStartMenu(m_taskbar ? m_taskbar->window() : nullptr);
    if (!menu)
        return;
    // `exec` runs a nested event loop and returns the chosen action, or null when the menu closes
    // without a choice.
    const QAction *chosen = menu->exec(at);
    actOnStartMenu(chosen);
}

void TaskbarServices::actOnStartMenu(const QAction *action)
{
    const quint32 command = startMenuCommand(action);
    // A command of 0 ends here, so the target launch below is reached only for nonzero commands
    // not matched in the switch. Without a taskbar nothing is launched.
    if (command == 0 || !m_taskbar)
        return;
    const DefaultsSettings &defaults = m_taskbar->settings().defaults;
    switch (command) {
    case StartMenuShutdown:
        showShutdownDialog();
        return;
    case StartMenuSearch:
        (void)m_taskbar->launch(QStringLiteral("\\Windows\\shfind.exe"));
        return;
    case StartMenuRun:
        (void)m_taskbar->launch(m_dataRoot + QStringLiteral("Extensions/Run.exe"));
        return;
    case StartMenuTweakbox:
        // With `noTweakbox` set to exactly 1 the device settings open instead of the Tweakbox
        // program. Any other value launches Tweakbox.
        if (defaults.noTweakbox == 1)
            openDeviceSettings();
        else
            (void)m_taskbar->launch(m_dataRoot + QStringLiteral("Extensions/Tweakbox.exe"));
        return;
    case StartMenuSettingsProgram:
        (void)m_taskbar->launch(m_dataRoot + QStringLiteral("Settings.exe"));
        return;
    case StartMenuThemes:
        // The themes folder always opens in the launcher, whatever opens other folders.
        (void)m_taskbar->launch(m_dataRoot + QStringLiteral("KYRLauncher.exe"),
                                m_dataRoot + QStringLiteral("Themes"));
        return;
    case StartMenuCreatePackage:
        (void)m_taskbar->launch(m_dataRoot + QStringLiteral("Package.exe"));
        return;
    case StartMenuRestorePackage:
        (void)m_taskbar->launch(m_dataRoot + QStringLiteral("Unpackage.exe"));
        return;
    case StartMenuNewAppointment:
        (void)executeDirective(words::NewAppointment, m_taskbar->window());
        return;
    case StartMenuNewTask:
        (void)executeDirective(words::NewTask, m_taskbar->window());
        return;
    case StartMenuNewNote:
        (void)executeDirective(words::NewNote, m_taskbar->window());
        return;
    case StartMenuNewContact:
        (void)executeDirective(words::NewContact, m_taskbar->window());
        return;
    case StartMenuNewMail:
        (void)executeDirective(words::NewEmail, m_taskbar->window());
        return;
    default:
        break;
    }
    // Commands the switch does not know launch the action's own target, if it has one.
    const QString target = startMenuTarget(action);
    if (!target.isEmpty())
        (void)m_taskbar->launch(target);
}

void TaskbarServices::showShutdownDialog()
{
    const int width = m_taskbar ? m_taskbar->screenWidth() : screenGeometry().width();
    // Its icons are sized from the screen width, as the menus' small icons are.
    ShutdownDialog dialog(largeIconSize(width));
    // A cancelled dialog launches nothing. So does a taskbar that was gone when the dialog closed.
    if (dialog.exec() != QDialog::Accepted || !m_taskbar)
        return;
    // A choice with no program gives an empty path and nothing is launched.
    const QString program = ShutdownDialog::programFor(dialog.choice(), m_dataRoot);
    if (!program.isEmpty())
        (void)m_taskbar->launch(program);
}

void TaskbarServices::openDeviceSettings()
{
    // There is no system start menu to replay a tap in: the machine's own settings program opens, and
    // nothing is written to the calibration file.
    if (m_taskbar)
        (void)m_taskbar->launch(QStringLiteral("\\Windows\\ctlpnl.exe"));
}

// --- The task list ----------------------------------------------------------------------------------------

QImage TaskbarServices::applicationIcon(const TaskEntry &entry, int size)
{
    // The application's entry is named after its window class as a rule ("org.gnome.Calculator",
    // "firefox-esr"): the instance first, then the class, as given and in lower case.
    if (!m_applicationFoldersSet) {
        // The same lazy one-time read as in `makeStartMenu`: whichever runs first fills the list.
        m_applicationFolders = applicationFolders();
        m_applicationFoldersSet = true;
    }
    // A name already in lower case is tried twice. Empty names and names containing '/' are
    // skipped.
    const QStringList names{entry.instance, entry.windowClass, entry.instance.toLower(),
                            entry.windowClass.toLower()};
    for (const QString &name : names) {
        if (name.isEmpty() || name.contains(u'/'))
            continue;
        // The first existing file wins, searching names in order and folders in their listed order
        // for each name. E.g. instance "firefox-esr" is looked up as "firefox-esr.desktop" in
        // every folder before the class is tried.
        for (const QString &folder : std::as_const(m_applicationFolders)) {
            const QString path = folder + u'/' + name + QStringLiteral(".desktop");
            if (QFileInfo::exists(path))
                return fileIconImage(path, size);
        }
    }
    // No entry found gives a null image. `makeTaskList` then gives window entries a generic
    // executable's icon.
    return {};
}

std::vector<TaskEntry> TaskbarServices::currentTasks()
{
    WindowService &windows = windowService();
    std::vector<TaskEntry> entries = taskEntries(windows.taskWindows(), desktopRunning());
    const int size = menuLook().smallIcon();
    for (TaskEntry &entry : entries) {
        if (entry.kind == TaskEntry::Kind::Window) {
            // The window's own icon comes first; the application entry's icon is only looked up
            // when that is null.
            entry.icon = windows.icon(entry.window, size);
            if (entry.icon.isNull())
                entry.icon = applicationIcon(entry, size);
        } else if (entry.kind == TaskEntry::Kind::Desktop) {
            // Fetched once, at the size of the first task list, and reused afterwards.
            if (m_desktopIcon.isNull())
                m_desktopIcon = fileIcons().forPath(QStringLiteral("/")).pixmap(size).toImage();
            entry.icon = m_desktopIcon;
        } else if (entry.kind == TaskEntry::Kind::Unload) {
            if (m_unloadIcon.isNull()) {
                const QIcon icon = QIcon::fromTheme(QStringLiteral("system-log-out"));
                // A theme without this icon leaves a null image, so the lookup is repeated on each
                // task list.
                m_unloadIcon = icon.isNull() ? QImage() : icon.pixmap(size).toImage();
            }
            entry.icon = m_unloadIcon;
        }
    }
    return entries;
}

std::unique_ptr<TaskListMenu> TaskbarServices::makeTaskList(const std::vector<TaskEntry> &entries,
                                                            QWidget *parent)
{
    auto menu = std::make_unique<TaskListMenu>(parent);
    MenuLook &look = menuLook();
    look.apply(menu.get());
    const QFontMetrics metrics(look.font());
    int widest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TaskEntry &entry = entries[i];
        if (entry.kind == TaskEntry::Kind::Separator) {
            // Separators carry a number too, so an action's number minus 100 is always its index
            // in `entries`.
            menu->addSeparator()->setData(int(TaskEntryBase + i));
            continue;
        }
        QIcon icon = entry.icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(entry.icon));
        if (icon.isNull() && entry.kind == TaskEntry::Kind::Window)
            icon = fileIcons().file(QFileInfo(QStringLiteral("/usr/bin/true")));
        QAction *action = menu->addAction(icon, entry.text);
        action->setData(int(TaskEntryBase + i));
        // Only window and desktop entries are marked to show a close icon; the unload entry is
        // not.
        action->setProperty("closeIcon",
                            entry.kind == TaskEntry::Kind::Window || entry.kind == TaskEntry::Kind::Desktop);
        widest = std::max(widest, metrics.horizontalAdvance(entry.text));
    }
    // Room for the widest text plus three small icons. E.g. 120 px of text with 16 px icons gives
    // a minimum width of 168.
    menu->setMinimumWidth(widest + 3 * look.smallIcon());
    return menu;
}

void TaskbarServices::openTaskList()
{
    WindowService &windows = windowService();
    // Read before the menu is shown, so `taskChoice` gets the window that was in front when the
    // list was opened.
    const quint32 foreground = windows.activeWindow();
    const std::vector<TaskEntry> entries = currentTasks();
    std::unique_ptr<TaskListMenu> menu = makeTaskList(entries, m_taskbar ? m_taskbar->window() : nullptr);
    QPoint at;
    if (m_taskbar && m_taskbar->window()) {
        // In full mode the list opens under the task manager element; otherwise it is indented by
        // one bar height. Either way its top is at the bar's bottom edge.
        const int x = m_taskbar->mode() == Taskbar::Mode::Full ? m_taskbar->rect(TaskbarElement::Taskman).left
                                                               : m_taskbar->barHeight();
        // Without a taskbar window the point stays (0,0) in screen coordinates.
        at = m_taskbar->window()->mapToGlobal(QPoint(x, m_taskbar->barHeight()));
    }
    const QAction *chosen = menu->exec(at);
    if (!chosen)
        return;
    // An action whose number maps outside the list is ignored rather than indexing past `entries`.
    const int index = chosen->data().toInt() - TaskEntryBase;
    if (index < 0 || index >= int(entries.size()))
        return;
    const TaskEntry &entry = entries[size_t(index)];
    // The tap's x position is compared through `taskChoice` with the left edge of the close zone
    // for the menu's current width.
    actOnTask(entry, taskChoice(entry, menu->tapX(), menuLook().closeZoneLeft(menu->width()), foreground));
}

void TaskbarServices::actOnTask(const TaskEntry &entry, TaskChoice choice)
{
    WindowService &windows = windowService();
    switch (choice) {
    case TaskChoice::Nothing:
        break;
    case TaskChoice::Unload:
        // Unloading needs the lock gate to open first; a refused unlock leaves the shell running.
        if (m_taskbar &&
            LockGate(m_dataRoot).unlockFor(m_taskbar->window(), QStringLiteral("unload the shell")))
            (void)m_taskbar->runCommand(TaskbarCommandExit);
        break;
    case TaskChoice::Switch:
        // The desktop program is asked to come forward when it runs. Otherwise the window
        // manager's show-desktop state is used.
        if (entry.kind == TaskEntry::Kind::Desktop) {
            if (desktopRunning())
                (void)bus::post(desktopClass(), MessageCommand, DesktopCommandComeForward, 0);
            else
                (void)windows.setShowingDesktop(true);
        } else {
            (void)windows.activate(entry.window);
        }
        break;
    case TaskChoice::SendBack:
    // Both choices only minimise; neither closes the window.
    case TaskChoice::Hide:
        (void)windows.minimize(entry.window);
        break;
    case TaskChoice::ToggleDesktop:
        (void)windows.setShowingDesktop(!windows.showingDesktop());
        break;
    case TaskChoice::Close:
        // Asked, never killed: a program with unsaved work can still ask its user.
        (void)windows.close(entry.window);
        break;
    }
}

// --- The foreground window --------------------------------------------------------------------------------

bool TaskbarServices::isDesktopWindow(quint32 window)
{
    // A window counts as the desktop when its class or instance is "KYR" in any case. A window
    // that cannot be described does not count.
    const std::optional<TaskWindow> described = windowService().describe(window);
    return described && (described->windowClass.compare(u"KYR", Qt::CaseInsensitive) == 0 ||
                         described->instance.compare(u"KYR", Qt::CaseInsensitive) == 0);
}

CloseMode TaskbarServices::closeModeNow()
{
    WindowService &windows = windowService();
    const quint32 active = windows.activeWindow();
    const std::optional<TaskWindow> described = windows.describe(active);
    // A dialog in front gets the OK mode whatever else shows.
    if (described && described->dialog)
        return CloseMode::Ok;
    // With no window active (window managers do not focus a desktop window) the desktop is what shows.
    if (active == 0 || isDesktopWindow(active)) {
        const QString desktop = desktopClass();
        const qint64 page = bus::send(desktop, MessageUser, DesktopGetPage, 0);
        const qint64 layer = bus::send(desktop, MessageUser, DesktopGetLayer, 0);
        // Only the desktop's first page on layer 0 hides the close button. Any other page or layer
        // offers Close, which `closeForeground` turns into a return to page 1, layer 0.
        return page == 1 && layer == 0 ? CloseMode::Hidden : CloseMode::Close;
    }
    return CloseMode::Close;
}

void TaskbarServices::readCaption()
{
    WindowService &windows = windowService();
    const std::optional<TaskWindow> active = windows.describe(windows.activeWindow());
    // With no describable active window the caption is empty and `paintCaption` draws nothing.
    m_caption = active ? taskText(active->title, active->windowClass) : QString();
}

void TaskbarServices::foregroundChanged()
{
    if (!m_taskbar)
        return;
    // The mute state is read only when the bar shows a volume element in full mode.
    if (!m_taskbar->rect(TaskbarElement::Volume).isEmpty() && m_taskbar->mode() == Taskbar::Mode::Full)
        m_taskbar->setMutedShown(isMuted());
    readCaption();
    m_taskbar->setCloseMode(closeModeNow());
}

void TaskbarServices::captionChanged()
{
    readCaption();
}

void TaskbarServices::pageLayerChanged()
{
    if (!m_taskbar)
        return;
    // Page and layer matter only while the desktop, or no window, is in front. Otherwise the close
    // mode set at the last foreground change stays.
    const quint32 active = windowService().activeWindow();
    if (active == 0 || isDesktopWindow(active))
        m_taskbar->setCloseMode(closeModeNow());
}

void TaskbarServices::closeForeground()
{
    WindowService &windows = windowService();
    const quint32 active = windows.activeWindow();
    if (active == 0 || !m_taskbar)
        return;
    if (isDesktopWindow(active)) {
        // The desktop goes back to its first page.
        (void)bus::send(desktopClass(), MessageUser, DesktopChangePageLayer, protocol::packPageLayer(1, 0));
        return;
    }
    const std::optional<TaskWindow> described = windows.describe(active);
    // The taskbar's own windows are never closed or minimised from here, nor is a window that
    // cannot be described.
    if (!described || described->pid == QCoreApplication::applicationPid())
        return;
    // A window with its own OK button is only sent back; any other is asked to close. It is not minimised
    // first: a program that asks about unsaved work must stay in sight to ask.
    if (described->dialog)
        (void)windows.minimize(active);
    else
        (void)windows.close(active);
}

void TaskbarServices::minimizeForeground()
{
    WindowService &windows = windowService();
    const quint32 active = windows.activeWindow();
    // The desktop window is never minimised. With no active window nothing happens.
    if (active != 0 && !isDesktopWindow(active))
        (void)windows.minimize(active);
}

// --- Sound, network ---------------------------------------------------------------------------------------

bool TaskbarServices::isMuted()
{
    // The first call takes the level read on the start thread, waiting for it if it is still
    // running. `get` empties the future, so later calls ask the sound service again. An unknown
    // level counts as not muted.
    const std::optional<quint32> level = m_firstLevel.valid() ? m_firstLevel.get() : audioService().volume();
    return level && *level == 0;
}

bool TaskbarServices::setMuted(bool muted)
{
    AudioService &audio = audioService();
    if (!muted) {
        // A stored level of 0 (none kept, or silence kept) unmutes to the fallback level instead.
        quint32 level = readUnmutedLevel(m_dataRoot);
        if (level == 0)
            level = FallbackUnmutedLevel;
        return audio.setVolume(level);
    }
    const std::optional<quint32> current = audio.volume();
    // Only a nonzero current level is kept, so muting twice does not overwrite the stored level
    // with silence. A failed write is logged and the sound is still muted.
    if (current && *current != 0 && !writeUnmutedLevel(m_dataRoot, *current))
        qCWarning(lcTaskbar) << "the level to unmute to could not be kept";
    return audio.setVolume(0);
}

bool TaskbarServices::isConnected()
{
    return networkConnected();
}

void TaskbarServices::checkNetwork(bool connected)
{
    if (m_taskbar)
        m_taskbar->setConnectedShown(connected);
}

// --- Keys -------------------------------------------------------------------------------------------------

void TaskbarServices::toggleLatch(quint32 command)
{
    // Any command other than the Control latch operates the Shift latch.
    m_latches.operate(command == TaskbarCommandControlLatch ? Key::Control : Key::Shift);
}

bool TaskbarServices::latchSet(quint32 command)
{
    return m_latches.isSet(command == TaskbarCommandControlLatch ? Key::Control : Key::Shift);
}

void TaskbarServices::sendChord(Key letter)
{
    // Control goes down before the letter and is released before it, giving Ctrl+letter to the
    // window in front. Each step's result is ignored.
    KeyService &keys = keyService();
    (void)keys.press(Key::Control);
    (void)keys.press(letter);
    (void)keys.release(Key::Control);
    (void)keys.release(letter);
}

void TaskbarServices::openKeyPopup(QPoint at)
{
    QMenu menu(m_taskbar ? m_taskbar->window() : nullptr);
    menuLook().apply(&menu);
    menu.addAction(textOr(TextCut, "Cut"))->setData(KeyCut);
    menu.addAction(textOr(TextCopy, "Copy"))->setData(KeyCopy);
    menu.addAction(textOr(TextPaste, "Paste"))->setData(KeyPaste);
    menu.addSeparator();
    QAction *control = menu.addAction(QStringLiteral("Control Tap"));
    // The latch entries carry the taskbar commands as data, so the switch below shares their
    // values with `toggleLatch`.
    control->setData(quint32(TaskbarCommandControlLatch));
    control->setCheckable(true);
    // The check marks show each latch's state as the popup opens.
    control->setChecked(m_latches.isSet(Key::Control));
    QAction *shift = menu.addAction(QStringLiteral("Shift Tap"));
    shift->setData(quint32(TaskbarCommandShiftLatch));
    shift->setCheckable(true);
    shift->setChecked(m_latches.isSet(Key::Shift));
    const QAction *chosen = menu.exec(at);
    // The menu's grab is gone once exec returns: the keys reach the window in front.
    switch (chosen ? chosen->data().toUInt() : 0) {
    case KeyCut:
        sendChord(Key::X);
        break;
    case KeyCopy:
        sendChord(Key::C);
        break;
    case KeyPaste:
        sendChord(Key::V);
        break;
    case TaskbarCommandControlLatch:
        m_latches.operate(Key::Control);
        break;
    case TaskbarCommandShiftLatch:
        m_latches.operate(Key::Shift);
        break;
    default:
        break;
    }
}

void TaskbarServices::ending()
{
    m_networkWatch.reset();
    // Latched keys are let go on the way out, so none stays held after the taskbar ends.
    m_latches.releaseAll();
}

// --- Clock and caption ------------------------------------------------------------------------------------

QString TaskbarServices::clockText(const QDateTime &now) const
{
    // Without a taskbar, default PIM settings are used and no date line is shown.
    return clockTextFor(m_taskbar ? m_taskbar->settings().pim : PimSettings(),
                        m_taskbar && m_taskbar->layout().clockShowsDate == 1, now);
}

std::optional<TaskbarServices::FirstClock> TaskbarServices::firstClock(const QString &dataRoot,
                                                                       int screenWidth, const QDateTime &now)
{
    // As Taskbar::load reads them.
    const TaskbarImageSetting setting =
        TaskbarImageSetting::read(TaskbarImageSetting::filePath(dataRoot, screenWidth));
    // With no loadable theme there is no clock, and the start prepares no clock font.
    const std::optional<TaskbarTheme> theme = TaskbarTheme::fromLine(setting.line, dataRoot);
    if (!theme)
        return std::nullopt;
    TaskbarLayout layout;
    layout.readFrom(theme->layoutFile());
    const DesktopSettings settings = DesktopSettings::read(dataRoot);
    // The same font and text `paintClock` will use, so the first frame measures what was prepared.
    return FirstClock{MenuLook::fontFor(layout.clock.font, settings.defaults),
                      clockTextFor(settings.pim, layout.clockShowsDate == 1, now)};
}

QString TaskbarServices::clockTextFor(const PimSettings &pim, bool showsDate, const QDateTime &now)
{
    const QString picture = pim.timePicture.isEmpty() ? defaultTimePicture() : pim.timePicture;
    const QLocale locale = QLocale::system();
    TimeTexts texts;
    // The locale's AM/PM words replace the `TimeTexts` defaults only when the locale gives them.
    if (!locale.amText().isEmpty())
        texts.am = locale.amText();
    if (!locale.pmText().isEmpty())
        texts.pm = locale.pmText();
    QString text = formatTime(picture, now.time(), false, texts);
    if (showsDate)
        text += u'\n' + formatDate(clockDatePicture(pim.dateOrder), now.date()).left(9);
    return text;
}

void TaskbarServices::paintClock(QPainter &painter, const QRect &rect, const TaskbarLayout &layout)
{
    const QString text = clockText(QDateTime::currentDateTime());
    const DefaultsSettings defaults = m_taskbar ? m_taskbar->settings().defaults : DefaultsSettings();
    painter.save();
    painter.setFont(MenuLook::fontFor(layout.clock.font, defaults));
    painter.setPen(toColor(layout.clock.colour));
    const int flags = alignmentFlags(layout.clockAlignment) | Qt::AlignTop | Qt::TextDontClip;
    // The measuring rectangle starts at (0,0) with the clock rectangle's right and bottom as its
    // size. With TextDontClip the returned bounds can exceed it.
    const QRect needed =
        painter.fontMetrics().boundingRect(QRect(0, 0, rect.right(), rect.bottom()), flags, text);
    QRect area = rect;
    // Text wider than its rectangle is drawn in a widened area, and the taskbar is told the width
    // so the clock element can grow.
    if (needed.width() > rect.width()) {
        area.setWidth(needed.width());
        if (m_taskbar)
            m_taskbar->widenClock(needed.width());
    }
    // A taller text, such as a time with a date line, gets a taller area instead of being cut off.
    if (needed.height() > area.height())
        area.setHeight(needed.height());
    painter.drawText(area, flags, text);
    painter.restore();
}

void TaskbarServices::paintCaption(QPainter &painter, const QRect &rect, const TaskbarLayout &layout)
{
    if (m_caption.isEmpty())
        return;
    const DefaultsSettings defaults = m_taskbar ? m_taskbar->settings().defaults : DefaultsSettings();
    painter.save();
    painter.setFont(MenuLook::fontFor(layout.caption.font, defaults));
    painter.setPen(toColor(layout.caption.colour));
    // The caption is clipped to its element and kept on one line, so a long title cannot spill
    // over neighbouring elements.
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    painter.restore();
}

void TaskbarServices::openDialog(quint32 command, std::optional<TaskbarElement> held)
{
    if (!m_taskbar)
        return;
    TaskbarDialogContext context;
    context.files =
        DialogFiles{m_taskbar->dataRoot(), m_taskbar->screenWidth(), m_taskbar->theme().themeFolder};
    context.theme = m_taskbar->theme();
    context.barHeight = m_taskbar->barHeight();
    context.layout = m_taskbar->layout();
    // A guarded pointer, so preview calls made during the dialog do nothing if the taskbar has
    // been destroyed meanwhile.
    const QPointer<Taskbar> taskbar = m_taskbar;
    context.preview.show = [taskbar](const QRect &rect) {
        if (taskbar)
            taskbar->showPreview(rect);
    };
    context.preview.shown = [taskbar] { return taskbar && taskbar->previewShown(); };
    // What was stored is read again and drawn at once.
    if (runTaskbarDialog(command, held, context, m_taskbar->window()))
        (void)m_taskbar->load(m_taskbar->dataRoot());
}

} // namespace kyr
