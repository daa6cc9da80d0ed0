/*
 * Runs the desktop items supplied by plug-ins. Each theme file enables a plug-in found in the
 * process or in the registry. A registered library is loaded through QPluginLoader, and its widget
 * becomes a child of the desktop window, placed at the file's top across the full width with the
 * height the plug-in writes into the record. When a marker is set, the host writes "loading"
 * before each library load and "made" after each item is created, and clears the marker after the
 * first tick. hideItems, showItems, reload and tick keep the widgets matched to the page shown,
 * and apply rebuilds or removes a single item after its file changes.
 */
#include "desktop/plugins/PluginHost.h"

#include "common/NameResolver.h"

#include <QDialog>
#include <QDir>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>

namespace kyr {

Q_DECLARE_LOGGING_CATEGORY(lcPlugins)

namespace {

// load stops reading files once this many items exist.
constexpr int MaxItems = 64;

} // namespace

// Gives the plug-in the item's colour and background. It owns the library loader. The QPointer
// turns null if the widget is deleted elsewhere, and needsCreating marks an item whose widget has
// to be made again.
struct PluginHost::Item final : TodayItemHost
{
    explicit Item(const PluginHost &owner) : host(owner) {}

    QColor textColor() const override
    {
        // Without a page-colour callback the text falls back to black.
        if (file.usesPageColor())
            return host.m_context.pageTextColor ? host.m_context.pageTextColor() : QColor(Qt::black);
        return QColor(file.red, file.green, file.blue);
    }

    // Copies the part of the composed desktop that lies under the widget, offset by the widget's
    // position because the frame is in the parent's coordinates. A widget at (0,120) painting
    // (5,5) draws from (5,125).
    void paintBackground(QPainter &painter, const QRect &itemRect) const override
    {
        const QImage *frame = host.m_context.frame ? host.m_context.frame() : nullptr;
        if (!widget || !frame || frame->isNull() || itemRect.isEmpty())
            return;
        const QRect source(widget->pos() + itemRect.topLeft(), itemRect.size());
        painter.drawImage(itemRect.topLeft(), *frame, source);
    }

    const PluginHost &host;
    PluginFile file;
    TodayItemRecord record;
    TodayItemPlugin *plugin = nullptr;
    std::unique_ptr<QPluginLoader> loader;
    QPointer<QWidget> widget;
    bool needsCreating = false;
};

PluginHost::PluginHost(PluginHostContext context) : m_context(std::move(context)) {}

PluginHost::~PluginHost()
{
    unload();
}

void PluginHost::addPlugin(const QString &name, TodayItemPlugin *plugin)
{
    // A null plug-in or an invalid name is dropped without notice. For a duplicate name,
    // findInProcess returns the first one added.
    if (plugin && isValidItemName(name))
        m_inProcess.append({name, plugin});
}

TodayItemPlugin *PluginHost::findInProcess(const QString &name) const
{
    for (const auto &[known, plugin] : m_inProcess) {
        if (known == name)
            return plugin;
    }
    return nullptr;
}

std::optional<RegisteredPlugin> PluginHost::findRegistered(const QString &name) const
{
    for (const RegisteredPlugin &plugin : m_registered) {
        if (plugin.name == name)
            return plugin;
    }
    return std::nullopt;
}

void PluginHost::load(const QString &themeFolder)
{
    // Only the first call does any work, even when it finds no folder.
    if (std::exchange(m_loaded, true))
        return;
    const QString folder = resolveCaseInsensitive(themeFolder + QStringLiteral("/Plugins"));
    if (folder.isEmpty())
        return;
    // Files are sorted by name ignoring case, so the cap keeps the same items from one start to
    // the next.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.plg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &fileName : names) {
        if (m_items.size() >= MaxItems)
            break;
        if (const std::optional<PluginFile> file = PluginFile::read(folder + u'/' + fileName))
            enable(*file);
    }
}

void PluginHost::enable(const PluginFile &file)
{
    for (const auto &item : m_items) {
        if (item->record.name == file.name)
            return; // a second file for the same item
    }
    TodayItemPlugin *inProcess = findInProcess(file.name);
    const std::optional<RegisteredPlugin> registered = findRegistered(file.name);
    // An in-process plug-in is preferred over a registered one of the same name, and its library
    // is never loaded.
    if (!inProcess && !registered) {
        qCDebug(lcPlugins).noquote() << "no plug-in registered for" << file.name;
        return;
    }
    // Names on the skipped list are reported and left out of m_items.
    if (m_skipped.contains(file.name)) {
        if (m_context.reportError)
            m_context.reportError(
                QStringLiteral("The plug-in \"%1\" was not loaded: the desktop ended while it was starting "
                               "last time. It will be tried again at the next start.")
                    .arg(file.name));
        return;
    }
    auto item = std::make_unique<Item>(*this);
    item->file = file;
    item->record.name = file.name;
    item->plugin = inProcess;
    if (!inProcess && !loadLibrary(*item, registered->path))
        return;
    item->record.enabled = true;
    // create may leave no widget and set needsCreating; the item is kept anyway. Widgets stay
    // hidden until showItems or tick shows them.
    create(*item);
    if (item->widget)
        item->widget->hide();
    // A failed "made" write is only logged; the item is still added.
    if (m_marker && !m_marker->made(file.name))
        qCWarning(lcPlugins) << "cannot write the plug-in start marker";
    m_items.push_back(std::move(item));
}

bool PluginHost::loadLibrary(Item &item, const QString &path)
{
    // Without a marker on disk a crash in the library could not be traced to it at the next start.
    if (m_marker && !m_marker->loading(item.record.name)) {
        qCWarning(lcPlugins).noquote()
            << "plug-in not loaded: cannot write the start marker" << m_marker->path();
        return false;
    }
    item.loader = std::make_unique<QPluginLoader>(path);
    QObject *instance = item.loader->instance();
    item.plugin = qobject_cast<TodayItemPlugin *>(instance);
    if (item.plugin)
        return true;
    // Distinguishes a library that loaded but lacks the interface from one that failed to load at
    // all.
    const QString text = instance ? QStringLiteral("The plug-in %1 does not make desktop items.").arg(path)
                                  : item.loader->errorString();
    qCWarning(lcPlugins).noquote() << text;
    if (m_context.reportError)
        m_context.reportError(text);
    // The loader is unloaded and dropped, and enable then discards the item.
    item.loader->unload();
    item.loader.reset();
    return false;
}

void PluginHost::create(Item &item)
{
    QWidget *parent = m_context.parent ? m_context.parent() : nullptr;
    // Resetting the height to 0 makes showItems and tick query the plug-in for a size before
    // placing the widget.
    item.record.height = 0;
    item.needsCreating = false;
    if (!item.plugin || !parent) {
        item.needsCreating = true;
        return;
    }
    item.widget = item.plugin->create(item.record, item, parent);
    if (!item.widget) {
        // Asked again by the next tick and reload.
        item.needsCreating = true;
        return;
    }
    // Reparents the widget when the plug-in gave it some other parent.
    if (item.widget->parentWidget() != parent)
        item.widget->setParent(parent);
    place(item);
}

void PluginHost::destroy(Item &item)
{
    if (!item.widget)
        return;
    if (item.plugin)
        item.plugin->clearCache(item.widget, item.record);
    // clearCache runs while the widget still exists; the widget is then deleted.
    delete item.widget.data();
    item.widget = nullptr;
}

void PluginHost::place(Item &item)
{
    // Negative heights become 0.
    if (item.widget)
        item.widget->setGeometry(0, item.file.top, width(), qMax(0, item.record.height));
}

int PluginHost::width() const
{
    QWidget *parent = m_context.parent ? m_context.parent() : nullptr;
    return parent ? parent->width() : 0;
}

bool PluginHost::onPage(const Item &item) const
{
    // Without a page callback, items are judged against the first page.
    return item.file.showsOn(m_context.page ? m_context.page() : PluginFile::FirstPage);
}

void PluginHost::hideItems()
{
    for (const auto &item : m_items) {
        if (item->widget)
            item->widget->hide();
    }
}

void PluginHost::showItems()
{
    for (const auto &item : m_items) {
        if (!item->widget || !onPage(*item))
            continue;
        if (item->record.height == 0)
            item->plugin->queryRefresh(item->widget, item->record);
        place(*item);
        item->widget->show();
        item->widget->update(); // the desktop behind it changed
    }
}

void PluginHost::reload()
{
    for (const auto &item : m_items) {
        // Items off the page are not rebuilt now; they are flagged and rebuilt by the tick that
        // finds them on their page.
        if (!onPage(*item)) {
            item->needsCreating = true;
            continue;
        }
        destroy(*item);
        create(*item);
        if (item->widget)
            item->widget->show();
    }
}

void PluginHost::tick()
{
    for (const auto &item : m_items) {
        if (!onPage(*item)) {
            if (item->widget)
                item->widget->hide();
            continue;
        }
        // A known height is applied through resize only when queryRefresh reports a change. A
        // height still at 0 is queried again, and place then moves the widget as well as sizing
        // it.
        if (item->needsCreating || !item->widget) {
            destroy(*item);
            create(*item);
        } else if (item->record.height != 0) {
            if (item->plugin->queryRefresh(item->widget, item->record))
                item->widget->resize(width(), qMax(0, item->record.height));
        } else {
            item->plugin->queryRefresh(item->widget, item->record);
            place(*item);
        }
        if (item->widget && !item->widget->isVisible())
            item->widget->show();
    }
    // The items ran once: this start got through.
    if (m_marker) {
        m_marker->clear();
        // After this, the host writes nothing more to the marker for the rest of its life.
        m_marker = nullptr;
    }
}

void PluginHost::unload()
{
    for (const auto &item : m_items) {
        // Each widget is destroyed before its library is unloaded.
        destroy(*item);
        item->record.enabled = false;
        if (item->loader)
            item->loader->unload();
    }
    m_items.clear();
}

PluginHost::Item *PluginHost::find(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->record.name == name)
            return item.get();
    }
    return nullptr;
}

QStringList PluginHost::knownNames() const
{
    QStringList names;
    for (const auto &[name, plugin] : m_inProcess)
        names << name;
    for (const RegisteredPlugin &plugin : m_registered)
        names << plugin.name;
    // A name that is both in the process and registered appears once.
    names.removeDuplicates();
    return names;
}

bool PluginHost::hasOptions(const QString &name)
{
    Item *item = find(name);
    if (!item || !item->plugin)
        return false;
    // The plug-in says so only by making the dialog.
    const std::unique_ptr<QDialog> dialog(item->plugin->createOptionsDialog(item->record, nullptr));
    // The test dialog has no owner and is destroyed unshown.
    return dialog != nullptr;
}

bool PluginHost::showOptions(const QString &name, QWidget *owner)
{
    Item *item = find(name);
    if (!item || !item->plugin)
        return false;
    const std::unique_ptr<QDialog> dialog(item->plugin->createOptionsDialog(item->record, owner));
    if (!dialog)
        return false;
    dialog->exec();
    // The dialog may have changed the item's height, so it is queried and placed again.
    if (item->widget && item->plugin->queryRefresh(item->widget, item->record))
        place(*item);
    if (item->widget)
        item->widget->update();
    return true;
}

void PluginHost::remove(const QString &name)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&name](const auto &item) { return item->record.name == name; });
    if (found == m_items.end())
        return;
    Item &item = **found;
    destroy(item);
    item.record.enabled = false;
    if (item.loader)
        item.loader->unload();
    m_items.erase(found);
}

bool PluginHost::apply(const QString &themeFolder, const QString &name)
{
    if (!isValidItemName(name))
        return false;
    const QString folder = resolveCaseInsensitive(themeFolder + QStringLiteral("/Plugins"));
    const std::optional<PluginFile> file =
        folder.isEmpty() ? std::nullopt : PluginFile::read(folder + u'/' + name + QStringLiteral(".plg"));
    // A missing or unreadable file, or one naming another item, removes the item and still counts
    // as success.
    if (!file || file->name != name) {
        remove(name);
        return true;
    }
    Item *item = find(name);
    if (item) {
        // An existing item keeps its plug-in and loader; only its widget is rebuilt from the new
        // file.
        destroy(*item);
        item->file = *file;
        item->record.enabled = true;
        create(*item);
    } else {
        enable(*file);
        item = find(name);
    }
    if (!item)
        return false;
    if (item->widget)
        item->widget->hide();
    if (!onPage(*item))
        return true;
    if (!item->widget)
        return false;
    item->plugin->queryRefresh(item->widget, item->record);
    place(*item);
    item->widget->show();
    return true;
}

QWidget *PluginHost::widget(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->record.name == name)
            return item->widget;
    }
    return nullptr;
}

TodayItemRecord *PluginHost::record(const QString &name)
{
    // The pointer stays valid until the item is removed or unloaded.
    for (const auto &item : m_items) {
        if (item->record.name == name)
            return &item->record;
    }
    return nullptr;
}

} // namespace kyr
