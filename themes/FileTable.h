#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Walks a table's lines as views into its bytes, which must outlive the cursor. The first line's first
// byte (0x7F) is dropped without looking at it; a later line that begins with 0x7F is a folder, any other
// a file. Empty lines are skipped.
class FileTableCursor
{
public:
    struct Line
    {
        bool folder = false;
        QByteArrayView name;
    };

    explicit FileTableCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    // The root name, from the first line; nothing when the table has no line at all. Ask it first.
    std::optional<QByteArrayView> rootName();
    // The next line after the root's; nothing at the end.
    std::optional<Line> next();

private:
    std::optional<QByteArrayView> nextLine();

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// The whole table as a list; nothing when it has no line at all.
std::optional<FileTable> parseFileTable(const QByteArray &bytes);

// The lines the creator writes: 0x7F and a name for the root and for folders, the bare name for files.
QByteArray folderTableLine(const QByteArray &name);
QByteArray fileTableLine(const QByteArray &name);

// A stored name as a list of path components, decoded (UTF-8, else Windows-1252); nothing when any
// component could lead outside the folder it is restored to: an empty component (which a leading,
// trailing or doubled "\\" gives), ".", "..", a "/" or a NUL inside a component, or a drive ("C:").
std::optional<QStringList> safeComponents(QByteArrayView name);

// What the restorer makes of a name: its components when it is safe and within the limits of
// themes/PackageFormat.h (folders at most MaxRestoredFolderLevels deep, at most MaxRestoredNameUnits
// units), else why not.
struct RestorableName
{
    enum class Problem
    {
        None,
        Unsafe,
        TooDeep,
        TooLong,
    };
    Problem problem = Problem::Unsafe;
    QStringList components;
};
RestorableName restorableName(QByteArrayView name, bool folder);

// The name for the progress lines: decoded, "\\" kept between components; a name longer than a path
// buffer is cut there and ends in "...".
QString displayName(QByteArrayView name);
inline QString displayName(const QByteArray &name)
{
    return displayName(QByteArrayView(name));
}

// Whether a file or folder name found on disk can travel in a package: it must not hold the separator
// "\\" or a line end, and must not begin with the folder marker.
bool canStoreName(const QString &name);

} // namespace kyr
