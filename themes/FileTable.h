#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kyr {

// The file table of a theme package (themes/PackageFormat.h) and the rules that keep its names inside
// the folder they are restored to.
struct FileTableLine
{
    bool folder = false;
    QByteArray name; // the relative path as stored, "\\" between components
};

struct FileTable
{
    QByteArray rootName;
    QList<FileTableLine> lines;
};

// Splits the table at its line feeds. The first line's first byte (0x7F) is dropped without looking at
// it; a later line that begins with 0x7F is a folder, any other a file. Empty lines are skipped. Nothing
// when the table has no line at all.
std::optional<FileTable> parseFileTable(const QByteArray &bytes);

// The lines the creator writes: 0x7F and a name for the root and for folders, the bare name for files.
QByteArray folderTableLine(const QByteArray &name);
QByteArray fileTableLine(const QByteArray &name);

// A stored name as a list of path components, decoded (UTF-8, else Windows-1252); nothing when any
// component could lead outside the folder it is restored to: an empty component (which a leading,
// trailing or doubled "\\" gives), ".", "..", a "/" or a NUL inside a component, or a drive ("C:").
std::optional<QStringList> safeComponents(const QByteArray &name);

// The name for the progress lines: decoded, "\\" kept between components.
QString displayName(const QByteArray &name);

// Whether a file or folder name found on disk can travel in a package: it must not hold the separator
// "\\" or a line end, and must not begin with the folder marker.
bool canStoreName(const QString &name);

} // namespace kyr
