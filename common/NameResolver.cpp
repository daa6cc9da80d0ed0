#include "common/NameResolver.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <cstring>
#include <memory>

namespace kyr {

namespace {

// The first entry of folder, in name order, equal to name ignoring case; empty for none. One pass over the
// folder's entries, without sorting them or asking the file system about each.
QString matchInFolder(const QString &folder, const QString &name)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return {};
    QString first;
    while (const dirent *entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (first.isEmpty() || candidate < first))
            first = candidate;
    }
    return first;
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
