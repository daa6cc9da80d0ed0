#include "themes/FileTable.h"

#include "common/Codepage.h"
#include "themes/PackageFormat.h"

namespace kyr {

namespace {

bool isDrive(QStringView component)
{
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

} // namespace

std::optional<FileTable> parseFileTable(const QByteArray &bytes)
{
    FileTable table;
    bool first = true;
    for (const QByteArray &line : bytes.split(package::LineEnd)) {
        if (line.isEmpty())
            continue;
        if (first) {
            table.rootName = line.mid(1);
            first = false;
            continue;
        }
        const bool folder = quint8(line.front()) == package::FolderMarker;
        table.lines.append(FileTableLine{folder, folder ? line.mid(1) : line});
    }
    if (first)
        return std::nullopt;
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

std::optional<QStringList> safeComponents(const QByteArray &name)
{
    const QStringList components = decodePackageName(name).split(QChar(u'\\'));
    for (const QString &component : components) {
        if (!isSafeComponent(component))
            return std::nullopt;
    }
    return components;
}

QString displayName(const QByteArray &name)
{
    return decodePackageName(name);
}

bool canStoreName(const QString &name)
{
    if (name.isEmpty() || name.front().unicode() == package::FolderMarker)
        return false;
    return !name.contains(u'\\') && !name.contains(u'\n');
}

} // namespace kyr
