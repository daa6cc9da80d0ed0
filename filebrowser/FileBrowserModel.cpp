/*
 * Turns a folder path and a filter token into the sorted entries of a file chooser, and does the
 * path arithmetic for moving between folders. listFolder lists subfolders first, then passes the
 * files to filesOf. filesOf maps the programs, graphics and all-files tokens to their own
 * selections and treats any other text as one wildcard pattern. folderFromText, childPath and
 * parentFolder keep paths absolute and cleaned, and fall back to the root for text that is not a
 * path. rootEntries and removableMedia collect the starting places: given locations, the root's
 * folders and mounted removable volumes.
 */
#include "filebrowser/FileBrowserModel.h"

#include "common/TargetWords.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace kyr::filebrowser {

namespace {

// Every listing here uses this case-insensitive, locale-aware name order, so folders and files
// sort alike.
constexpr QDir::SortFlags ByName = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;

const QStringList &programSuffixes()
{
    static const QStringList suffixes{QStringLiteral("lnk"), QStringLiteral("desktop")};
    return suffixes;
}

const QStringList &graphicsPatterns()
{
    static const QStringList patterns{QStringLiteral("*.bmp"), QStringLiteral("*.png")};
    return patterns;
}

bool isProgram(const QFileInfo &file)
{
    // The executable bit alone is enough; otherwise the suffix decides in any case, so "APP.LNK"
    // counts without the bit.
    return file.isExecutable() || programSuffixes().contains(file.suffix(), Qt::CaseInsensitive);
}

QFileInfoList filesOf(const QDir &dir, const QString &filter)
{
    constexpr QDir::Filters Files = QDir::Files;
    // Executables need not have a suffix, so no name pattern can select them; every file is listed
    // and then filtered with isProgram.
    if (filter == QStringView(ProgramsFilter)) {
        QFileInfoList programs;
        for (const QFileInfo &file : dir.entryInfoList(Files, ByName)) {
            if (isProgram(file))
                programs.append(file);
        }
        return programs;
    }
    if (filter == QStringView(GraphicsFilter))
        return dir.entryInfoList(graphicsPatterns(), Files, ByName);
    if (filter == QStringView(AllFilesFilter))
        return dir.entryInfoList(Files, ByName);
    // Any other text, such as "*.olm", is one name pattern and is not split on ';'.
    return dir.entryInfoList({filter}, Files, ByName);
}

} // namespace

int startingKind(QStringView filter)
{
    // Kinds is scanned in order and the first contained token wins, so "*.bmp;*.png" gives 1
    // (Graphics) and text with none of the tokens gives -1.
    for (int i = 0; i < KindCount; ++i) {
        if (filter.contains(QLatin1StringView(Kinds[i].filter)))
            return i;
    }
    return -1;
}

const QStringList &directiveWords()
{
    // Built once, on the first call, from the offered words in the order of words::All.
    static const QStringList words = [] {
        QStringList list;
        for (const words::TargetWord &word : words::All) {
            if (word.offered)
                list << QString::fromUtf16(word.text);
        }
        return list;
    }();
    return words;
}

QList<Entry> listFolder(const QString &folder, const QString &filter)
{
    QList<Entry> entries;
    // Relative text, such as a directive word, lists nothing and is not resolved against the
    // working directory.
    if (!QDir::isAbsolutePath(folder))
        return entries;
    const QDir dir(folder);
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, ByName))
        entries.append({sub.fileName(), true});
    // Folders always come first; the folders token or an empty filter stops after them.
    if (filter == QStringView(FoldersFilter) || filter.isEmpty())
        return entries;
    for (const QFileInfo &file : filesOf(dir, filter))
        entries.append({file.fileName(), false});
    return entries;
}

QString folderFromText(const QString &text)
{
    if (text.isEmpty())
        return QString::fromUtf16(RootFolder);
    if (QDir::isAbsolutePath(text))
        return QDir::cleanPath(text);
    return text;
}

QString childPath(const QString &folder, const QString &name)
{
    // Avoids a doubled slash at the root: "/" with "usr" gives "/usr", and "/home" with "a" gives
    // "/home/a".
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString parentFolder(const QString &folder)
{
    const QString root = QString::fromUtf16(RootFolder);
    if (!QDir::isAbsolutePath(folder))
        return root;
    // Cleaning first drops a trailing slash and resolves "..", so "/home/a/" becomes "/home/a" and
    // the cut below gives "/home".
    const QString clean = QDir::cleanPath(folder);
    const qsizetype slash = clean.lastIndexOf(u'/');
    // slash is 0 for a top-level folder such as "/usr" and for "/" itself, and both go to the
    // root.
    if (slash <= 0)
        return root;
    return clean.left(slash);
}

QStringList rootEntries(const QStringList &places, const QString &root)
{
    QStringList entries;
    for (const QString &place : places) {
        // Empty places are skipped rather than turned into the root. The rest are cleaned and kept
        // in their first position, with duplicates of each other and of the root's folders below
        // dropped.
        const QString clean = folderFromText(place);
        if (!place.isEmpty() && !entries.contains(clean))
            entries.append(clean);
    }
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, ByName)) {
        const QString path = childPath(root, name);
        if (!entries.contains(path))
            entries.append(path);
    }
    return entries;
}

QStringList removableMedia()
{
    QStringList mounts;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        // Volumes count as removable only by their mount point prefix; only valid, ready ones are
        // kept, and the list is sorted by path.
        const bool removable = path.startsWith(QLatin1StringView("/media/")) ||
                               path.startsWith(QLatin1StringView("/run/media/"));
        if (removable && volume.isValid() && volume.isReady())
            mounts.append(path);
    }
    mounts.sort();
    return mounts;
}

} // namespace kyr::filebrowser
