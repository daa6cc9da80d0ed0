#pragma once

#include "desktop/panels/PanelModel.h"
#include "desktop/render/DesktopComposer.h"

#include <QString>
#include <QtGlobal>

#include <QStringList>
#include <memory>

#include <optional>
#include <vector>

class QPainter;
class QRect;

namespace kyr {

class Desktop;

// What the pen asks of a panel's item.
enum class PanelAction
{
    Display,  // show the item in the user's calendar or tasks program
    Complete, // mark the task completed
    Delete,   // delete the item (the caller has asked the user)
};

// Something the desktop hosts beside its slots: live information items, the calendar and tasks panels,
// plug-ins, the event runner. The desktop calls each registered feature at the same points of its life, in
// the order they were registered; every call has a default that does nothing, so a feature overrides only
// what it takes part in.
class DesktopFeature
{
public:
    virtual ~DesktopFeature() = default;

    // The desktop hosts this feature from now on, before it loads: its first frame may already ask the
    // feature for captions and panels.
    virtual void attach(Desktop &desktop) { (void)desktop; }

    // At the start, after the first frame shows. startupEvents is false after a theme switch.
    virtual void start(Desktop &desktop, bool startupEvents)
    {
        (void)desktop;
        (void)startupEvents;
    }

    // Whether the periodic tick has anything to do for this feature. When no feature needs it and nothing is
    // pending, the desktop does not wake up for it.
    virtual bool needsTick() const { return false; }
    // The periodic tick while the desktop is in front; true when it invalidated part of the desktop.
    virtual bool tick() { return false; }
    // The date changed since the desktop last showed.
    virtual void newDay() {}
    // The configuration files were read again.
    virtual void reload() {}
    // The desktop's plug-ins are to be made again (the desktop is in front).
    virtual void reloadPlugins() {}
    // Around composing the whole desktop again.
    virtual void beforeFullRefresh() {}
    virtual void afterFullRefresh() {}
    // A page was loaded (or the page shown was cleared): what was drawn of the last one is gone.
    virtual void pageLoaded() {}

    // The caption as shown, for captions this feature knows ("#battery", ...); nothing for the others.
    virtual std::optional<QString> expandCaption(const QString &caption, int slot)
    {
        (void)caption;
        (void)slot;
        return std::nullopt;
    }
    // Whether this feature draws the panel, loading it first when needed.
    virtual bool panelReady(Panel panel)
    {
        (void)panel;
        return false;
    }
    virtual void drawPanel(QPainter &painter, Panel panel, const QRect &paintRect)
    {
        (void)painter;
        (void)panel;
        (void)paintRect;
    }

    // The rows of a panel this feature draws and where they lie, for the pen input; null when it does not
    // draw that panel.
    virtual panels::PanelState *panelState(Panel panel)
    {
        (void)panel;
        return nullptr;
    }

    // Acts on the item with this id of a panel this feature draws (the id a row showed when the pen touched
    // it, never whatever row lies there now); true when it was done.
    virtual bool panelAction(Panel panel, PanelAction action, int32_t id)
    {
        (void)panel;
        (void)action;
        (void)id;
        return false;
    }

    // The categories a panel this feature draws can be filtered by, as its store lists them; nothing when
    // the store keeps no list of categories (no category menu is offered then).
    virtual std::optional<QStringList> panelCategories(Panel panel)
    {
        (void)panel;
        return std::nullopt;
    }

    // The category filter of a panel this feature draws has changed: its rows are queried again.
    virtual void panelFilterChanged(Panel panel) { (void)panel; }

    // A count the desktop answers other programs (inbox, tasks, appointments, overdue tasks: the codes of
    // common/protocol/DesktopProtocol.h), as this feature last counted it; nothing when it does not count it.
    virtual std::optional<qint64> count(quint32 code) const
    {
        (void)code;
        return std::nullopt;
    }

    // The event runner's registration was asked for again (the event editor changed the actions).
    virtual void registerAgain() {}

    // The desktop ends: stop, while the window still exists.
    virtual void stop() {}
    // After the message loop: release libraries and handles.
    virtual void release() {}
};

using DesktopFeatures = std::vector<std::unique_ptr<DesktopFeature>>;

// The features the desktop program hosts, in the order they are called. Adding a feature means adding it
// here.
DesktopFeatures makeDesktopFeatures();

} // namespace kyr
