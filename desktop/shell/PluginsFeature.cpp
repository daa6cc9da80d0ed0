/*
 * Builds the plug-in host when the desktop starts, and puts off loading plug-ins until the
 * window's first paint event; tick() also loads them while the host is not yet loaded. start()
 * gives the host callbacks that read the desktop's window, frame, page and text colour at the
 * moment they are called, along with a crash marker kept in the data root. load() reads the
 * marker's suspects and scans both plug-in folders only at that point. The refresh hooks hide the
 * host's items before a full refresh and show them again after it.
 */
#include "desktop/shell/PluginsFeature.h"

#include "desktop/plugins/model/PluginRegistry.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopLog.h"
#include "desktop/shell/DesktopWindow.h"
#include "library/LastError.h"
#include "library/widgets/Colors.h"
#include "platform/Folders.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

namespace kyr {

PluginsFeature::PluginsFeature() = default;

PluginsFeature::~PluginsFeature() = default;

QString PluginsFeature::markerPath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("User/Config/plugins-starting.dat");
}

void PluginsFeature::start(Desktop &desktop, bool startupEvents)
{
    (void)startupEvents;
    m_desktop = &desktop;
    // A second start keeps the existing host and marker, and only m_desktop changes.
    if (m_host)
        return;
    PluginHostContext context;
    // The callbacks capture this and read m_desktop on each call, so they follow a later attach().
    context.parent = [this]() -> QWidget * { return m_desktop->window(); };
    context.frame = [this] { return &m_desktop->frame(); };
    context.page = [this] { return m_desktop->model().page(); };
    context.pageTextColor = [this] {
        return toColor(m_desktop->model().layout().textColor,
                       QGuiApplication::palette().color(QPalette::WindowText));
    };
    context.reportError = [this](const QString &text) {
        qCWarning(lcDesktop).noquote() << text;
        setLastError(text);
        showLastError(m_desktop->window());
    };
    m_host = std::make_unique<PluginHost>(std::move(context));
    m_marker = std::make_unique<CrashMarker>(markerPath(desktop.dataRoot()));
    m_host->setCrashMarker(m_marker.get());
    // A plug-in runs only after the desktop's first frame is on the screen; the tick loads them when no
    // frame was painted (no window shows).
    if (DesktopWindow *window = desktop.window())
        window->installEventFilter(this);
}

bool PluginsFeature::eventFilter(QObject *watched, QEvent *event)
{
    // Thanks to m_loadScheduled, only the first paint schedules a load, and the filter is removed
    // at once so later paints skip it.
    if (event->type() == QEvent::Paint && !m_loadScheduled) {
        m_loadScheduled = true;
        watched->removeEventFilter(this);
        // The zero delay runs load() from the event loop after this paint has been handled, not
        // inside painting.
        QTimer::singleShot(0, this, &PluginsFeature::load);
    }
    return QObject::eventFilter(watched, event);
}

void PluginsFeature::load()
{
    // Returns at once when the host is already loaded, so a tick and the scheduled load never load
    // twice, and also once the desktop has closed.
    if (!m_host || m_host->isLoaded() || !m_desktop || m_desktop->isClosed())
        return;
    // Even the plug-in folders and the marker of a start that ended while loading them are read only now:
    // nothing of the plug-ins stands before the first frame.
    m_host->setSkipped(m_marker->suspects());
    m_host->setRegistered(PluginRegistry::scan({PluginRegistry::programPluginFolder(programFolder()),
                                                PluginRegistry::userPluginFolder(m_desktop->dataRoot())}));
    m_host->load(m_desktop->theme().themeFolder);
    // Items appear only for a desktop in the foreground.
    if (m_desktop->isForeground())
        m_host->showItems();
}

bool PluginsFeature::tick()
{
    if (!m_host)
        return false;
    // Loads when no paint has come yet, for example when no window shows.
    if (!m_host->isLoaded())
        load();
    m_host->tick();
    return false;
}

void PluginsFeature::reloadPlugins()
{
    if (m_host && m_host->isLoaded())
        m_host->reload();
}

void PluginsFeature::beforeFullRefresh()
{
    if (m_host)
        m_host->hideItems();
}

void PluginsFeature::afterFullRefresh()
{
    if (m_host)
        m_host->showItems();
}

void PluginsFeature::stop()
{
    if (m_host)
        m_host->unload();
}

} // namespace kyr
