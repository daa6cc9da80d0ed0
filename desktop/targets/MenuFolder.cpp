/*
 * Lists, sorts and edits the Menu folder's shortcuts. readMenuEntries filters the folder's files,
 * marks each entry that leads to a folder through shortcutFolder and orders the list with
 * sortMenuEntries. addProgramToMenu makes a file name with safeFileName, then copies a chosen
 * shortcut or writes a new one under that name. MenuChoice decides whether a chosen entry is
 * opened or deleted.
 */
#include "desktop/targets/MenuFolder.h"

#include "common/AtomicFile.h"
#include "common/DisplayName.h"
#include "common/Paths.h"
#include "common/Shortcut.h"
#include "desktop/targets/TargetOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr {

namespace {

constexpr char16_t MenuFolderName[] = u"Menu";
constexpr QStringView ShortcutExtension = u".lnk";
// Linux file names hold at most 255 bytes; the extension has to fit too.
constexpr qsizetype MaxFileNameBytes = 255;
// A shortcut is one line; anything larger is not one.
constexpr qint64 MaxShortcutCopyBytes = 64 * 1024;

// Folders before files; within a group, by name ignoring case.
bool goesAfter(const MenuEntry &first, const MenuEntry &second)
{
    // True when first belongs after second: within one group by case-insensitive name, and across
    // groups only a file ahead of a folder is out of order.
    if (first.folder == second.folder)
        return first.fileName.compare(second.fileName, Qt::CaseInsensitive) > 0;
    return !first.folder && second.folder;
}

bool copyShortcut(const QString &source, const QString &destination)
{
    QFile file(source);
    // Larger sources are refused before anything is read, so a big stray file is never copied into
    // the Menu.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxShortcutCopyBytes)
        return false;
    return writeFileAtomically(destination, file.readAll());
}

} // namespace

QString menuFolderPath(const QString &dataRoot)
{
    return withTrailingSlash(joinPath(dataRoot, {ProfileFolderName, MenuFolderName}));
}

QList<MenuEntry> readMenuEntries(const QString &menuFolder, const QString &dataRoot)
{
    const QDir folder(menuFolder);
    // The patterns match case-sensitively, so "X.LNK" is not listed, while hidden files are; a
    // missing folder lists nothing.
    const QStringList names =
        folder.entryList({QStringLiteral("*.lnk"), QStringLiteral("*.desktop")},
                         QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
    QList<MenuEntry> entries;
    entries.reserve(names.size());
    for (const QString &name : names)
        entries.append({name, shortcutFolder(folder.filePath(name), dataRoot).has_value()});
    sortMenuEntries(entries);
    return entries;
}

// A bubble sort of size-1 passes; it is stable because only a strict goesAfter swaps.
void sortMenuEntries(QList<MenuEntry> &entries)
{
    // Neighbours swap only when out of order, so equal entries keep the order they came in.
    for (qsizetype pass = 1; pass < entries.size(); ++pass) {
        for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
            if (goesAfter(entries.at(i), entries.at(i + 1)))
                entries.swapItemsAt(i, i + 1);
        }
    }
}

QString safeFileName(const QString &displayName)
{
    QString name;
    name.reserve(displayName.size());
    for (const QChar c : displayName) {
        if (c == u'/' || c == u'\\')
            name.append(u'-');
        else if (c.category() != QChar::Other_Control)
            name.append(c);
    }
    name = name.trimmed();
    // Room for the stem in UTF-8 bytes: 255 minus the four bytes of ".lnk", so 251. A
    // 300-character ASCII name keeps its first 251 characters.
    const qsizetype room = MaxFileNameBytes - ShortcutExtension.size();
    while (!name.isEmpty() && name.toUtf8().size() > room) {
        // A trailing low surrogate takes its high surrogate with it, so no half pair is left;
        // trimming again drops spaces the cut exposes.
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
        name = name.trimmed();
    }
    if (name == u"." || name == u"..")
        return {};
    return name;
}

bool addProgramToMenu(const QString &menuFolder, const QString &chosenPath)
{
    const QString name = safeFileName(displayName(chosenPath));
    if (name.isEmpty() || !QDir().mkpath(menuFolder))
        return false;
    const QString destination = QDir(menuFolder).filePath(name + ShortcutExtension.toString());
    if (isShortcutPath(chosenPath))
        return copyShortcut(chosenPath, destination);
    Shortcut shortcut;
    shortcut.number = Shortcut::DesktopNumber;
    shortcut.target = chosenPath;
    return writeShortcutFile(destination, shortcut);
}

bool MenuChoice::choose(const QString &menuFolder, const MenuEntry &entry,
                        const std::function<bool(const QString &path)> &open)
{
    // The mode is read and cleared before acting, so it ends even when the delete fails or open is
    // null.
    const bool remove = m_removeMode;
    m_removeMode = false;
    const QString path = QDir(menuFolder).filePath(entry.fileName);
    if (remove)
        return QFile::remove(path);
    return open ? open(path) : false;
}

} // namespace kyr
