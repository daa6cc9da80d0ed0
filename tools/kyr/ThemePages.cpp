/*
 * Builds the shared view of a theme root that the kyr tools draw from. ThemeLayout::of reads the
 * definition and derives the desktop picture and theme folder paths, and pages() lists the page
 * numbers that have a layout file. pageLayers reports which layers of a model's current page carry
 * a slot or a panel. configureComposer prepares a DesktopComposer to draw that theme at one screen
 * size.
 */
#include "tools/kyr/ThemePages.h"

#include "common/DisplayName.h"
#include "common/NameResolver.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/PageTargets.h"
#include "desktop/render/DesktopComposer.h"
#include "library/PictureLoader.h"
#include "library/icons/TargetIcons.h"
#include "platform/FileIcons.h"
#include "platform/PlatformPrograms.h"
#include "platform/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <set>

namespace kyr {

namespace {

// resolveCaseInsensitive returns empty when nothing matches; the path is then kept as written, so
// a missing file still yields a ThemeLayout.
QString existingOrSame(const QString &path)
{
    const QString found = resolveCaseInsensitive(path);
    return found.isEmpty() ? path : found;
}

} // namespace

std::optional<ThemeLayout> ThemeLayout::of(const QString &root)
{
    const std::optional<ThemeDefinition> definition = readThemeDefinition(root);
    // The desktop picture name must be non-empty and accepted by isThemeFileName; otherwise there
    // is no layout.
    if (!definition || !isThemeFileName(definition->desktopImage) || definition->desktopImage.isEmpty())
        return std::nullopt;
    std::optional<ThemePaths> paths = ThemePaths::fromImagePath(root + u'/' + definition->desktopImage);
    if (!paths)
        return std::nullopt;
    // cleanPath runs after case resolution, so the stored paths are both normalised and spelled as
    // found on disk.
    paths->desktopImage = QDir::cleanPath(existingOrSame(paths->desktopImage));
    paths->themeFolder = QDir::cleanPath(existingOrSame(paths->themeFolder));
    // The theme root is kept exactly as passed in, not cleaned or resolved.
    paths->themeRootFolder = root;
    return ThemeLayout{root, *definition, *paths};
}

QList<int> ThemeLayout::pages() const
{
    QList<int> pages;
    // Every page number from FirstPage to LastPage is tried; only those whose layout path is a
    // regular file are kept, in ascending order.
    for (int page = FirstPage; page <= LastPage; ++page) {
        if (QFileInfo(pageLayoutPath(paths.themeFolder, page)).isFile())
            pages.append(page);
    }
    return pages;
}

QString ThemeLayout::relative(const QString &path) const
{
    // Relative to the root: root "/t" and path "/t/a/b" give "a/b".
    return QDir(root).relativeFilePath(path);
}

QList<QSize> defaultScreens()
{
    return {QSize(240, 320), QSize(480, 640)};
}

QList<int> pageLayers(const DesktopModel &model)
{
    // The std::set keeps layers sorted and unique, and FirstLayer is always present even when
    // nothing else is.
    std::set<int> layers{FirstLayer};
    const SlotTable &table = model.slotTable();
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        if (!table.isUsed(slot))
            continue;
        // Only used slots are read. A slot that cannot be read, or whose layer is not a valid
        // layer number, adds nothing.
        if (const std::optional<SlotRecord> record = model.readSlot(slot)) {
            const int layer = layerNumberOf(record->layer);
            if (isLayerNumber(layer))
                layers.insert(layer);
        }
    }
    for (const PanelLayout *panel : {&model.layout().calendar, &model.layout().tasks}) {
        const int layer = layerNumberOf(panel->layer);
        // The calendar and tasks panels count only when they have at least one row.
        if (panel->rows > 0 && isLayerNumber(layer))
            layers.insert(layer);
    }
    return QList<int>(layers.begin(), layers.end());
}

void configureComposer(DesktopComposer &composer, const ThemeLayout &theme, QSize screen, bool platformIcons)
{
    const int width = screen.width();
    // Settings and icon sizes follow the screen width alone; the height matters only through the
    // picture limit and the background size.
    RenderSettings settings = RenderSettings::forScreenWidth(width);
    settings.largeIcon = largeIconSize(width);
    settings.smallIcon = smallIconSize(width);
    settings.themeFolder = theme.paths.themeFolder;
    settings.extension = theme.paths.extension;
    settings.systemTextColor = QGuiApplication::palette().color(QPalette::WindowText);
    composer.setSettings(settings);
    composer.setPictureLimit(screen);
    composer.setBackground(DesktopComposer::opaqueBackground(loadPicture(theme.paths.desktopImage, screen)));

    RenderHooks hooks;
    if (platformIcons) {
        // chosen lives inside the stored lambda, so useIconTheme runs before that lambda's first
        // icon lookup and not again.
        hooks.platformIcon = [chosen = false](const QString &target, int size) mutable {
            if (!std::exchange(chosen, true))
                useIconTheme();
            return fileIconImage(target, size);
        };
    }
    hooks.displayName = [](const QString &target) {
        // A programs target is named after the programs folder rather than after the target
        // itself.
        return displayName(isProgramsTarget(target) ? programsFolder() : target);
    };
    composer.setHooks(std::move(hooks));
}

} // namespace kyr
