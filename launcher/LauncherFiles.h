#pragma once

#include "launcher/model/LauncherItems.h"
#include "launcher/model/LauncherTexts.h"

#include <QString>

namespace kyr {

// What a file command did: ok, or the message that tells the user why not.
struct FileResult
{
    bool ok = true;
    QString error;

    static FileResult success() { return {}; }
    static FileResult failure(const QString &text) { return {false, text}; }
};

// The launcher's clipboard: one path and whether a paste copies or moves it.
struct LauncherClipboard
{
    enum Mode
    {
        Empty = 0,
        Copy = 7001,
        Move = 7002,
    };
    QString path;
    Mode mode = Empty;

    bool isEmpty() const { return mode == Empty || path.isEmpty(); }
    void clear() { *this = {}; }
};

// The launcher's file commands. None of them follows a link: a link is moved, copied and deleted as the
// link itself, and folders are walked without entering links. A move that cannot finish leaves the source
// as it was and removes what it had copied; every failure comes back with its reason.
class LauncherFiles
{
public:
    // dataRoot: the data root ("/"-terminated), which no command removes or copies into itself;
    // trashFolder: where Delete puts things.
    LauncherFiles(QString dataRoot, QString trashFolder);

    FileResult newFolder(const QString &folder, const QString &name) const;
    // Renames an entry to newName, keeping the extension the list does not show (".lnk", ".olm", ...).
    FileResult rename(const QString &folder, const LauncherItem &item, const QString &newName) const;
    // Moves the entry into the trash; an entry already in the trash is deleted for good.
    FileResult remove(const QString &path) const;
    // Copies or moves the clipboard's entry into folder under its own name. Refuses a folder pasted into
    // itself or below itself, and never replaces an entry of the same name.
    FileResult paste(const LauncherClipboard &clipboard, const QString &folder) const;
    // Writes (or, for a shortcut, copies) a shortcut to the entry into a Send To folder.
    FileResult sendTo(const QString &folder, const LauncherItem &item, SendTarget target) const;
    // Writes "<folder>/<name>.lnk" pointing at the chosen program.
    FileResult newShortcut(const QString &folder, const QString &target) const;

    // The pieces the commands are made of, for the tests.
    FileResult moveEntry(const QString &source, const QString &destination) const;
    FileResult copyEntry(const QString &source, const QString &destination) const;
    bool isInTrash(const QString &path) const;
    // A name in the trash that is not taken yet: "name", "name (2)", ...
    QString trashDestination(const QString &name) const;

private:
    FileResult copyTree(const QString &source, const QString &destination) const;
    FileResult deleteForGood(const QString &path) const;
    FileResult checkNewName(const QString &name) const;

    QString m_dataRoot;
    QString m_trash;
};

} // namespace kyr
