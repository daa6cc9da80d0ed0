#include "common/NameResolver.h"

#include <QDir>
#include <QFileInfo>

namespace kyr {

namespace {

QString matchInFolder(const QString &folder, const QString &name)
{
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString resolveCaseInsensitive(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return path;

    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString separator =
            current.isEmpty() || current.endsWith(u'/') ? QString() : QStringLiteral("/");
        const QString candidate = current + separator + part;
        if (part == u"." || part == u".." || QFileInfo::exists(candidate)) {
            current = candidate;
            continue;
        }
        const QString match = matchInFolder(current.isEmpty() ? QStringLiteral(".") : current, part);
        if (match.isEmpty())
            return {};
        current += separator + match;
    }
    if (path.endsWith(u'/') && !current.endsWith(u'/'))
        current += u'/';
    return current;
}

} // namespace kyr
