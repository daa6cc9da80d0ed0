#include "common/DisplayName.h"

#include "common/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

namespace kyr {

namespace {

constexpr QStringView DesktopEntryExtension = u".desktop";

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The last part of a path, trailing separators ignored.
QStringView lastPart(QStringView path)
{
    qsizetype end = path.size();
    while (end > 0 && isSeparator(path.at(end - 1)))
        --end;
    qsizetype start = end;
    while (start > 0 && !isSeparator(path.at(start - 1)))
        --start;
    return path.sliced(start, end - start);
}

} // namespace

QString withoutExtension(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot > 0 ? fileName.first(dot) : fileName).toString();
}

QString displayName(const QString &path)
{
    const QString name = lastPart(path).toString();
    if (name.isEmpty() || !QDir::isAbsolutePath(path))
        return withoutExtension(name);
    // A name without an ending reads the same for a file, a folder or a missing target: nothing to ask the
    // file system (the desktop asks this for every slot it draws).
    if (name.lastIndexOf(u'.') <= 0)
        return name;
    const QFileInfo info(path);
    // The name's ending first: reading every target as an entry would cost a file for each.
    if (name.endsWith(DesktopEntryExtension) && info.isFile()) {
        const std::optional<DesktopEntry> entry = readDesktopEntry(path);
        if (entry && !entry->name.trimmed().isEmpty())
            return entry->name.trimmed();
    }
    if (info.isDir())
        return name;
    return withoutExtension(name);
}

} // namespace kyr
