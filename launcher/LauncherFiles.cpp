/*
 * Carries out the launcher's file commands with std::filesystem, reading the link status so that a
 * link is handled as an entry itself. Each command returns a FileResult with a message for the
 * user. Folder copies and deletions go through walkFolder and copyRefusal, both given the data
 * root. Delete moves an entry into the trash under a free name, or deletes it for good when it is
 * already in the trash or there is no trash. A move first tries a rename and, across file systems,
 * copies and then deletes the source.
 */
#include "launcher/LauncherFiles.h"

#include "common/Shortcut.h"
#include "library/fileops/FolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <filesystem>
#include <system_error>

namespace kyr {

Q_LOGGING_CATEGORY(lcLauncherFiles, "kyr.launcher.files")

namespace {

namespace fs = std::filesystem;

// Caps the search for a free trash name; once "(9999)" is taken too, the taken name is returned
// and remove reports that it exists.
constexpr int MaxTrashNumber = 9999;

fs::path fsPath(const QString &path)
{
    return fs::path(path.toStdString());
}

QString errorText(const std::error_code &error)
{
    return QString::fromStdString(error.message());
}

// Whether anything (a link included, even a dangling one) has this name.
bool entryExists(const QString &path)
{
    std::error_code error;
    // An error reading the status gives an unknown status, which counts as not existing.
    return fs::exists(fs::symlink_status(fsPath(path), error));
}

bool isRealFolder(const QString &path)
{
    std::error_code error;
    // The link status is read, so a link to a folder is not a real folder here and is handled as a
    // single entry.
    return fs::is_directory(fs::symlink_status(fsPath(path), error));
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Turns a folder refusal into a message; None gives an empty string.
QString refusalText(FolderRefusal refusal, const QString &source)
{
    switch (refusal) {
    case FolderRefusal::IntoOwnSubtree:
        return QStringLiteral("\"%1\" cannot be put inside itself.").arg(nameOf(source));
    case FolderRefusal::DataRoot:
        return QStringLiteral("The shell's own data folder cannot be moved, copied or deleted here.");
    case FolderRefusal::FileSystemRoot:
        return QStringLiteral("The root folder cannot be moved, copied or deleted.");
    case FolderRefusal::EmptyPath:
    case FolderRefusal::RelativePath:
        return QStringLiteral("There is no folder to work on.");
    case FolderRefusal::None:
        break;
    }
    return {};
}

QString existsText(const QString &destination)
{
    return QStringLiteral("\"%1\" already exists in %2.")
        .arg(nameOf(destination), QFileInfo(destination).absolutePath());
}

} // namespace

LauncherFiles::LauncherFiles(QString dataRoot, QString trashFolder)
    : m_dataRoot(std::move(dataRoot)), m_trash(QDir::cleanPath(trashFolder))
{}

FileResult LauncherFiles::checkNewName(const QString &name) const
{
    // Refuses empty names, "." and "..", and any name with a slash or a NUL character, none of
    // which can name an entry in one folder.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return FileResult::failure(
            QStringLiteral("\"%1\" is not a name a file or folder can have.").arg(name));
    return FileResult::success();
}

FileResult LauncherFiles::newFolder(const QString &folder, const QString &name) const
{
    if (FileResult check = checkNewName(name); !check.ok)
        return check;
    const QString path = childPath(folder, name);
    // Checked first, so an existing name gets the friendly message instead of a system error.
    if (entryExists(path))
        return FileResult::failure(existsText(path));
    std::error_code error;
    if (!fs::create_directory(fsPath(path), error))
        return FileResult::failure(errorText(error));
    return FileResult::success();
}

FileResult LauncherFiles::rename(const QString &folder, const LauncherItem &item,
                                 const QString &newName) const
{
    if (FileResult check = checkNewName(newName); !check.ok)
        return check;
    const QString extension = item.hiddenExtension();
    // The hidden extension is added only if the user did not type it: with ".lnk" hidden, "Mail"
    // becomes "Mail.lnk", while "Mail.LNK" stays as typed.
    const bool typed = !extension.isEmpty() && newName.endsWith(extension, Qt::CaseInsensitive);
    const QString target = childPath(folder, typed ? newName : newName + extension);
    const QString source = childPath(folder, item.fileName);
    // An unchanged name succeeds without touching the disk.
    if (target == source)
        return FileResult::success();
    // A change of letter case only is a rename onto the same entry on some file systems: allowed.
    if (entryExists(target) && target.compare(source, Qt::CaseInsensitive) != 0)
        return FileResult::failure(existsText(target));
    std::error_code error;
    fs::rename(fsPath(source), fsPath(target), error);
    return error ? FileResult::failure(errorText(error)) : FileResult::success();
}

bool LauncherFiles::isInTrash(const QString &path) const
{
    // An empty or root trash makes nothing count as inside the trash; a root trash would otherwise
    // match every path.
    if (m_trash.isEmpty() || m_trash == u"/")
        return false;
    const QString clean = QDir::cleanPath(path);
    // The slash after the prefix keeps "/x/Trash2" from counting as inside "/x/Trash".
    return clean == m_trash || clean.startsWith(m_trash + u'/');
}

QString LauncherFiles::trashDestination(const QString &name) const
{
    // "notes (2).txt": the number goes before the extension, so the file keeps its type.
    const qsizetype dot = name.lastIndexOf(u'.');
    // "dot > 0" keeps a leading-dot name such as ".profile" whole as the stem, giving ".profile
    // (2)".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // The plain name is tried first, then "(2)", "(3)" and so on while the candidate is taken.
    QString candidate = childPath(m_trash, name);
    for (int number = 2; entryExists(candidate) && number <= MaxTrashNumber; ++number)
        candidate = childPath(m_trash, QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(extension));
    return candidate;
}

FileResult LauncherFiles::remove(const QString &path) const
{
    // An entry that vanished since the list was read is reported instead of being moved or
    // deleted.
    if (!entryExists(path))
        return FileResult::failure(QStringLiteral("\"%1\" no longer exists.").arg(nameOf(path)));
    // Entries already in the trash, and every entry when there is no trash, are deleted for good.
    if (isInTrash(path) || m_trash.isEmpty())
        return deleteForGood(path);
    std::error_code error;
    // Errors are ignored here: success is judged by the folder check after it, which passes for an
    // existing trash folder and for one made now.
    fs::create_directories(fsPath(m_trash), error);
    if (!isRealFolder(m_trash))
        return FileResult::failure(QStringLiteral("The trash folder %1 cannot be made.").arg(m_trash));
    // The destination is checked again because trashDestination returns a taken name once all
    // numbers are used.
    const QString destination = trashDestination(nameOf(path));
    if (entryExists(destination))
        return FileResult::failure(existsText(destination));
    return moveEntry(path, destination);
}

FileResult LauncherFiles::deleteForGood(const QString &path) const
{
    // Only real folders are walked; files and links, dangling ones included, go to fs::remove,
    // which removes the link and not its target.
    if (isRealFolder(path)) {
        // The trash folder itself is refused, but anything inside it can be deleted.
        if (QDir::cleanPath(path) == m_trash)
            return FileResult::failure(QStringLiteral("The trash folder itself cannot be deleted."));
        const FolderWalkOutcome outcome = walkFolder(path, {QString(), true, true}, m_dataRoot);
        // A refusal from the walk, such as the data root or the file-system root, becomes its
        // message; otherwise the folder counts as deleted only if the walk removed it.
        if (outcome.refusal != FolderRefusal::None)
            return FileResult::failure(refusalText(outcome.refusal, path));
        if (!outcome.sourceRemoved)
            return FileResult::failure(
                QStringLiteral("Not everything in \"%1\" could be deleted.").arg(nameOf(path)));
        return FileResult::success();
    }
    std::error_code error;
    fs::remove(fsPath(path), error);
    return error ? FileResult::failure(errorText(error)) : FileResult::success();
}

FileResult LauncherFiles::paste(const LauncherClipboard &clipboard, const QString &folder) const
{
    if (clipboard.isEmpty() || !entryExists(clipboard.path))
        return FileResult::success(); // nothing left to paste: the clipboard is just emptied
    // The entry keeps its own name in the target folder; Move mode moves it and Copy mode copies
    // it.
    const QString destination = childPath(folder, nameOf(clipboard.path));
    return clipboard.mode == LauncherClipboard::Move ? moveEntry(clipboard.path, destination)
                                                     : copyEntry(clipboard.path, destination);
}

FileResult LauncherFiles::moveEntry(const QString &source, const QString &destination) const
{
    // Only folders can be refused, e.g. when the destination lies inside the source or the data
    // root is involved.
    if (isRealFolder(source)) {
        const FolderRefusal refusal = copyRefusal(source, destination, m_dataRoot);
        if (refusal != FolderRefusal::None)
            return FileResult::failure(refusalText(refusal, source));
    }
    // Checked before renaming, because fs::rename replaces an existing file at the destination.
    if (entryExists(destination))
        return FileResult::failure(existsText(destination));
    std::error_code error;
    fs::rename(fsPath(source), fsPath(destination), error);
    if (!error)
        return FileResult::success();
    // Any failure other than crossing file systems is reported as it is, and the source stays
    // where it was.
    if (error != std::errc::cross_device_link)
        return FileResult::failure(errorText(error));
    // Another file system: copy everything, and give the source up only once the copy is whole.
    if (FileResult copied = copyEntry(source, destination); !copied.ok)
        return copied;
    // The copy is complete at this point, so it stays; the message says the original remains in
    // part.
    if (FileResult removed = deleteForGood(source); !removed.ok) {
        qCWarning(lcLauncherFiles) << "moved" << source << "but could not remove it:" << removed.error;
        return FileResult::failure(QStringLiteral("\"%1\" was copied, but the original could not be "
                                                  "removed completely: %2")
                                       .arg(nameOf(source), removed.error));
    }
    return FileResult::success();
}

FileResult LauncherFiles::copyEntry(const QString &source, const QString &destination) const
{
    // A copy never replaces an existing entry.
    if (entryExists(destination))
        return FileResult::failure(existsText(destination));
    if (isRealFolder(source))
        return copyTree(source, destination);
    std::error_code error;
    // A link is copied as a link; copy_file with no options fails instead of replacing an existing
    // file.
    if (fs::is_symlink(fs::symlink_status(fsPath(source), error)))
        fs::copy_symlink(fsPath(source), fsPath(destination), error);
    else
        fs::copy_file(fsPath(source), fsPath(destination), fs::copy_options::none, error);
    if (error) {
        // A half-written copy is no copy.
        std::error_code ignored;
        if (!fs::is_symlink(fs::symlink_status(fsPath(destination), ignored)))
            fs::remove(fsPath(destination), ignored);
        return FileResult::failure(errorText(error));
    }
    return FileResult::success();
}

FileResult LauncherFiles::copyTree(const QString &source, const QString &destination) const
{
    // Refusals are checked before anything is written.
    const FolderRefusal refusal = copyRefusal(source, destination, m_dataRoot);
    if (refusal != FolderRefusal::None)
        return FileResult::failure(refusalText(refusal, source));
    QStringList failures;
    // Failure messages from the walk are collected for the final message.
    const FolderWalkOutcome outcome = walkFolder(source, {destination, false, false}, m_dataRoot,
                                                 [&failures](const QString &text) { failures.append(text); });
    // The copy counts only if the walk finished without trouble and the destination is a real
    // folder.
    if (outcome.clean() && isRealFolder(destination))
        return FileResult::success();
    // The destination did not exist before: what was copied goes again, so nothing is left half done.
    if (isRealFolder(destination))
        walkFolder(destination, {QString(), true, true}, m_dataRoot);
    const QString reason =
        failures.isEmpty() ? QStringLiteral("the copy was not complete") : failures.join(u'\n');
    return FileResult::failure(QStringLiteral("\"%1\" could not be copied: %2").arg(nameOf(source), reason));
}

FileResult LauncherFiles::sendTo(const QString &folder, const LauncherItem &item, SendTarget target) const
{
    // The Send To folder is made if missing; errors are ignored and judged by the folder check
    // after it.
    const QString destinationFolder = sendToFolder(m_dataRoot, target);
    std::error_code error;
    fs::create_directories(fsPath(destinationFolder), error);
    if (!isRealFolder(destinationFolder))
        return FileResult::failure(QStringLiteral("The folder %1 cannot be made.").arg(destinationFolder));
    const QString source = childPath(folder, item.fileName);
    // Shortcut items are copied byte for byte and may replace an existing file.
    if (item.kind == ItemKind::Shortcut) {
        // A shortcut or desktop entry is copied as it is, replacing one of the same name.
        const QString destination = childPath(destinationFolder, item.fileName);
        fs::copy_file(fsPath(source), fsPath(destination), fs::copy_options::overwrite_existing, error);
        return error ? FileResult::failure(errorText(error)) : FileResult::success();
    }
    // Other items get a new ".lnk" named after their label, made safe for a file name; a label
    // with nothing usable left is refused.
    const QString name = safeFileName(item.label);
    if (name.isEmpty())
        return FileResult::failure(QStringLiteral("\"%1\" has no name a shortcut can have.").arg(item.label));
    // A folder sent anywhere but the menu becomes a shortcut that runs the launcher on that
    // folder; all other items point straight at the file.
    const bool folderForm = item.isFolderKind() && target != SendTarget::Menu;
    const Shortcut shortcut =
        folderForm ? folderShortcut(launcherProgramPath(m_dataRoot), source) : fileShortcut(source);
    if (!writeShortcutFile(childPath(destinationFolder, name + QStringLiteral(".lnk")), shortcut))
        return FileResult::failure(QStringLiteral("The shortcut to \"%1\" could not be written.").arg(name));
    return FileResult::success();
}

FileResult LauncherFiles::newShortcut(const QString &folder, const QString &target) const
{
    const QFileInfo chosen(target);
    QString name = chosen.fileName();
    // The name is the target's file name without its last extension, so "/usr/bin/editor.sh" gives
    // "editor.lnk"; "dot > 0" keeps a leading-dot name whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    name = safeFileName(name);
    if (name.isEmpty())
        return FileResult::failure(QStringLiteral("\"%1\" has no name a shortcut can have.").arg(target));
    const QString path = childPath(folder, name + QStringLiteral(".lnk"));
    // An existing shortcut of that name is never replaced.
    if (entryExists(path))
        return FileResult::failure(existsText(path));
    if (!writeShortcutFile(path, fileShortcut(target)))
        return FileResult::failure(QStringLiteral("The shortcut \"%1\" could not be written.").arg(name));
    return FileResult::success();
}

} // namespace kyr
