#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace kyr::filebrowser {

// The file kinds of the Type box, in their order.
enum class Kind
{
    Programs,
    Graphics,
    Packages,
    AllFiles,
    Folders
};
inline constexpr int KindCount = 5;

struct KindEntry
{
    Kind kind;
    const char *text;
    const char *filter;
};

inline constexpr std::array<KindEntry, KindCount> Kinds{{
    {Kind::Programs, "Programs (*.exe;*.lnk)", "*.exe"},
    {Kind::Graphics, "Graphics (*.bmp;*.png)", "*.bmp"},
    {Kind::Packages, "OLM Package (*.olm)", "*.olm"},
    {Kind::AllFiles, "All Files (*.*)", "*.*"},
    {Kind::Folders, "Folders", "***"},
}};

// The filter tokens with a meaning of their own.
inline constexpr char16_t ProgramsFilter[] = u"*.exe";
inline constexpr char16_t GraphicsFilter[] = u"*.bmp";
inline constexpr char16_t AllFilesFilter[] = u"*.*";
inline constexpr char16_t FoldersFilter[] = u"***";

// The root of the folder tree.
inline constexpr char16_t RootFolder[] = u"/";

// The Type box index a caller's filter text starts on: the first kind whose filter the text contains,
// -1 when none does.
int startingKind(QStringView filter);

// The directive words the Name box offers on the programs kind, in their order.
const QStringList &directiveWords();

struct Entry
{
    QString name;
    bool folder = false;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// The entries of a folder under a filter: its folders, then (unless the filter is "***") the files the
// filter selects, each group by name. "*.exe" selects executables, ".lnk" shortcuts and ".desktop"
// entries; "*.bmp" selects ".bmp" and ".png"; "*.*" every file; any other text is one wildcard pattern.
// Names match whatever their case; hidden entries are left out. A folder that is not an absolute path
// or cannot be read gives no entries.
QList<Entry> listFolder(const QString &folder, const QString &filter);

// The current folder a text names: the root for an empty text, a clean absolute path for an absolute
// one, anything else (a directive word, say) unchanged.
QString folderFromText(const QString &text);

// The path of an entry of a folder.
QString childPath(const QString &folder, const QString &name);

// The folder one level up: the root stays the root, and a text that is not a path goes to the root.
QString parentFolder(const QString &folder);

// The folder entries of the Name box: home, data root and removable media (as given, cleaned, without
// duplicates), then every folder of the root by name.
QStringList rootEntries(const QStringList &places, const QString &root = QString::fromUtf16(RootFolder));

// Mount points of removable media (under /media and /run/media).
QStringList removableMedia();

} // namespace kyr::filebrowser
