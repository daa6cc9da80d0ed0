/*
 * Finds the plug-in libraries the desktop may load. scan visits folders in the order given, and
 * scanFolder lists each folder's "*.so" files sorted by name without regard to case. Each library
 * is checked with isTrusted and has its Qt plug-in metadata read. A library is registered only if
 * its IID matches the item interface and its metadata holds a valid item name. A name already
 * found, in this folder or an earlier one, keeps its first library without a warning.
 */
#include "desktop/plugins/model/PluginRegistry.h"

#include "desktop/plugins/model/PluginFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPluginLoader>

#include <unistd.h>

namespace kyr {

Q_LOGGING_CATEGORY(lcPlugins, "kyr.plugins")

namespace {

// The interface id of kyr_plugin.h; the model does not include that widget-side header.
constexpr QStringView ItemInterfaceId = u"org.kyr.TodayItem/1";
// The limit counts listed files, skipped ones included: only the first 256 names in sorted order
// are looked at.
constexpr int MaxPluginsPerFolder = 256;

bool isRegistered(const QList<RegisteredPlugin> &found, const QString &name)
{
    for (const RegisteredPlugin &plugin : found) {
        if (plugin.name == name)
            return true;
    }
    return false;
}

void scanFolder(const QString &folder, QList<RegisteredPlugin> &found)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    // The folder is checked before any of its files, so an untrusted folder hides even trusted
    // libraries inside it.
    if (!PluginRegistry::isTrusted(folder)) {
        qCWarning(lcPlugins).noquote() << "plug-in folder skipped: others may write it or own it:" << folder;
        return;
    }
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (qsizetype i = 0; i < files.size() && i < MaxPluginsPerFolder; ++i) {
        const QString path = files[i].absoluteFilePath();
        if (!PluginRegistry::isTrusted(path)) {
            qCWarning(lcPlugins).noquote() << "plug-in skipped: others may write it or own it:" << path;
            continue;
        }
        // QPluginLoader::metaData reads the metadata embedded in the library without loading it.
        const QJsonObject meta = QPluginLoader(path).metaData();
        // Libraries built for any other interface id are skipped without a warning.
        if (meta.value(QLatin1String("IID")).toString() != ItemInterfaceId)
            continue;
        const QString name =
            meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("name")).toString();
        if (!isValidItemName(name)) {
            qCWarning(lcPlugins).noquote() << "plug-in skipped: no valid item name in its metadata:" << path;
            continue;
        }
        if (!isRegistered(found, name))
            found.append({name, path});
    }
}

} // namespace

QString PluginRegistry::programPluginFolder(const QString &programFolder)
{
    // cleanPath removes doubled or trailing separators, so "/opt/kyr/" gives "/opt/kyr/plugins".
    return QDir::cleanPath(programFolder + QStringLiteral("/plugins"));
}

QString PluginRegistry::userPluginFolder(const QString &dataRoot)
{
    return QDir::cleanPath(dataRoot + QStringLiteral("/User/Config/Plugins"));
}

QList<RegisteredPlugin> PluginRegistry::scan(const QStringList &folders)
{
    QList<RegisteredPlugin> found;
    for (const QString &folder : folders)
        scanFolder(folder, found);
    return found;
}

bool PluginRegistry::isTrusted(const QString &path)
{
    const QFileInfo info(path);
    // A missing path is never trusted.
    if (!info.exists())
        return false;
    const uint owner = info.ownerId();
    // The owner may only be the running user or root.
    if (owner != ::getuid() && owner != 0)
        return false;
    // A link is judged by what it points to; its target's folder is judged by the scan of that folder only.
    return !info.permission(QFileDevice::WriteOther) &&
           !(info.permission(QFileDevice::WriteGroup) && info.groupId() != ::getgid() && info.groupId() != 0);
}

} // namespace kyr
