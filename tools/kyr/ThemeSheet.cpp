/*
 * Draws a theme's contact sheet with one DesktopModel in two passes. The first pass switches to
 * each page to learn its layers and lays them out as Cells in a grid. The second sizes the sheet,
 * configures a composer, and switches to each cell's page and layer to compose a frame under its
 * label.
 */
#include "tools/kyr/ThemeSheet.h"

#include "desktop/model/DesktopModel.h"
#include "desktop/render/DesktopComposer.h"
#include "tools/kyr/ThemePages.h"

#include <QPainter>

#include <algorithm>

namespace kyr {

namespace {

constexpr int MaxColumns = 4;
constexpr int Gap = 8;
constexpr int LabelHeight = 20;
constexpr int LabelFontPixels = 13;
const QColor SheetColour(48, 48, 48);
const QColor LabelColour(240, 240, 240);

struct Cell
{
    int page = 0;
    int layer = 0;
    int row = 0;
    int column = 0;
};

// For a 240x320 screen, the cell in row 1, column 2 starts at x = 8 + 2·248 = 504 and y = 8 +
// 1·(20 + 320 + 8) = 356.
QPoint cellOrigin(const Cell &cell, QSize screen)
{
    return QPoint(Gap + cell.column * (screen.width() + Gap),
                  Gap + cell.row * (LabelHeight + screen.height() + Gap));
}

} // namespace

QImage drawThemeSheet(const ThemeLayout &theme, QSize screen)
{
    DesktopModel model;
    model.start(theme.paths.themeFolder);
    QList<Cell> cells;
    int row = 0;
    int columns = 1;
    for (const int page : theme.pages()) {
        // Switching to layer 0 is done only so pageLayers can read this page's slots and panels.
        model.switchPage(page, 0, SwitchMode::Normal);
        const QList<int> layers = pageLayers(model);
        for (qsizetype i = 0; i < layers.size(); ++i)
            cells.append({page, layers.at(i), row + int(i / MaxColumns), int(i % MaxColumns)});
        // This adds the rows the page needs, rounded up: six layers give (6 + 3) / 4 = 2 rows, so
        // the next page starts on a fresh row.
        row += int((layers.size() + MaxColumns - 1) / MaxColumns);
        // The sheet is as wide as the widest row over all pages, never more than MaxColumns.
        columns = std::max(columns, int(std::min<qsizetype>(layers.size(), MaxColumns)));
    }
    // With no pages there is nothing to draw, and callers get a null image.
    if (cells.isEmpty())
        return {};
    // Height in rows: two rows at 240x320 give 8 + 2·348 = 704 pixels.
    QImage sheet(Gap + columns * (screen.width() + Gap), Gap + row * (LabelHeight + screen.height() + Gap),
                 QImage::Format_RGB32);
    sheet.fill(SheetColour);

    DesktopComposer composer;
    configureComposer(composer, theme, screen, true);
    QImage frame(screen, QImage::Format_RGB32);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(LabelFontPixels);
    painter.setFont(font);
    painter.setPen(LabelColour);
    for (const Cell &cell : cells) {
        model.switchPage(cell.page, cell.layer, SwitchMode::Back);
        // The same frame is reused for every cell; each compose covers its whole rect.
        composer.compose(frame, frame.rect(), model);
        const QPoint origin = cellOrigin(cell, screen);
        painter.drawText(QRect(origin, QSize(screen.width(), LabelHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Page %1, layer %2").arg(cell.page).arg(cell.layer));
        painter.drawImage(origin + QPoint(0, LabelHeight), frame);
    }
    return sheet;
}

} // namespace kyr
