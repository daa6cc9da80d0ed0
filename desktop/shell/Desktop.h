#pragma once

#include "common/config/DesktopConfig.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/render/DesktopComposer.h"
#include "desktop/render/FileStamp.h"
#include "desktop/shell/DesktopAnswers.h"
#include "desktop/shell/DesktopFeature.h"
#include "desktop/shell/DesktopHooks.h"
#include "desktop/shell/PeriodicTick.h"
#include "desktop/shell/SlotCommands.h"
#include "desktop/shell/StartPictures.h"
#include "desktop/shell/ThemeWatch.h"
#include "desktop/targets/StoredTargetIcons.h"
#include "library/DesktopQueries.h"
#include "platform/Screen.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kyr {

class DesktopMenu;
class DesktopTargets;
class DesktopWindow;

// The desktop: its configuration, its surfaces and its main window, the periodic tick, the theme watch and
// the orderly end. Its answers to other programs are DesktopAnswers; what it hosts beside the slots (live
// items, panels, plug-ins, events) are DesktopFeatures, registered before load().
class Desktop : public QObject, public LocalDesktop
{
    Q_OBJECT

public:
    explicit Desktop(const ScreenGeometry &screen, DesktopHooks hooks = {}, QObject *parent = nullptr);
    ~Desktop() override;

    // Hosts a feature from now on; call before load().
    void addFeature(std::unique_ptr<DesktopFeature> feature);
    // The start-up steps of the features, in their order.
    void startFeatures(bool startupEvents);

    // Reads the configuration files, loads the desktop image and prepares the theme folder. False when the
    // desktop image is not configured for this screen width, does not exist or does not load: then there is
    // no desktop to show. Loading happens once; later calls succeed at once.
    [[nodiscard]] bool load(const QString &dataRoot);
    bool isLoaded() const { return m_loaded; }

    // Places the main window over the work area from the desktop top, as the desktop of the window system,
    // and brings it to the front.
    void show();
    void comeForward();
    void startTick();
    // The work area's top moved (a taskbar reserved or released the screen's top): the desktop follows it.
    void followWorkArea(const ScreenGeometry &now);

    // A bar of the desktop's own along its bottom edge (the Today bar): the composed desktop ends above it.
    void reserveBottom(int height);
    int bottomReserve() const { return m_bottomReserve; }

    // True while the main window is what the user sees and works with: shown, and no other window of this
    // program (a dialog, a menu) in front of it.
    bool isForeground() const;

    // Reloads the Today plug-ins now when the desktop is in front, else on the next tick that finds it in
    // front.
    void reloadPlugins();
    // Registers the event runner with the system again.
    void registerEventRunner();
    // The count a feature answers for a code (DesktopFeature::count); nothing when none counts it.
    std::optional<qint64> featureCount(quint32 code) const;

    // The rows of a panel as a feature drew them; null when no feature draws it.
    panels::PanelState *panelState(Panel panel);

    // Acts on a panel's item through the feature that draws the panel; false when none did.
    bool panelAction(Panel panel, PanelAction action, int32_t id);

    // The host of the plug-ins, once they are loaded; null before and without plug-ins.
    PluginHost *pluginHost();

    // The categories of the panel's store; nothing when no feature draws it or its store keeps none.
    std::optional<QStringList> panelCategories(Panel panel);
    // Makes text the panel's category filter, then queries its rows again and redraws; false, and nothing
    // reloaded, when text is the filter already.
    bool setPanelCategory(Panel panel, const QString &text);

    // True while a dialog, a message box, a popup menu or a move is open: requests from other programs that
    // change the desktop wait until it ends.
    bool isModalStateOpen() const;
    // Move mode begins and ends (the pen input sets it); its end runs what waited.
    void setMoving(bool moving);
    bool isMoving() const { return m_moving; }

    // The context-menu routines other programs may ask for; a default that does nothing until replaced.
    SlotCommands &slotCommands() { return *m_slotCommands; }
    void setSlotCommands(std::unique_ptr<SlotCommands> commands);

    // Reads defaults.dat and pim.dat again, reloads what is loaded of tasks and appointments, and redraws.
    void reloadSettings();
    // Composes the whole desktop again and shows it.
    void fullRefresh();
    // A full refresh now when the desktop is in front, else on the next tick that finds it in front.
    void requestFullRefresh();
    // Redraws slot n with its caption, as it is laid out now (its area before and after a change of its
    // file or rectangle is what a caller invalidates).
    void invalidateSlot(int slot);
    // Redraws a rectangle of the desktop from the theme and the slots.
    void invalidate(const QRect &rect);
    // Composes a rectangle of the frame from the background, the slots and the panels.
    void compose(const QRect &rect);

    // The page, layer and slots shown. Switching pages or layers through it redraws the desktop and tells
    // the taskbar.
    DesktopModel &model() { return m_model; }
    const DesktopModel &model() const { return m_model; }
    DesktopComposer &composer() { return m_composer; }
    // What the user is doing that changes the drawing (the item being moved).
    DrawState &drawState() { return m_drawState; }

    // The protocol (common/protocol/DesktopProtocol.h), answered by DesktopAnswers.
    qint64 answerSend(quint32 message, qint64 wParam, qint64 lParam)
    {
        return m_answers.send(message, wParam, lParam);
    }
    void answerPost(quint32 message, qint64 wParam, qint64 lParam)
    {
        m_answers.post(message, wParam, lParam);
    }
    // Requests from other programs waiting for a modal state to end or to run after their answer.
    qsizetype queuedRequests() const { return m_answers.queued(); }
    qint64 answerNumber(quint32 code) override { return m_answers.number(code); }
    QString answerText(quint32 code) override { return m_answers.text(code); }
    qint64 answerCommand(quint32 code, qint64 argument) override
    {
        return m_answers.send(MessageUser, code, argument);
    }

    // Ends the desktop: stops the tick and the theme watch, unregisters the event runner, unloads the
    // plug-ins and removes the window, then emits ended(). finish() is the rest, after the message loop:
    // it releases the libraries and surfaces and asks a running taskbar to close.
    void close();
    void finish();

    bool isClosed() const { return m_closed; }
    DesktopWindow *window() const { return m_window; }
    const ScreenGeometry &screen() const { return m_screen; }
    const QString &dataRoot() const { return m_dataRoot; }
    const ThemePaths &theme() const { return m_theme; }
    const DesktopSettings &settings() const { return m_settings; }
    const MenuStyle &menuStyle() const { return m_menuStyle; }
    // Reads the theme's Menu style file again, after it was edited.
    void reloadMenuStyle();
    const QImage &background() const { return m_background; }
    const QImage &frame() const { return m_frame; }
    PeriodicTick &tick() { return m_tick; }
    ThemeWatch &themeWatch() { return m_watch; }
    // Opening targets and the Menu; null until the desktop is loaded.
    DesktopTargets *targets() const { return m_targets.get(); }
    DesktopMenu *menu() const { return m_menu.get(); }

    // Keeps the decoded pictures of the first frame in the file storePath, and takes them from there at the
    // next start when their files did not change (call before load). The file is written a little after
    // the first frame, never in its way.
    void keepStartPictures(const QString &storePath);

signals:
    void ended(int exitCode);

private:
    PeriodicTick::Steps tickSteps();
    void prepareThemeFolder();
    void watchTheme();
    void watchWorkArea();
    void reloadDesktopImage();
    DesktopModelHooks modelHooks();
    void pageLoaded();
    void configureComposer();
    void createTargetsAndMenu();
    bool useDesktopImage(DesktopImage image);
    static QString captionContext();
    static bool textFollowsXResources();
    void dropWindow();
    int frameHeight() const;
    QImage makeFrame() const;
    void composerFeatureHooks(RenderHooks &hooks);
    bool tickFeatures();
    void reloadPluginsNow();

    ScreenGeometry m_screen;
    DesktopHooks m_hooks;
    DesktopWindow *m_window = nullptr;
    QString m_dataRoot;
    ThemePaths m_theme;
    DesktopSettings m_settings;
    MenuStyle m_menuStyle;
    QImage m_background; // the desktop image
    QImage m_frame;      // the composed desktop: screen width x desktop height
    PeriodicTick m_tick;
    ThemeWatch m_watch;
    DesktopModel m_model;
    DesktopComposer m_composer;
    DrawState m_drawState;
    std::unique_ptr<DesktopTargets> m_targets;
    std::unique_ptr<DesktopMenu> m_menu;
    StartPictures m_startPictures;
    StoredTargetIcons m_targetIcons; // the platform's icons of targets, kept from one start to the next
    DesktopFeatures m_features;
    std::unique_ptr<SlotCommands> m_slotCommands = std::make_unique<SlotCommands>();
    DesktopAnswers m_answers{*this};
    int m_bottomReserve = 0;
    bool m_moving = false;
    bool m_loaded = false;
    bool m_closed = false;
    bool m_watchingWorkArea = false;
};

} // namespace kyr
