/*
 * Builds the palette popup and paints a colour onto the button that opens it. Each menu action
 * carries its palette index as data, with -1 for the default entry, and the chosen index is turned
 * back into a triple. The swatch painter shows either text or a bar of the colour.
 */
#include "desktop/editors/ColorPicker.h"

#include "desktop/editors/model/SlotEditorRules.h"

#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace kyr {

namespace {

constexpr int SwatchWidth = 100;
constexpr int SwatchHeight = 20;
constexpr int DefaultEntry = -1;

} // namespace

std::optional<ColorTriple> pickPaletteColor(QWidget *anchor)
{
    QMenu menu(anchor);
    menu.addAction(QStringLiteral("| Default |"))->setData(DefaultEntry);
    for (int i = 0; i < sloteditor::PaletteSize; ++i) {
        const ColorTriple &c = sloteditor::palette()[size_t(i)];
        QPixmap pixmap(SwatchWidth, SwatchHeight);
        pixmap.fill(QColor(c.red, c.green, c.blue));
        menu.addAction(QIcon(pixmap), QString())->setData(i);
    }
    // The popup opens under the anchor's bottom-left corner and blocks until the user picks; a
    // null action means the user tapped outside it.
    const QAction *chosen = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (!chosen)
        return std::nullopt;
    const int index = chosen->data().toInt();
    // For example, data 5 returns palette()[5], while the default entry's -1 returns three -1
    // parts instead of indexing the palette.
    if (index == DefaultEntry)
        return ColorTriple{-1, -1, -1};
    return sloteditor::palette()[size_t(index)];
}

void showColorOnSwatch(QPushButton &swatch, const ColorTriple &color)
{
    if (color.isDefault()) {
        swatch.setIcon({});
        swatch.setText(QStringLiteral("| Default |"));
        return;
    }
    // The bar is four text lines wide and one line high, so it grows with the button's font.
    QPixmap pixmap(swatch.fontMetrics().height() * 4, swatch.fontMetrics().height());
    // The fields accept values from -1 to 99999, so each part is bounded to 0..255 before
    // painting; for example, 300 paints as 255.
    pixmap.fill(QColor(qBound(0, color.red, 255), qBound(0, color.green, 255), qBound(0, color.blue, 255)));
    swatch.setText({});
    swatch.setIcon(pixmap);
    swatch.setIconSize(pixmap.size());
}

} // namespace kyr
