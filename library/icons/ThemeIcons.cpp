/*
 * Picks the icon for a file or folder: a picture from the theme's Icons folder, the library's
 * folder icon, or a request for the platform's icon. It also blends one image over another.
 * chooseCustomIcon tries a picture named after the item, then, for a shortcut, the pictures its
 * target earns, then a type picture from the extension or the storage card state, and finally
 * falls back to the platform icon. Picture file names are the name, "_large" or "_small", and the
 * extension. ThemeIconFolder lists the Icons folder once so that repeated lookups skip the file
 * system.
 */
#include "library/icons/ThemeIcons.h"

#include "common/Format.h"
#include "common/NameResolver.h"
#include "common/Paths.h"
#include "common/Shortcut.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kyr {

namespace {

QString sizeWord(IconSize size)
{
    return size == IconSize::Large ? QStringLiteral("large") : QStringLiteral("small");
}

// The theme picture for a name, or empty; names are matched whatever their case.
QString themePicture(const QString &themeRoot, const QString &name, IconSize size, const QString &extension,
                     const ThemeIconFolder *iconFolder)
{
    if (name.isEmpty())
        return {};
    // For name "Inbox", Large and ".png" this is "Inbox_large.png"; a path that is found must
    // still be a regular file.
    const QString fileName = name + u'_' + sizeWord(size) + extension;
    const QString found = iconFolder ? iconFolder->find(fileName)
                                     : resolveCaseInsensitive(joinPath(themeRoot, {u"Icons", fileName}));
    return QFileInfo(found).isFile() ? found : QString();
}

QString typePicture(const QString &themeRoot, const QString &type, IconSize size, const QString &extension,
                    const ThemeIconFolder *iconFolder)
{
    return themePicture(themeRoot, QStringLiteral("type_") + type, size, extension, iconFolder);
}

// Strips trailing slashes but keeps a lone "/", so "/Docs/" gives "Docs". The root gives an empty
// name, which themePicture rejects.
QString itemName(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

CustomIconChoice picture(const QString &path)
{
    return {CustomIconChoice::Picture, path};
}

// A shortcut's icon comes from what it points to.
std::optional<CustomIconChoice> shortcutIcon(const QString &path, const QString &extension, IconSize size,
                                             const QString &themeRoot, const ThemeIconFolder *iconFolder,
                                             QString &target)
{
    const std::optional<Shortcut> shortcut = readShortcutFile(path);
    if (!shortcut)
        return std::nullopt;
    // target is set before the existence check, so the caller can fall back to the target's
    // platform icon even when no picture is found.
    target = shortcut->target;
    const QFileInfo info(target);
    if (!info.exists())
        return std::nullopt;
    if (const QString item = themePicture(themeRoot, itemName(target), size, extension, iconFolder);
        !item.isEmpty())
        return picture(item);
    // A target that is a file ends here without a picture. A folder target tries type_folderlink
    // and then the library's folder icon.
    if (!info.isDir())
        return std::nullopt;
    if (const QString link =
            typePicture(themeRoot, QStringLiteral("folderlink"), size, extension, iconFolder);
        !link.isEmpty())
        return picture(link);
    return CustomIconChoice{CustomIconChoice::FolderIcon, {}};
}

} // namespace

ThemeIconFolder::ThemeIconFolder(const QString &themeRoot)
{
    if (themeRoot.isEmpty())
        return;
    m_folder = resolveCaseInsensitive(joinPath(themeRoot, {u"Icons"}));
    if (m_folder.isEmpty())
        return;
    QDirIterator entries(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        m_exact.insert(name);
        // Several names can fold to the same key. Keeping the smallest by QString order makes the
        // choice independent of the order the iterator returns them in.
        QString &first = m_folded[name.toCaseFolded()];
        if (first.isEmpty() || name < first)
            first = name;
    }
}

QString ThemeIconFolder::find(const QString &fileName) const
{
    if (m_folder.isEmpty() || fileName.isEmpty())
        return {};
    // An exact name wins over a case-folded match, so when both "A_small.png" and "a_small.png"
    // exist, each one finds itself.
    if (m_exact.contains(fileName))
        return joinPath(m_folder, {fileName});
    const QString found = m_folded.value(fileName.toCaseFolded());
    return found.isEmpty() ? QString() : joinPath(m_folder, {found});
}

CustomIconChoice chooseCustomIcon(const QString &path, const QString &extension, IconSize size,
                                  const QString &themeRoot,
                                  const std::function<bool(const QString &)> &isStorageCardRoot,
                                  const ThemeIconFolder *iconFolder)
{
    const QFileInfo info(path);
    const bool exists = info.exists();
    const bool folder = exists && info.isDir();
    const bool storageCard = folder && isStorageCardRoot && isStorageCardRoot(path);
    QString platformPath = path;
    if (exists) {
        // An existing item with no theme returns a default choice at once, without reaching the
        // platform fallback.
        if (themeRoot.isEmpty())
            return {};
        if (const QString item = themePicture(themeRoot, itemName(path), size, extension, iconFolder);
            !item.isEmpty())
            return picture(item);
        if (!folder && isShortcutPath(path)) {
            QString target;
            if (auto chosen = shortcutIcon(path, extension, size, themeRoot, iconFolder, target))
                return *chosen;
            if (!target.isEmpty())
                platformPath = target;
        }
        // The type is the last four characters, so "report.pwi" gives ".pwi" and looks for
        // type_pwi. "photo.jpeg" gives "jpeg", which has no dot, so no type picture is tried.
        // Folders have no type; a mounted storage card uses storagecard_mounted.
        const QString type = storageCard ? QStringLiteral("storagecard_mounted")
                             : folder    ? QString()
                                         : path.right(4);
        if (storageCard || type.startsWith(u'.')) {
            const QString typeName = storageCard ? type : type.mid(1);
            if (const QString found = typePicture(themeRoot, typeName, size, extension, iconFolder);
                !found.isEmpty())
                return picture(found);
        }
    }
    // Folders and missing paths get the platform icon only at the small size, and storage cards
    // never do; a missing path skips the theme entirely.
    if (((folder || !exists) && size != IconSize::Small) || storageCard)
        return {};
    return {CustomIconChoice::PlatformIcon, platformPath};
}

// Blends source over destination at opacityPercent, clamped to 0..100, and skips pixels that fall
// outside the destination. Source pixels outside the source image, or equal to the colour key,
// leave the destination colour unchanged.
bool drawTranslucent(QImage &destination, const QImage &source, int x, int y, int sourceX, int sourceY,
                     int opacityPercent, int width, int height, quint32 colourKey)
{
    // Returns false only for a null destination or an empty area.
    if (destination.isNull() || width <= 0 || height <= 0)
        return false;
    // Other formats are converted so that each scan line can be read as 32-bit QRgb values.
    if (destination.format() != QImage::Format_ARGB32_Premultiplied &&
        destination.format() != QImage::Format_RGB32 && destination.format() != QImage::Format_ARGB32)
        destination.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QImage over = source.convertToFormat(QImage::Format_RGB32);
    const int p = std::clamp(opacityPercent, 0, 100);
    // The key holds red in its lowest byte, then green, then blue.
    const QRgb key = qRgb(int(colourKey & 0xff), int((colourKey >> 8) & 0xff), int((colourKey >> 16) & 0xff));
    for (int row = 0; row < height; ++row) {
        const int dy = y + row;
        const int sy = sourceY + row;
        if (dy < 0 || dy >= destination.height())
            continue;
        auto *line = reinterpret_cast<QRgb *>(destination.scanLine(dy));
        for (int col = 0; col < width; ++col) {
            const int dx = x + col;
            const int sx = sourceX + col;
            if (dx < 0 || dx >= destination.width())
                continue;
            const QRgb first = line[dx];
            QRgb second = first;
            if (sy >= 0 && sy < over.height() && sx >= 0 && sx < over.width()) {
                // Source alpha is ignored: the source was converted to RGB32, and both it and the
                // key are forced opaque before they are compared.
                const QRgb candidate = over.pixel(sx, sy) | 0xff000000u;
                if (candidate != (key | 0xff000000u))
                    second = candidate;
            }
            // An integer blend: at 30 percent, destination 200 and source 100 give 200*70/100 +
            // 100*30/100 = 140 + 30 = 170. The destination's alpha is kept.
            const auto blend = [p](int a, int b) { return a * (100 - p) / 100 + b * p / 100; };
            line[dx] = qRgba(blend(qRed(first), qRed(second)), blend(qGreen(first), qGreen(second)),
                             blend(qBlue(first), qBlue(second)), qAlpha(first));
        }
    }
    return true;
}

} // namespace kyr
