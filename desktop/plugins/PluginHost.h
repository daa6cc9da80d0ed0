#pragma once

#include "desktop/plugins/model/CrashMarker.h"
#include "desktop/plugins/model/PluginFile.h"
#include "desktop/plugins/model/PluginRegistry.h"
#include "library/include/kyr_plugin.h"

#include <QColor>
#include <QImage>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kyr {

// What the host needs of the desktop.
struct PluginHostContext
{
    std::function<QWidget *()> parent;     // the desktop window: the items' widgets are its children
    std::function<const QImage *()> frame; // the composed desktop, in the parent's coordinates
    std::function<int()> page;             // the page shown
    std::function<QColor()> pageTextColor; // the page's text colour (or the system's)
    std::function<void(const QString &)> reportError; // shown to the user
};

// The desktop's items from plug-ins. A theme file "Plugins/<name>.plg" enables the registered plug-in
// <name>: its library loads, its widget is made and placed at the file's top over the full width, on the
// file's page or on every page. Items are hidden while the desktop recomposes and shown again after it;
// the periodic tick shows, re-creates and resizes them. An item whose plug-in made no widget stays enabled
// and is asked again at the next tick or reload.
class PluginHost
{
public:
    explicit PluginHost(PluginHostContext context);
    ~PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    void setRegistered(QList<RegisteredPlugin> registered) { m_registered = std::move(registered); }
    // A plug-in that lives in this process (built in, or a test's), found before the registered ones.
    void addPlugin(const QString &name, TodayItemPlugin *plugin);
    // The marker that records the start; null for none.
    void setCrashMarker(CrashMarker *marker) { m_marker = marker; }
    // Plug-ins not to load at this start.
    void setSkipped(QStringList names) { m_skipped = std::move(names); }

    // Reads the theme folder's plug-in files and makes the items they enable; once.
    void load(const QString &themeFolder);
    bool isLoaded() const { return m_loaded; }
    bool hasItems() const { return !m_items.empty(); }

    void hideItems();
    void showItems();
    void reload();
    // Shows, re-creates and resizes the items of the page shown. The first tick that ran them all removes
    // the start marker.
    void tick();
    void unload();

    // The plug-ins the desktop knows: those in this process and the registered ones, each name once.
    QStringList knownNames() const;
    // Whether the named item is loaded and offers an options dialog.
    bool hasOptions(const QString &name);
    // Runs the item's options dialog over owner and redraws the item; false when it has none.
    bool showOptions(const QString &name, QWidget *owner);
    // The named item's file in the theme folder was written or deleted: the item is made, moved and
    // re-coloured as the file now says, or taken away with its file. False when the item should show on
    // this page but no widget could be made for it.
    bool apply(const QString &themeFolder, const QString &name);

    // The item's widget, or null (for tests and the options dialog).
    QWidget *widget(const QString &name) const;
    TodayItemRecord *record(const QString &name);

private:
    struct Item;

    TodayItemPlugin *findInProcess(const QString &name) const;
    std::optional<RegisteredPlugin> findRegistered(const QString &name) const;
    Item *find(const QString &name) const;
    void remove(const QString &name);
    void enable(const PluginFile &file);
    bool loadLibrary(Item &item, const QString &path);
    void create(Item &item);
    void destroy(Item &item);
    void place(Item &item);
    bool onPage(const Item &item) const;
    int width() const;

    PluginHostContext m_context;
    QList<RegisteredPlugin> m_registered;
    QList<QPair<QString, TodayItemPlugin *>> m_inProcess;
    QStringList m_skipped;
    CrashMarker *m_marker = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
    bool m_loaded = false;
};

} // namespace kyr
