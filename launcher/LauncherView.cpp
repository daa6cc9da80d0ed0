#include "launcher/LauncherView.h"

#include "launcher/LauncherLook.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyledItemDelegate>

namespace kyr {

namespace {

constexpr int LabelLines = 2;
constexpr int LabelGap = 2;
constexpr int TapSlopPixels = 12;

// Draws an entry: its icon centred at the top of its cell, its label below it in up to two lines, in the
// look's colours; a selected entry is drawn like any other, so the picture behind shows through.
class ItemDelegate : public QStyledItemDelegate
{
public:
    ItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

    void setLook(const LauncherLook *look, QSize grid, int iconSize)
    {
        m_look = look;
        m_layouts.clear();
        m_grid = grid;
        m_iconSize = iconSize;
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_grid; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        const QRect iconBox(cell.x() + (cell.width() - m_iconSize) / 2, cell.y() + LabelGap, m_iconSize,
                            m_iconSize);
        if (!icon.isNull()) {
            const QSize shown =
                icon.size().scaled(iconBox.size(), Qt::KeepAspectRatio).boundedTo(icon.size());
            const QRect target(iconBox.x() + (iconBox.width() - shown.width()) / 2,
                               iconBox.y() + (iconBox.height() - shown.height()) / 2, shown.width(),
                               shown.height());
            painter->drawPixmap(target, icon);
        }
        if (option.state & QStyle::State_Sunken)
            painter->fillRect(iconBox, QColor(0, 0, 0, 48));
        paintLabel(painter, cell, iconBox.bottom() + LabelGap, index.data(Qt::DisplayRole).toString());
    }

private:
    // Where a label goes in its cell and how it breaks into lines; the same for every cell, as all cells
    // have the grid's size, so it is worked out once per label and look.
    struct LabelLayout
    {
        QString text;
        QRect used; // relative to the label's box
    };

    const LabelLayout &layoutOf(const QString &label, QSize box) const
    {
        if (box != m_layoutBox || m_layouts.size() >= MaxCachedLabels) {
            m_layouts.clear();
            m_layoutBox = box;
        }
        auto found = m_layouts.constFind(label);
        if (found != m_layouts.constEnd())
            return *found;
        const QFontMetrics metrics(m_look->font);
        const QRect area(QPoint(0, 0), box);
        LabelLayout layout;
        layout.text = wrapped(metrics, label, box.width());
        layout.used =
            metrics.boundingRect(area, Qt::AlignHCenter | Qt::AlignTop, layout.text).intersected(area);
        return *m_layouts.insert(label, layout);
    }

    void paintLabel(QPainter *painter, const QRect &cell, int top, const QString &label) const
    {
        if (!m_look)
            return;
        painter->setFont(m_look->font);
        const QRect box(cell.x() + LabelGap, top, cell.width() - 2 * LabelGap, cell.bottom() - top);
        const LabelLayout &layout = layoutOf(label, box.size());
        if (!m_look->appearance.clearLabels())
            painter->fillRect(layout.used.translated(box.topLeft()).adjusted(-1, 0, 1, 0),
                              m_look->backgroundColour);
        painter->setPen(m_look->textColour);
        painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop, layout.text);
    }

    // The label in at most two lines; the second is shortened with "..." when the rest does not fit.
    static QString wrapped(const QFontMetrics &metrics, const QString &label, int width)
    {
        if (metrics.horizontalAdvance(label) <= width)
            return label;
        qsizetype cut = label.size();
        while (cut > 1 && metrics.horizontalAdvance(label.left(cut)) > width)
            --cut;
        const qsizetype blank = label.lastIndexOf(u' ', cut);
        if (blank > 0)
            cut = blank;
        const QString first = label.left(cut);
        const QString rest = label.mid(cut).trimmed();
        return first + u'\n' + metrics.elidedText(rest, Qt::ElideRight, width);
    }

    static constexpr qsizetype MaxCachedLabels = 4096;
    mutable QHash<QString, LabelLayout> m_layouts;
    mutable QSize m_layoutBox;
    const LauncherLook *m_look = nullptr;
    QSize m_grid;
    int m_iconSize = 32;
};

} // namespace

LauncherView::LauncherView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("launcherList"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setItemDelegate(new ItemDelegate(this));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);

    // Flinging the list with a finger or the mouse, stopping at its ends without overshooting.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    properties.setScrollMetric(QScrollerProperties::FrameRate,
                               QVariant::fromValue(QScrollerProperties::Fps60));
    scroller->setScrollerProperties(properties);
    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Dragging || state == QScroller::Scrolling) {
            m_moved = true;
            m_hold.stop();
        }
    });

    m_hold.setSingleShot(true);
    m_hold.setInterval(HoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] { fireHold(); });
}

void LauncherView::applyLook(const LauncherLook &look, int iconSize, int windowTop, QSize windowSize)
{
    m_look = &look;
    m_windowTop = windowTop;
    m_windowSize = windowSize;
    const QFontMetrics metrics(look.font);
    const LauncherAppearance &a = look.appearance;
    const int width = iconSize + qBound(0, a.horizontalSpacing, 400);
    const int height = qMax(iconSize + qBound(0, a.verticalSpacing, 400),
                            iconSize + 2 * LabelGap + LabelLines * metrics.height());
    const QSize grid(width, height);
    setGridSize(grid);
    setIconSize(QSize(iconSize, iconSize));
    setFont(look.font);
    static_cast<ItemDelegate *>(itemDelegate())->setLook(&look, grid, iconSize);
    m_stretched = QImage();
    // The backdrop covers every pixel of the view: the window need not fill its background under it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->update();
}

// The desktop picture and the plain colour are drawn straight from the look; only a picture of the
// launcher's own, stretched over the window, is worked out beforehand, once for each size of the view.
void LauncherView::paintBackdrop(QPainter &painter, const QRect &area)
{
    if (!m_look)
        return;
    const QImage &picture = m_look->background;
    if (m_look->backdrop == LauncherLook::Backdrop::OwnPicture && !picture.isNull()) {
        if (m_stretched.size() != viewport()->size())
            m_stretched = m_look->backdropImage(m_windowSize.isEmpty() ? size() : m_windowSize,
                                                viewport()->size(), m_windowTop);
        painter.drawImage(area.topLeft(), m_stretched, area);
        return;
    }
    const bool desktop = m_look->backdrop == LauncherLook::Backdrop::DesktopPicture && !picture.isNull();
    // The picture is laid from the window's corner: the view shows it from the top bar's height down.
    const QRect source = area.translated(0, m_windowTop);
    const QRect covered = desktop ? source.intersected(picture.rect()) : QRect();
    if (covered != source || picture.hasAlphaChannel())
        painter.fillRect(area, m_look->backgroundColour);
    if (!covered.isEmpty())
        painter.drawImage(covered.topLeft() - QPoint(0, m_windowTop), picture, covered);
}

void LauncherView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        paintBackdrop(painter, event->rect());
    }
    QListView::paintEvent(event);
}

void LauncherView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The background does not move with the icons: the whole view is drawn again.
    viewport()->update();
}

void LauncherView::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    m_pressed = true;
    m_holdFired = false;
    m_moved = false;
    if (event->button() == Qt::LeftButton)
        m_hold.start();
    QListView::mousePressEvent(event);
}

void LauncherView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->position().toPoint() - m_pressPosition).manhattanLength() > TapSlopPixels) {
        m_moved = true;
        m_hold.stop();
    }
    QListView::mouseMoveEvent(event);
}

void LauncherView::mouseReleaseEvent(QMouseEvent *event)
{
    m_hold.stop();
    const bool tap = m_pressed && !m_holdFired && !m_moved && event->button() == Qt::LeftButton;
    m_pressed = false;
    QListView::mouseReleaseEvent(event);
    if (!tap)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit tapped(index);
}

void LauncherView::fireHold()
{
    if (!m_pressed || m_moved)
        return;
    m_holdFired = true;
    const QModelIndex index = indexAt(m_pressPosition);
    if (index.isValid())
        setCurrentIndex(index);
    emit held(index, viewport()->mapToGlobal(m_pressPosition));
}

void LauncherView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse && m_holdFired)
        return;
    const QPoint position = viewport()->mapFromGlobal(event->globalPos());
    const QModelIndex index = indexAt(position);
    if (index.isValid())
        setCurrentIndex(index);
    emit held(index, event->globalPos());
}

} // namespace kyr
