/*
 * Builds one theme page and its files. The constructor makes the page folder and removes the .xlk
 * slot files already there. Each adding call gives the next slot number its scaled edges and kind
 * in the layout's slot table and writes that slot's file at once. save() then writes the layout
 * file, so it belongs after every slot and setting. Write failures are collected in m_ok rather
 * than stopping the build.
 */
#include "Pages.h"

#include "desktop/model/SlotTable.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>

using namespace kyr;

namespace {

// Icon sizes in grid units; the constructor multiplies them by scale into m_large and m_small.
constexpr int LargeIconOnGrid = 32;
constexpr int SmallIconOnGrid = 16;

ColorTriple triple(const QColor &colour)
{
    // An invalid colour yields a default-constructed triple, which a text slot stores in place of
    // its own colour.
    if (!colour.isValid())
        return ColorTriple{};
    return ColorTriple{colour.red(), colour.green(), colour.blue()};
}

} // namespace

PageBuilder::PageBuilder(const QString &themeFolder, int page, int scale)
    : m_themeFolder(themeFolder), m_folder(pageFolderPath(themeFolder, page)), m_page(page), m_scale(scale),
      m_large(LargeIconOnGrid * scale), m_small(SmallIconOnGrid * scale)
{
    // The folder is created first so the listing below finds it.
    QDir().mkpath(m_folder);
    // Remove what an earlier run left, so that the page holds exactly what is added now.
    for (const QString &name : QDir(m_folder).entryList({QStringLiteral("*.xlk")}, QDir::Files))
        QFile::remove(m_folder + u'/' + name);
    m_layout.textColor = ColorTriple{255, 255, 255};
    // Page text defaults to white at PageFontPixels times scale.
    m_layout.font = FontTriple{PageFontPixels * scale, 0, 0};
}

SlotEdges PageBuilder::edgesAt(QPoint at, QSize size) const
{
    // Only the position is scaled, because sizes already arrive in real pixels. At (20, 62) with
    // scale 2 this gives left 40 and top 124, and the fields go in top, left, right, bottom order.
    const int left = at.x() * m_scale;
    const int top = at.y() * m_scale;
    return SlotEdges{top, left, left + size.width(), top + size.height()};
}

void PageBuilder::add(const SlotEdges &edges, int kind, SlotRecord record)
{
    // Past LastSlot the slot is dropped, m_next stays put and m_ok turns false, so save() reports
    // the failure.
    if (m_next > SlotTable::LastSlot) {
        m_ok = false;
        return;
    }
    record.attribute = computeTargetAttribute(record.target, false);
    m_layout.slotTable.set(m_next, edges, kind);
    // The file is written before m_ok is tested, so one failure does not stop later slots from
    // being written.
    m_ok = writeSlotFile(slotFilePath(m_folder, m_next), record) && m_ok;
    ++m_next;
}

void PageBuilder::text(QPoint at, const QString &caption, int layerValue, int pixels, int weight,
                       QColor colour, int alignment)
{
    SlotRecord record;
    record.caption = caption;
    record.layer = layerValue;
    record.color = triple(colour);
    record.font = FontTriple{pixels * m_scale, 0, weight};
    record.alignment = alignment;
    QFont font{QString::fromUtf16(ThemeFontFace)};
    // The measuring font uses the page font size when pixels is 0, although the record keeps 0 *
    // scale. Weight 0 measures as Normal. Two extra pixels of height give the stored rectangle a
    // margin.
    font.setPixelSize((pixels != 0 ? pixels : PageFontPixels) * m_scale);
    font.setWeight(weight != 0 ? QFont::Weight(weight) : QFont::Normal);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(caption), metrics.height() + 2);
    add(edgesAt(at, size), SlotKindText, record);
}

void PageBuilder::largeIcon(QPoint at, const QString &target, const QString &caption, int layerValue)
{
    SlotRecord record;
    record.caption = caption;
    record.target = target;
    record.layer = layerValue;
    add(edgesAt(at, QSize(m_large, m_large)), SlotKindLargeIcon, record);
}

void PageBuilder::smallIcon(QPoint at, const QString &target, const QString &caption, int layerValue)
{
    SlotRecord record;
    record.caption = caption;
    record.target = target;
    record.layer = layerValue;
    add(edgesAt(at, QSize(m_small, m_small)), SlotKindSmallIcon, record);
}

void PageBuilder::image(QPoint at, const QString &target, QSize pictureSize, int layerValue)
{
    SlotRecord record;
    record.target = target;
    record.layer = layerValue;
    add(edgesAt(at, pictureSize), SlotKindCustomImage, record);
}

void PageBuilder::overlay(QPoint at, int number, QSize pictureSize, int layerValue)
{
    SlotRecord record;
    record.target = QStringLiteral("overlay image %1").arg(number);
    record.layer = layerValue;
    add(edgesAt(at, pictureSize), SlotKindOverlay, record);
}

void PageBuilder::setMenuButton(const QRect &onGrid, bool opensAbove, bool alignedRight)
{
    // The whole grid rectangle is scaled; for example (172, 262, 60, 20) at scale 2 becomes (344,
    // 524, 120, 40).
    const QRect r(onGrid.topLeft() * m_scale, onGrid.size() * m_scale);
    m_layout.menuButton = SlotEdges{r.top(), r.left(), r.left() + r.width(), r.top() + r.height()};
    m_layout.menuOpensAbove = opensAbove ? 1 : 0;
    m_layout.menuAlignedRight = alignedRight ? 1 : 0;
}

void PageBuilder::setPanel(PanelLayout &panel, QPoint at, int width, int rows, int layerValue)
{
    panel.top = at.y() * m_scale;
    panel.left = at.x() * m_scale;
    panel.width = width * m_scale;
    // rows is a count, so it is not scaled.
    panel.rows = rows;
    panel.color = ColorTriple{255, 255, 255};
    panel.layer = layerValue;
}

bool PageBuilder::save()
{
    // The layout is written first, so it is saved even when a slot write had already failed.
    return writePageLayout(pageLayoutPath(m_themeFolder, m_page), m_layout) && m_ok;
}

bool PageBuilder::savePicture(const QString &name, const QImage &image) const
{
    return image.save(m_folder + u'/' + name, "PNG");
}
