#pragma once

#include "common/Paths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kyr {

// A theme package (".olm") carries a theme root folder in one file: a run of entries, then a trailer.
//   entry:   0xE9, L (1 byte, 1..254), L name bytes, S (u32 little-endian), S content bytes
//   trailer: T (u32 little-endian, the bytes of all entries together), 0xE9
// Names are paths relative to the theme root with "\\" between components, as 8-bit text (UTF-8 when we
// write them; older packages carry Windows-1252). The last entry is the file table "filetable.tbl":
// LF-ended lines, the first 0x7F and the root folder's name, then 0x7F and a folder's relative path for
// each folder and the relative path alone for each file, every folder before what it holds.
namespace package {

inline constexpr quint8 EntryMarker = 0xE9;
inline constexpr quint8 FolderMarker = 0x7F;
inline constexpr char LineEnd = '\n';
inline constexpr char Separator = '\\';
inline constexpr int MaxNameBytes = 254;
inline constexpr int EntryHeaderBytes = 6; // marker, length byte and the size field; the name comes on top
inline constexpr int TrailerBytes = 5;
inline constexpr qint64 MaxFieldValue = 0xFFFFFFFFLL;
// The folder levels below the theme root whose files are packed.
inline constexpr int MaxFolderDepth = 2;
// Content is copied through a buffer of this size, so files of any size take constant memory.
inline constexpr int CopyBlockBytes = 512;
inline constexpr char FileTableName[] = "filetable.tbl";

// What the restorer accepts from a file table. A folder lies at most this many levels below the theme
// root (a file may have one component more, its own name).
inline constexpr int MaxRestoredFolderLevels = 32;
// A name relative to the theme root, decoded, fits a path buffer: at most 259 UTF-16 units.
inline constexpr int MaxRestoredNameUnits = MaxPath - 1;
// The lines of a table that are worked through; the rest are refused. Far above any theme, and it bounds
// the memory a crafted table can take.
inline constexpr int MaxTableLines = 1 << 17;

} // namespace package

// The lines that the creator and the restorer show as they work, one call a line.
using ProgressSink = std::function<void(const QString &line)>;

namespace packagetext {

inline constexpr char StatusOk[] = "Status: OK";
inline constexpr char StatusFailed[] = "Status: Failed";
inline constexpr char StatusProcessAborted[] = "Status: Process Aborted";
inline constexpr char StatusUserAborted[] = "Status: User Aborted";
inline constexpr char InvalidPackage[] = "Error: Invalid OLM File";
inline constexpr char FolderCreationFailed[] = "- Folder Creation Failed -";
inline constexpr char ExtractingFileTable[] = "Extracting File Table";
inline constexpr char TableTooLong[] = "Error: File Table Too Long";

inline QString creating(const QString &path)
{
    return QStringLiteral("Creating %1").arg(path);
}
inline QString adding(const QString &name)
{
    return QStringLiteral("...Adding %1").arg(name);
}
inline QString notAdded(const QString &name)
{
    return QStringLiteral("Error: %1 Not Added").arg(name);
}
inline QString creatingFolder(const QString &name)
{
    return QStringLiteral("Creating Folder %1").arg(name);
}
inline QString extracting(const QString &name)
{
    return QStringLiteral("...Extracting %1").arg(name);
}
inline QString notFound(const QString &name)
{
    return QStringLiteral("Error: %1 Not Found").arg(name);
}
inline QString unsafeName(const QString &name)
{
    return QStringLiteral("Error: %1 Unsafe Name").arg(name);
}
inline QString notRestored(const QString &name)
{
    return QStringLiteral("Error: %1 Not Restored").arg(name);
}
inline QString tooDeep(const QString &name)
{
    return QStringLiteral("Error: %1 Too Deep").arg(name);
}
inline QString nameTooLong(const QString &name)
{
    return QStringLiteral("Error: %1 Name Too Long").arg(name);
}
inline QString listedAgain(const QString &name)
{
    return QStringLiteral("Skipped: %1 Listed Again").arg(name);
}
inline QString nameNotUtf8(const QString &name)
{
    return QStringLiteral("Error: %1 Not Added: Name Not UTF-8").arg(name);
}

} // namespace packagetext

} // namespace kyr
