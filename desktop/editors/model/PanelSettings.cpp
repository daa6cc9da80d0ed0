/*
 * Moves a page's panel and page-font settings between the layout and the flat field structs the
 * dialogs edit, clamping values on the way in. titleWithPage fills the page number into a language
 * title.
 */
#include "desktop/editors/model/PanelSettings.h"

#include <algorithm>

namespace kyr::paneldialog {

namespace {

const PanelLayout &panelOf(const PageLayout &layout, PanelMode mode)
{
    // Any mode other than Tasks selects the calendar panel.
    return mode == PanelMode::Tasks ? layout.tasks : layout.calendar;
}

PanelLayout &panelOf(PageLayout &layout, PanelMode mode)
{
    return mode == PanelMode::Tasks ? layout.tasks : layout.calendar;
}

int clampRows(int rows)
{
    // For example, -3 gives 0 and 12 gives PanelLayout::MaxRows.
    return std::clamp(rows, 0, PanelLayout::MaxRows);
}

} // namespace

PanelFields panelFields(const PageLayout &layout, PanelMode mode)
{
    const PanelLayout &panel = panelOf(layout, mode);
    // Only rows are clamped on reading; the other values pass through as stored.
    return {panel.top, panel.left, panel.width, clampRows(panel.rows), panel.color, panel.font};
}

void applyPanelFields(PageLayout &layout, PanelMode mode, const PanelFields &fields)
{
    PanelLayout &panel = panelOf(layout, mode);
    panel.top = clampCoordinate(fields.top);
    panel.left = clampCoordinate(fields.left);
    // Width is bounded to 0 to MaxCoordinate, while top and left go through clampCoordinate.
    panel.width = std::clamp(fields.width, 0, MaxCoordinate);
    panel.rows = clampRows(fields.rows);
    panel.color = fields.color;
    panel.font = fields.font.clamped();
}

PageFontFields pageFontFields(const PageLayout &layout)
{
    return {layout.textColor, layout.font};
}

void applyPageFontFields(PageLayout &layout, const PageFontFields &fields)
{
    layout.textColor = fields.color;
    layout.font = fields.font.clamped();
}

QString titleWithPage(const QString &format, int page)
{
    // replace works in place, so the caller's format is copied first; "%d of %d" with page 3 gives
    // "3 of 3".
    QString title = format;
    return title.replace(QStringLiteral("%d"), QString::number(page));
}

} // namespace kyr::paneldialog
