/*
 * Chooses a square picture of one fixed size for each launcher entry. Theme and package entries
 * get icons drawn here, each drawn once and kept. Every other entry goes through chooseCustomIcon,
 * which picks a theme picture, the default folder icon or a platform icon, and platform icons are
 * cached by file type. State read for the current folder (the theme's icon folder and the mounted
 * storage cards) is loaded on first use and dropped by forgetFolderState, which the caller must
 * call for the next folder to see changes.
 */
#include "launcher/LauncherIcons.h"

#include "common/Shortcut.h"
#include "library/PictureLoader.h"
#include "library/fileops/FolderOperations.h"
#include "library/icons/BuiltinIcons.h"
#include "platform/FileIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kyr {

namespace {

const QString ImageExtension = QStringLiteral(".png");
// Once the cache holds this many images, new keys are fetched every time and not stored; nothing
// is evicted.
constexpr qsizetype MaxCachedIcons = 512;

QImage blank(int size)
{
    // A transparent ARGB image, so that only the drawn shapes are opaque.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A theme: a framed picture with a sun over hills.
QImage drawTheme(int size)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 32-unit grid: at size 64, s is 2 and the frame runs from (6,
    // 10) and is 52 by 44.
    const qreal s = size / 32.0;
    const QRectF frame(3 * s, 5 * s, 26 * s, 22 * s);
    p.setPen(QPen(QColor(40, 40, 90), 1.5 * s));
    p.setBrush(QColor(120, 170, 240));
    p.drawRoundedRect(frame, 2 * s, 2 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(22 * s, 11 * s), 3 * s, 3 * s);
    QPainterPath hills;
    hills.moveTo(4 * s, 26 * s);
    hills.lineTo(12 * s, 15 * s);
    hills.lineTo(18 * s, 21 * s);
    hills.lineTo(22 * s, 17 * s);
    hills.lineTo(28 * s, 26 * s);
    hills.closeSubpath();
    p.setBrush(QColor(60, 150, 70));
    p.drawPath(hills);
    return image;
}

// A package: a closed box with a band.
QImage drawPackage(int size)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Same 32-unit grid as the theme icon, so both icons line up at any size.
    const qreal s = size / 32.0;
    p.setPen(QPen(QColor(90, 60, 20), 1.5 * s));
    p.setBrush(QColor(220, 170, 100));
    p.drawRect(QRectF(5 * s, 10 * s, 22 * s, 17 * s));
    p.setBrush(QColor(240, 200, 130));
    p.drawPolygon(QPolygonF(
        {QPointF(5 * s, 10 * s), QPointF(9 * s, 4 * s), QPointF(23 * s, 4 * s), QPointF(27 * s, 10 * s)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 90, 200));
    p.drawRect(QRectF(14 * s, 4 * s, 4 * s, 23 * s));
    return image;
}

} // namespace

QImage launcherBuiltinIcon(int icon, int size)
{
    // Sizes outside 8 to 512 and unknown icon numbers give a null image.
    if (size < 8 || size > 512)
        return {};
    if (icon == launchericon::Theme)
        return drawTheme(size);
    if (icon == launchericon::Package)
        return drawPackage(size);
    return {};
}

LauncherIcons::LauncherIcons(QString themeFolder, QString themeRoot, int size)
    : m_themeFolder(std::move(themeFolder)), m_themeRoot(std::move(themeRoot)), m_size(size)
{}

QImage LauncherIcons::fitted(QImage image) const
{
    // Pictures are only shrunk, never enlarged, keeping their aspect ratio: 96 by 48 at size 48
    // becomes 48 by 24.
    if (image.isNull() || (image.width() <= m_size && image.height() <= m_size))
        return image;
    return image.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The platform shows a plain file by its type, so one picture serves every file of a type; shortcuts to
// the same target, desktop entries and folders are kept by their path.
QString LauncherIcons::platformKey(const QString &path)
{
    const QFileInfo info(path);
    // Anything that is not a plain file, plus desktop entries and shortcuts, is keyed by its full
    // path; other files by type, e.g. "/a/Photo.JPG" gives "f:jpg" and an executable "run.sh"
    // gives "x:sh".
    if (!info.isFile() || path.endsWith(QLatin1String(".desktop")) || isShortcutPath(path))
        return path;
    return (info.isExecutable() ? QStringLiteral("x:") : QStringLiteral("f:")) + info.suffix().toLower();
}

QImage LauncherIcons::platformIcon(const QString &path)
{
    const QString key = platformKey(path);
    auto found = m_platform.constFind(key);
    if (found != m_platform.constEnd())
        return *found;
    QImage image = fileIconImage(path, m_size);
    // When the cache is full the image is still returned, just not stored.
    if (m_platform.size() < MaxCachedIcons)
        m_platform.insert(key, image);
    return image;
}

void LauncherIcons::forgetFolderState()
{
    m_iconFolder.reset();
    m_cards.reset();
}

const ThemeIconFolder &LauncherIcons::iconFolder()
{
    // Built from the theme root on first use after each reset.
    if (!m_iconFolder)
        m_iconFolder.emplace(m_themeRoot);
    return *m_iconFolder;
}

// Cards are mounted only below the mount roots, so most folders never need the list of mounted volumes;
// when one does, the list is read once for the whole folder.
bool LauncherIcons::isStorageCardRoot(const QString &path)
{
    // A path counts only if it lies strictly below a mount root: with root "/media", "/media/card"
    // passes while "/media" and "/mediax" do not.
    const QString clean = QDir::cleanPath(path);
    const QStringList roots = storageCardMountRoots();
    const bool belowRoot = std::any_of(roots.begin(), roots.end(), [&clean](const QString &root) {
        const QString folder = QDir::cleanPath(root);
        return clean.size() > folder.size() + 1 && clean.startsWith(folder) &&
               (folder.endsWith(u'/') || clean.at(folder.size()) == u'/');
    });
    if (!belowRoot)
        return false;
    // The mounted card list is read once and reused until forgetFolderState.
    if (!m_cards)
        m_cards = storageCardFolders();
    return m_cards->contains(clean);
}

QImage LauncherIcons::defaultFolderIcon()
{
    if (m_defaultFolder.isNull()) {
        // Loaded once and kept across folders; forgetFolderState does not reset it.
        m_defaultFolder =
            fitted(loadPicture(m_themeFolder + QStringLiteral("/Images/type_folder_large") + ImageExtension,
                               QSize(m_size, m_size)));
        if (m_defaultFolder.isNull())
            m_defaultFolder = builtinIcon(builtin::Folder, m_size);
    }
    return m_defaultFolder;
}

QImage LauncherIcons::iconFor(const QString &folder, const LauncherItem &item)
{
    if (item.kind == ItemKind::Theme) {
        // Drawn on first use and reused after that.
        if (m_theme.isNull())
            m_theme = launcherBuiltinIcon(launchericon::Theme, m_size);
        return m_theme;
    }
    if (item.kind == ItemKind::Package) {
        if (m_package.isNull())
            m_package = launcherBuiltinIcon(launchericon::Package, m_size);
        return m_package;
    }
    const QString path = childPath(folder, item.fileName);
    // The chooser gets the storage card test and the theme's icon folder, both of which read
    // folder state on demand.
    const CustomIconChoice choice = chooseCustomIcon(
        path, ImageExtension, IconSize::Large, m_themeRoot,
        [this](const QString &candidate) { return isStorageCardRoot(candidate); }, &iconFolder());
    QImage image;
    switch (choice.kind) {
    case CustomIconChoice::Picture:
        image = fitted(loadPicture(choice.path, QSize(m_size, m_size)));
        break;
    case CustomIconChoice::FolderIcon:
        image = defaultFolderIcon();
        break;
    case CustomIconChoice::PlatformIcon:
        image = platformIcon(choice.path);
        break;
    case CustomIconChoice::None:
        break;
    }
    // A folder with no picture always gets the default folder icon.
    if (image.isNull() && item.kind == ItemKind::Folder)
        return defaultFolderIcon();
    // Only without a theme root does a still-missing picture fall back to the platform's icon for
    // the path, uncached; with a theme root the result may stay null.
    if (image.isNull() && m_themeRoot.isEmpty())
        image = fileIconImage(path, m_size);
    return image;
}

} // namespace kyr
