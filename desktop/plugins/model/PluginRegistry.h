#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kyr {

// A plug-in library found in a plug-in folder: its item name (from its metadata) and its path.
struct RegisteredPlugin
{
    QString name;
    QString path;
};

// The plug-ins the desktop may load. Only two folders register plug-ins: the program folder's "plugins/"
// and the user's "User/Config/Plugins/" in the data root, in that order; a name registered twice keeps its
// first library. A folder or a library that another user owns (root may own them too) or that anyone may
// write is skipped with a warning: loading a library runs its code inside the desktop. Only the metadata is
// read here, no code of a library runs.
class PluginRegistry
{
public:
    static QString programPluginFolder(const QString &programFolder);
    static QString userPluginFolder(const QString &dataRoot);

    // Scans folders in order.
    static QList<RegisteredPlugin> scan(const QStringList &folders);

    // Whether path (a folder or a file) is owned by this user or root and not writable by others.
    static bool isTrusted(const QString &path);
};

} // namespace kyr
