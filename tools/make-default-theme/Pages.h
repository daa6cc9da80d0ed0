#pragma once

#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Builds one page of the default theme on the grid of a 240-pixel-wide screen, scaled to the real one, and
// writes its slot files and layout file through the desktop's own writers.
class PageBuilder
{
public:
    PageBuilder(const QString &themeFolder, int page, int scale);

    const QString &folder() const { return m_folder; }
    kyr::PageLayout &layout() { return m_layout; }
    int scale() const { return m_scale; }

    // Slots in the order they are added, which is also the drawing order. Positions are on the 240 grid.
    // Text (kind 7): a caption in a font of `pixels` height (0: the page font) and weight, its own colour or
    // the page's (invalid colour), measured so that the stored rectangle already fits it.
    void text(QPoint at, const QString &caption, int layerValue, int pixels = 0, int weight = 0,
              QColor colour = QColor(), int alignment = kyr::SlotRecord::AlignLeft);
    // Large (kind 1) and small (kind 2) icons with a caption.
    void largeIcon(QPoint at, const QString &target, const QString &caption, int layerValue);
    void smallIcon(QPoint at, const QString &target, const QString &caption, int layerValue);
    // A custom image (kind 3) or an overlay image (kind 9) whose picture has the given size in real pixels.
    void image(QPoint at, const QString &target, QSize pictureSize, int layerValue);
    void overlay(QPoint at, int number, QSize pictureSize, int layerValue);

    void setMenuButton(const QRect &onGrid, bool opensAbove, bool alignedRight);
    void setPanel(kyr::PanelLayout &panel, QPoint at, int width, int rows, int layerValue);

    // Writes the layout file; false when any file could not be written.
    [[nodiscard]] bool save();
    // Writes a picture into the page folder.
    [[nodiscard]] bool savePicture(const QString &name, const QImage &image) const;

private:
    void add(const kyr::SlotEdges &edges, int kind, kyr::SlotRecord record);
    kyr::SlotEdges edgesAt(QPoint at, QSize size) const;

    QString m_themeFolder;
    QString m_folder;
    int m_page;
    int m_scale;
    int m_large;
    int m_small;
    int m_next = 1;
    bool m_ok = true;
    kyr::PageLayout m_layout;
};

// The text settings the whole theme uses.
inline constexpr int PageFontPixels = 11; // on the 240 grid
inline const char16_t ThemeFontFace[] = u"DejaVu Sans";
