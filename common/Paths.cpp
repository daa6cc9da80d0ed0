/*
 * Builds and inspects path strings without touching the file system: it joins parts with single
 * slashes, places files under the data root's User/Config folder, and recognises URL schemes.
 */
#include "common/Paths.h"

namespace kyr {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString joinPath(QStringView base, std::initializer_list<QStringView> parts)
{
    QString path = base.toString();
    for (QStringView part : parts) {
        if (part.isEmpty())
            continue;
        // Slashes on both sides of each joint are stripped before one is inserted:
        // joinPath("/a//", {"/b"}) gives "/a/b".
        while (path.endsWith(u'/'))
            path.chop(1);
        while (part.startsWith(u'/'))
            part = part.mid(1);
        path += u'/';
        path += part;
    }
    return path;
}

QString withTrailingSlash(QStringView folder)
{
    QString path = folder.toString();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path + u'/';
}

QString toNativeSeparators(QStringView path)
{
    QString native = path.toString();
    native.replace(u'\\', u'/');
    return native;
}

QString configFolder(QStringView dataRoot)
{
    return withTrailingSlash(joinPath(dataRoot, {ProfileFolderName, u"Config"}));
}

QString configFile(QStringView dataRoot, QStringView name)
{
    return configFolder(dataRoot) + name.toString();
}

QString widthFileName(QStringView stem, int screenWidth)
{
    return stem.toString() + QString::number(screenWidth) + QStringLiteral(".dat");
}

bool fitsPathBuffer(QStringView path)
{
    // With MaxPath 260, a path of 259 units fits and one of 260 does not.
    return path.size() <= MaxPath - 1;
}

QString urlScheme(QStringView target)
{
    // Fewer than three characters cannot hold a two-letter scheme plus the colon.
    if (target.size() < 3 || !isAsciiLetter(target.at(0)))
        return {};
    for (qsizetype i = 1; i < target.size(); ++i) {
        const QChar c = target.at(i);
        if (c == u':')
            return i >= 2 ? target.left(i).toString().toLower() : QString();
        if (!(isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-'))
            return {};
    }
    // A string with no colon is not a URL.
    return {};
}

} // namespace kyr
