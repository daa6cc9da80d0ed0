/*
 * Reads and builds the LF-separated file table of a theme package, and checks stored names before
 * they are restored. FileTableCursor walks the table as views into the caller's bytes and skips
 * empty lines. rootName() must be called first, because it takes the first line. parseFileTable
 * copies each view into an owned FileTable. On the restore side, safeComponents and restorableName
 * decode a name, split it on "\\", refuse unsafe components and apply the depth and length limits.
 * On the creator side, canStoreName checks names found on disk.
 */
#include "themes/FileTable.h"

#include "common/Codepage.h"
#include "themes/PackageFormat.h"

namespace kyr {

namespace {

bool isDrive(QStringView component)
{
    // A drive is an ASCII letter followed by ':', as in "C:" or "c:x". A non-ASCII letter before
    // ':' is not treated as a drive.
    return component.size() >= 2 && component.at(1) == u':' && component.at(0).unicode() < 128 &&
           component.at(0).isLetter();
}

bool isSafeComponent(QStringView component)
{
    if (component.isEmpty() || component == u"." || component == u".." || isDrive(component))
        return false;
    for (QChar c : component) {
        if (c == u'/' || c.isNull())
            return false;
    }
    return true;
}

QString decoded(QByteArrayView name)
{
    return decodePackageName(name.toByteArray());
}

} // namespace

std::optional<QByteArrayView> FileTableCursor::nextLine()
{
    while (m_pos < m_bytes.size()) {
        qsizetype end = m_bytes.indexOf(package::LineEnd, m_pos);
        if (end < 0)
            end = m_bytes.size();
        const QByteArrayView line = m_bytes.sliced(m_pos, end - m_pos);
        // Steps past the LF. When no LF follows, end is the size, so m_pos ends one past it and
        // the loop stops.
        m_pos = end + 1;
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

std::optional<QByteArrayView> FileTableCursor::rootName()
{
    const std::optional<QByteArrayView> line = nextLine();
    if (!line)
        return std::nullopt;
    // nextLine never returns an empty line, so dropping the first byte is always in range:
    // "\x7FTheme" gives "Theme".
    return line->sliced(1);
}

std::optional<FileTableCursor::Line> FileTableCursor::next()
{
    const std::optional<QByteArrayView> line = nextLine();
    if (!line)
        return std::nullopt;
    // front() is safe for the same reason: every returned line has at least one byte.
    const bool folder = quint8(line->front()) == package::FolderMarker;
    return Line{folder, folder ? line->sliced(1) : *line};
}

std::optional<FileTable> parseFileTable(const QByteArray &bytes)
{
    FileTableCursor cursor(bytes);
    const std::optional<QByteArrayView> root = cursor.rootName();
    if (!root)
        return std::nullopt;
    FileTable table;
    table.rootName = root->toByteArray();
    while (const std::optional<FileTableCursor::Line> line = cursor.next())
        table.lines.append(FileTableLine{line->folder, line->name.toByteArray()});
    return table;
}

QByteArray folderTableLine(const QByteArray &name)
{
    return char(package::FolderMarker) + name + package::LineEnd;
}

QByteArray fileTableLine(const QByteArray &name)
{
    return name + package::LineEnd;
}

std::optional<QStringList> safeComponents(QByteArrayView name)
{
    // A name like "a\\..\\b" splits into "a", "..", "b" and is refused because of "..".
    const QStringList components = decoded(name).split(QChar(u'\\'));
    for (const QString &component : components) {
        if (!isSafeComponent(component))
            return std::nullopt;
    }
    return components;
}

RestorableName restorableName(QByteArrayView name, bool folder)
{
    RestorableName result;
    std::optional<QStringList> components = safeComponents(name);
    if (!components)
        return result;
    // For a file, the last component is its own name and not a folder: file "img\\bg.png" is 1
    // level deep, folder "img\\sub" is 2.
    const qsizetype folders = folder ? components->size() : components->size() - 1;
    if (folders > package::MaxRestoredFolderLevels) {
        result.problem = RestorableName::Problem::TooDeep;
    } else if (components->join(QChar(u'\\')).size() > package::MaxRestoredNameUnits) {
        result.problem = RestorableName::Problem::TooLong;
    } else {
        result.problem = RestorableName::Problem::None;
        result.components = std::move(*components);
    }
    return result;
}

QString displayName(QByteArrayView name)
{
    const QString text = decoded(name);
    if (text.size() <= package::MaxRestoredNameUnits)
        return text;
    // A 300-unit name keeps its first MaxRestoredNameUnits units and gains "...".
    return text.left(package::MaxRestoredNameUnits) + QStringLiteral("...");
}

bool canStoreName(const QString &name)
{
    // A leading folder marker would make the name's line read as a folder in the table.
    if (name.isEmpty() || name.front().unicode() == package::FolderMarker)
        return false;
    return !name.contains(u'\\') && !name.contains(u'\n');
}

} // namespace kyr
