#pragma once

#include "desktop/plugins/PluginHost.h"
#include "desktop/plugins/model/CrashMarker.h"
#include "desktop/shell/DesktopFeature.h"

#include <QObject>

#include <memory>

namespace kyr {

// The desktop's items from plug-ins (desktop/plugins/PluginHost). They load only after the desktop's first
// frame showed, from the program folder's and the user's plug-in folders; a plug-in that was starting when
// the desktop ended at its last start is skipped this time, with a message.
class PluginsFeature : public QObject, public DesktopFeature
{
    Q_OBJECT

public:
    PluginsFeature();
    ~PluginsFeature() override;

    void attach(Desktop &desktop) override { m_desktop = &desktop; }
    void start(Desktop &desktop, bool startupEvents) override;
    bool needsTick() const override { return m_host && m_host->hasItems(); }
    bool tick() override;
    void reloadPlugins() override;
    void beforeFullRefresh() override;
    void afterFullRefresh() override;
    void stop() override;
    PluginHost *pluginHost() override { return m_host.get(); }

    // The marker file of a data root.
    static QString markerPath(const QString &dataRoot);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();

    Desktop *m_desktop = nullptr;
    std::unique_ptr<CrashMarker> m_marker;
    std::unique_ptr<PluginHost> m_host;
    bool m_loadScheduled = false;
};

} // namespace kyr
