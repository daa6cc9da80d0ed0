#include "common/Paths.h"

namespace kyr {

QString joinPath(QStringView base, std::initializer_list<QStringView> parts)
{
    QString path = base.toString();
    for (QStringView part : parts) {
        if (part.isEmpty())
            continue;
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
    return path.size() <= MaxPath - 1;
}

} // namespace kyr
