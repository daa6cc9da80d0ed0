#pragma once

#include "common/config/DesktopConfig.h"
#include "common/config/TaskbarConfig.h"
#include "platform/Screen.h"
#include "taskbar/TaskbarHooks.h"
#include "taskbar/model/TaskbarElements.h"

#include <QHash>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kyr {

class PictureStore;
class Taskbar;
class X11WindowEvents;

// The bar's window: a strip the screen's width and the bar picture's height along the top edge. It only
// paints and passes the pen on; the Taskbar decides.
class TaskbarWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TaskbarWindow(Taskbar &taskbar);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Taskbar &m_taskbar;
};

// The taskbar: its theme, layout and settings, the two modes, the press, release and hold of its
// elements, the action files and the answers to its protocol.
class Taskbar : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Full,
        Minimal,
    };

    // A press in minimal mode lands on one of these.
    enum class MinimalPart
    {
        None,
        Start,    // the square at the left end
        Close,    // the square at the right end
        TaskZone, // the bar's own area right of the start square: the task list, or the key popup on a hold
    };

    static constexpr int HoldMs = 600;

    explicit Taskbar(const ScreenGeometry &screen, TaskbarHooks *hooks = nullptr);
    ~Taskbar() override;

    // Keeps the decoded pictures of the bar in a file from one start to the next (the pictures whose files
    // did not change are copied, not decoded again). Call it before load(); an empty path keeps none.
    void keepPictures(const QString &storePath);
    // Reads taskbar<width>.dat, the bar picture, the layout file and the settings files. False when the
    // configuration names no picture that loads: there is then no taskbar.
    [[nodiscard]] bool load(const QString &dataRoot);
    // Creates the window as a dock along the top edge and shows it.
    void show();
    // Stops the timers and hides the window (before the program ends).
    void finish();

    // The protocol (common/protocol/TaskbarProtocol.h).
    qint64 answerSend(quint32 message, qint64 wParam, qint64 lParam);
    void answerPost(quint32 message, qint64 wParam, qint64 lParam);
    // A menu command (the hold menu, the task list, another program); false for a number it does not know.
    bool runCommand(quint32 command);

    // Pen input on the bar, in the bar's pixels.
    void press(QPoint point);
    void release(QPoint point);

    // Modes.
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    MinimalPart minimalPartAt(QPoint point) const;

    // Runs an element's action files in order until one is handled, else its built-in behaviour.
    void runElementAction(TaskbarElement element);
    // Runs one action file; false when it is not handled (missing, broken, or a page command too short).
    bool runActionFile(const QString &path);
    // Opens a target as the start menu and the action files do; false when nothing could be started.
    bool launch(const QString &target, const QString &parameters = {});

    void paint(QPainter &painter, const QRect &area);

    // State, for the window, the hooks and tests.
    TaskbarWindow *window() const { return m_window.get(); }
    const QString &dataRoot() const { return m_dataRoot; }
    const StartMenuSettings &startMenuSettings() const { return m_startMenu; }
    bool connected() const { return m_look.connected; }
    // The mute and network states as the indicators show them; a change redraws its element.
    void setMutedShown(bool muted);
    void setConnectedShown(bool connected);
    // The clock's text needs more room than its width: the field grows (a dialog that saves the layout
    // keeps the wider width).
    void widenClock(int width);
    // An optional picture of the theme (such as "menus"); null, and nothing said, when the theme has none.
    QImage themePicture(const QString &name) const;
    const TaskbarLayout &layout() const { return m_layout; }
    const TaskbarTheme &theme() const { return m_theme; }
    const DesktopSettings &settings() const { return m_settings; }
    int barHeight() const { return m_barHeight; }
    int screenWidth() const { return m_screen.width(); }
    std::optional<TaskbarElement> pressedElement() const { return m_pressed; }
    std::optional<TaskbarElement> heldElement() const { return m_held; }
    bool muted() const { return m_look.muted; }
    void setCloseMode(CloseMode mode);
    QMenu *holdMenu() const { return m_menu.data(); }
    bool holdPending() const { return m_holdTimer.isActive(); }
    bool clockTicking() const { return m_clockTimer.isActive(); }
    // The element's rectangle as the bar uses it (image elements grow to their picture once drawn).
    TaskbarRect rect(TaskbarElement element) const;
    // A rectangle the property dialogs show over the bar while they edit it; an empty one hides it.
    void showPreview(const QRect &rect);
    bool previewShown() const;

    // Reads the settings files again (pim.dat, defaults.dat, startmenu.dat) and redraws.
    void reloadSettings();

signals:
    // The taskbar asks to end (its Unload command or Close).
    void ended();

private:
    void hold();
    void releaseFull(TaskbarElement element);
    void pressMinimal(QPoint point);
    void releaseMinimal();
    void holdMinimal();
    void builtInAction(TaskbarElement element);
    void tapSystemArea(QPoint point);
    void changePage(int page, int layer);
    // Asks the desktop to open one of its own words (an index of desktopprotocol::OpenWords).
    void openOnDesktop(int word);
    void showHoldMenu();
    void showMinimalStartMenu();
    void scheduleClockTick();
    void clockTick();
    void invalidate(TaskbarElement element);
    void invalidateIfPressedPicture(TaskbarElement element);
    bool hasPressedPicture(TaskbarElement element) const;
    const QImage &picture(const QString &name) const;
    QImage loadThemePicture(const QString &path) const;
    void savePicturesOnce();
    void drawElement(QPainter &painter, TaskbarElement element, const QRect &area);
    void paintMinimal(QPainter &painter);
    QPoint belowBar(int x) const;
    int taskZoneRight() const;

    ScreenGeometry m_screen;
    std::unique_ptr<TaskbarHooks> m_ownHooks;
    TaskbarHooks *m_hooks = nullptr;
    QString m_dataRoot;
    TaskbarTheme m_theme;
    TaskbarLayout m_layout;
    DesktopSettings m_settings;
    StartMenuSettings m_startMenu;
    QImage m_bar;
    int m_barHeight = 0;
    Mode m_mode = Mode::Full;
    ElementLook m_look;
    std::optional<TaskbarElement> m_pressed;
    std::optional<TaskbarElement> m_held;
    MinimalPart m_minimalPressed = MinimalPart::None;
    int m_pressedX = 0;
    bool m_holdDone = false;
    QTimer m_holdTimer;
    QTimer m_clockTimer;
    int m_clockMinute = -1;
    mutable QHash<QString, QImage> m_pictures;
    mutable QSet<QString> m_reportedMissing;
    std::unique_ptr<PictureStore> m_store;
    bool m_storeSaved = false;
    std::unique_ptr<TaskbarWindow> m_window;
    std::unique_ptr<QWidget> m_preview;
    std::unique_ptr<X11WindowEvents> m_windowEvents;
    QPointer<QMenu> m_menu;
};

} // namespace kyr
