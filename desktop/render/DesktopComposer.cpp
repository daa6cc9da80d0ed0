/*
 * Composes a desktop page into a frame. compose begins a pass, which polls the change watcher and
 * starts picture loading. It then walks the slots in number order, turning each visible slot into
 * a cached SlotPlan of blits (its caption sprite and its picture) and putting panel steps where
 * their layer places them. Next it either copies a kept image of the steps before the first panel
 * or paints the background and draws those steps, and finally it draws the rest. Records, plans,
 * captions, fonts and icons are cached by page folder and checked again through watcher
 * generations, the change count, the settings version, and each slot's edges and kind. slotArea,
 * captionsStored and preparePictures each run a pass of their own outside compose.
 */
#include "desktop/render/DesktopComposer.h"

#include "common/DisplayName.h"
#include "common/Utf16Text.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageTargets.h"
#include "desktop/render/PictureStore.h"
#include "desktop/targets/SlotIcon.h"
#include "library/icons/BuiltinIcons.h"
#include "library/widgets/Colors.h"
#include "platform/Screen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

#include <dlfcn.h>

namespace kyr {

// With QtInfoMsg as the default level, this category's debug messages are off unless enabled.
Q_LOGGING_CATEGORY(lcRender, "kyr.desktop.render", QtInfoMsg)

namespace {

// Slots are picked for a paint rectangle widened by this much on the left and right, so that captions that
// overhang their slot are drawn again with it.
constexpr int PaintMargin = 10;
// Room around a caption's measured box for glyphs that reach beyond it.
constexpr int CaptionMargin = 2;
// Caches of drawn captions and platform icons are emptied when they grow beyond this many entries.
constexpr int MaxCaptions = 1024;
constexpr int MaxPlatformIcons = 512;

// Sizes at the reference width, scaled to the real screen width by scaledForScreen.
constexpr int ReferenceLargeIcon = 32;
constexpr int ReferenceSmallIcon = 16;
constexpr int ReferenceFontPixels = 12;

// With TextShowMnemonic, a single '&' is not shown and underlines the next character; "&&" shows
// one '&'.
constexpr int TextFlagsOneLine = Qt::TextSingleLine | Qt::TextShowMnemonic;
constexpr int TextFlagsWrapped = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

// Captions beginning with this name information items, whose text changes while the slot does not.
constexpr QChar LiveCaptionMark = u'#';

int scaled(int reference, int screenWidth)
{
    return scaledForScreen(reference, screenWidth);
}

// Slots of any other kind are left out of every walk over the slot table here.
bool isDrawnKind(int kind)
{
    return kind == SlotKindLargeIcon || kind == SlotKindSmallIcon || kind == SlotKindCustomImage ||
           kind == SlotKindText || kind == SlotKindOverlay;
}

QRect edgesRect(const SlotEdges &edges)
{
    // Inclusive corners. Unlike slotRect, an empty slot is not widened to one pixel.
    return QRect(QPoint(edges.left, edges.top), QPoint(edges.right - 1, edges.bottom - 1));
}

QFont::Weight qtWeight(int weight)
{
    // Zero or negative weights mean normal. Others are clamped to Qt's 1 to 1000 weight scale, on
    // which 700 is bold.
    if (weight <= 0)
        return QFont::Normal;
    return QFont::Weight(std::clamp(weight, 1, 1000));
}

// A display name is used as a file name in the theme: anything that could reach outside the folder is not
// a name of a picture there.
bool isPlainFileName(const QString &name)
{
    // Only the name itself is checked here; the picture extension is added by the caller.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// Whether a row of premultiplied pixels holds any that is not fully transparent (all such pixels are 0).
bool rowHasInk(const QRgb *line, int width)
{
    for (int x = 0; x < width; ++x) {
        // In premultiplied pixels, every fully transparent pixel is the value 0, whatever its
        // colour.
        if (line[x] != 0)
            return true;
    }
    return false;
}

// The smallest rectangle holding every pixel of a premultiplied image that is not fully transparent; empty
// for none. Rows are only searched as far as they can still widen the rectangle.
QRect inkBounds(const QImage &image)
{
    const int width = image.width();
    const auto row = [&image](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
    int top = 0;
    while (top < image.height() && !rowHasInk(row(top), width))
        ++top;
    // An image with no ink at all gives an empty rectangle.
    if (top == image.height())
        return {};
    int bottom = image.height() - 1;
    // This loop needs no bound: row top is known to have ink.
    while (!rowHasInk(row(bottom), width))
        --bottom;
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb *line = row(y);
        // Each row is searched only left of the best left found so far, and right of the best
        // right. Once one row has ink at x 0 and x width-1, later rows cost nothing.
        for (int x = 0; x < left; ++x) {
            if (line[x] != 0) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (line[x] != 0) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The part rect of image, sharing its pixels: the part keeps the image alive.
QImage windowOf(const QImage &image, const QRect &rect)
{
    if (rect == image.rect())
        return image;
    // The heap copy shares the pixels and is owned by the window's cleanup function, so the pixels
    // stay alive as long as the window does.
    auto *whole = new QImage(image);
    // The offset assumes 4 bytes a pixel; add only calls this for premultiplied ARGB32 images.
    const uchar *first = whole->constScanLine(rect.top()) + qsizetype(rect.left()) * 4;
    return QImage(
        first, rect.width(), rect.height(), whole->bytesPerLine(), whole->format(),
        [](void *kept) { delete static_cast<QImage *>(kept); }, whole);
}

// Copies rect of source into the same place of target; both 32 bits a pixel and holding rect.
void copyRows(const QImage &source, QImage &target, const QRect &rect)
{
    const size_t bytes = size_t(rect.width()) * 4;
    const qsizetype offset = qsizetype(rect.left()) * 4;
    // When the rectangle spans whole rows of identically laid out images, one memcpy covers all
    // the rows.
    const bool whole = rect.left() == 0 && rect.width() == target.width() &&
                       source.bytesPerLine() == target.bytesPerLine() &&
                       qsizetype(bytes) == target.bytesPerLine();
    if (whole) {
        std::memcpy(target.scanLine(rect.top()), source.constScanLine(rect.top()),
                    bytes * size_t(rect.height()));
        return;
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(target.scanLine(y) + offset, source.constScanLine(y) + offset, bytes);
}

} // namespace

RenderSettings RenderSettings::forScreenWidth(int screenWidth)
{
    RenderSettings settings;
    settings.largeIcon = scaled(ReferenceLargeIcon, screenWidth);
    settings.smallIcon = scaled(ReferenceSmallIcon, screenWidth);
    settings.defaultFontPixels = scaled(ReferenceFontPixels, screenWidth);
    return settings;
}

// The state of one recomposition.
struct DesktopComposer::Pass
{
    QRect paintRect;
    DesktopModel &model;
    const DrawState &state;
    RecordPage *page = nullptr;
    // Index 0 is the calendar and 1 the tasks. Each panel enters a pass's steps at most once.
    bool panelDrawn[2] = {false, false};
    // Set only while an overlay is being moved.
    const SlotRecord *hiddenRecord = nullptr;
    // What is drawn over the background, in order; worked out before anything is drawn.
    std::vector<Step> steps;
};

DesktopComposer::DesktopComposer(RenderHooks hooks) : m_hooks(std::move(hooks)) {}

DesktopComposer::~DesktopComposer() = default;

void DesktopComposer::setHooks(RenderHooks hooks)
{
    m_hooks = std::move(hooks);
    // New hooks keep the caches, but raising the version makes every plan outdated.
    ++m_settingsVersion;
}

void DesktopComposer::setSettings(const RenderSettings &settings)
{
    // Equal settings keep every cache. Otherwise fonts and captions are dropped, and plans become
    // outdated through the version.
    if (settings == m_settings)
        return;
    m_settings = settings;
    m_fonts.clear();
    m_captions.clear();
    ++m_settingsVersion;
}

QImage DesktopComposer::opaqueBackground(const QImage &background)
{
    if (background.isNull() || background.format() == QImage::Format_RGB32)
        return background;
    // Transparent parts become white, as in paintBackground where the background does not reach.
    QImage opaque(background.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, background);
    return opaque;
}

void DesktopComposer::setBackground(const QImage &background)
{
    // Kept opaque, so that each recomposition copies it instead of blending it.
    m_background = opaqueBackground(background);
}

quint64 DesktopComposer::fontKey(const FontTriple &font)
{
    // Height, width and weight are XOR-ed in at bit 40, bit 20 and bit 0. For example, height 12,
    // width 0 and weight 700 give (12 << 40) ^ 700.
    return (quint64(quint32(font.height)) << 40) ^ (quint64(quint32(font.width)) << 20) ^
           quint64(quint32(font.weight));
}

void DesktopComposer::clearCaches()
{
    m_watch.clear();
    m_pictures.clear();
    m_records.clear();
    m_platformIcons.clear();
    m_builtinIcons.clear();
    m_fonts.clear();
    m_captions.clear();
    // Dropping the layer also drops the kept frame copy.
    m_layer = {};
}

// A pass takes in the reports of changes first, so that everything it reads is checked against them.
void DesktopComposer::beginPass()
{
    // Per-pass caches (record pages, records, platform icons) compare their stored pass with this
    // counter, so each is checked at most once a pass.
    ++m_pass;
    m_watch.poll();
    m_pictures.beginPass();
}

void DesktopComposer::compose(QImage &frame, const QRect &paintRect, DesktopModel &model,
                              const DrawState &state)
{
    const QRect rect = paintRect.intersected(frame.rect());
    // A paint rectangle outside the frame returns before a pass begins, so nothing is polled.
    if (rect.isEmpty())
        return;
    beginPass();
    keepNamesForPass();
    // The guard forgets the per-pass display names on every way out of compose.
    const auto forget = qScopeGuard([this] { forgetPassNames(); });

    Pass pass{rect, model, state, nullptr, {false, false}, nullptr, {}};
    drawSlots(pass);
    const int layer = model.layer();
    const PageLayout &page = model.layout();
    // Panels not already placed by a slot get a last chance after all slots; panelCanDraw skips
    // any panel already drawn.
    drawPanelIf(pass, Panel::Calendar, isPanelVisible(page.calendar.layer, layer));
    drawPanelIf(pass, Panel::Tasks, isPanelVisible(page.tasks.layer, layer));

    // Panels draw themselves and can change without a plan changing: the layer stops before the first.
    const size_t layered = firstPanel(pass);
    const bool whole = rect == frame.rect();
    // The kept layer is used only when the whole frame is composed; partial repaints always draw.
    if (whole && layerMatches(frame, pass, layered)) {
        copyRows(m_layer.image, frame, rect);
    } else {
        paintBackground(frame, rect);
        drawSteps(frame, pass, 0, layered);
        if (whole)
            keepLayer(frame, pass, layered);
    }
    // Panel steps and everything after the first panel are drawn on every composition.
    drawSteps(frame, pass, layered, pass.steps.size());
}

void DesktopComposer::paintBackground(QImage &frame, const QRect &rect)
{
    const QRect fromBackground = rect.intersected(m_background.rect());
    // The usual case, the background covering the rectangle in the frame's own format, is a plain copy.
    if (fromBackground == rect && frame.format() == m_background.format()) {
        copyRows(m_background, frame, rect);
        return;
    }
    QPainter painter(&frame);
    painter.setClipRect(rect);
    // Source mode replaces the frame's pixels instead of blending over what a previous composition
    // left.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (fromBackground != rect)
        painter.fillRect(rect, Qt::white);
    if (!fromBackground.isEmpty())
        painter.drawImage(fromBackground.topLeft(), m_background, fromBackground);
}

void DesktopComposer::drawSteps(QImage &frame, const Pass &pass, size_t from, size_t to)
{
    if (from >= to)
        return;
    QPainter painter(&frame);
    painter.setClipRect(pass.paintRect);
    for (size_t i = from; i < to; ++i) {
        const Step &step = pass.steps[i];
        // A step without a plan is a panel. save and restore keep whatever the hook changes on the
        // painter from reaching later steps.
        if (!step.plan) {
            painter.save();
            m_hooks.drawPanel(painter, step.panel, pass.paintRect);
            painter.restore();
            continue;
        }
        for (int b = 0; b < step.plan->blitCount; ++b) {
            const Blit &blit = step.plan->blits[size_t(b)];
            // Blits outside the paint rectangle are skipped; the clip trims the ones that only
            // partly overlap.
            if (QRect(blit.at, blit.image.size()).intersects(pass.paintRect))
                painter.drawImage(blit.at, blit.image);
        }
    }
}

size_t DesktopComposer::firstPanel(const Pass &pass)
{
    const auto panel = std::find_if(pass.steps.cbegin(), pass.steps.cend(),
                                    [](const Step &step) { return step.plan == nullptr; });
    return size_t(panel - pass.steps.cbegin());
}

bool DesktopComposer::layerMatches(const QImage &frame, const Pass &pass, size_t count) const
{
    const QImage &image = m_layer.image;
    // A kept image matches only if its size, format and row stride are unchanged, it was made over
    // the same background, and its plans have the same serials in the same order. Serials are new
    // for every plan rebuilt, so equal serials mean unchanged plans.
    if (image.isNull() || image.size() != frame.size() || image.format() != frame.format() ||
        image.bytesPerLine() != frame.bytesPerLine() || m_layer.background != m_background.cacheKey() ||
        m_layer.plans.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (m_layer.plans[i] != pass.steps[i].plan->serial)
            return false;
    }
    return true;
}

// The layer is made only when the same plans are composed a second time, so that a desktop whose
// drawing keeps changing (or that is composed once) does not hold a second frame for nothing.
void DesktopComposer::keepLayer(const QImage &frame, const Pass &pass, size_t count)
{
    std::vector<quint64> plans;
    plans.reserve(count);
    for (size_t i = 0; i < count; ++i)
        plans.push_back(pass.steps[i].plan->serial);
    const qint64 background = m_background.cacheKey();
    // The first whole composition only records its plans and background. A second with the same
    // plans keeps a copy of the frame, and from the third on compose copies that copy.
    if (m_layer.seen && m_layer.plans == plans && m_layer.background == background) {
        m_layer.image = frame.copy();
        qCDebug(lcRender) << "composed layer kept:" << count << "slots," << m_layer.image.sizeInBytes()
                          << "bytes";
        return;
    }
    // Different plans or a new background drop any kept image and start counting again.
    m_layer.image = QImage();
    m_layer.plans = std::move(plans);
    m_layer.background = background;
    m_layer.seen = true;
}

// Slot files.

DesktopComposer::RecordPage &DesktopComposer::recordPage(const QString &pageFolder, quint64 pass)
{
    // operator[] makes an empty page for a folder seen for the first time.
    RecordPage &page = m_records[pageFolder];
    if (page.pass != pass) {
        page.pass = pass;
        // Asked before any file is read, so that no change after the reading goes unseen.
        page.generation = m_watch.generation(pageFolder);
    }
    return page;
}

const SlotRecord *DesktopComposer::slotRecord(RecordPage &page, const QString &pageFolder, int slot,
                                              quint64 pass)
{
    // A slot number out of range gives no record.
    if (pageFolder.isEmpty() || !SlotTable::isSlotNumber(slot))
        return nullptr;
    CachedRecord &cached = page.entries[size_t(slot)];
    if (cached.pass != pass) {
        cached.pass = pass;
        // Generation 0 means the folder is not watched, so every pass compares the file's stamp.
        // An unchanged nonzero generation means no change was reported, and the file is not looked
        // at.
        if (page.generation == 0 || page.generation != cached.generation) {
            cached.generation = page.generation;
            const QString path = slotFilePath(pageFolder, slot);
            // A file not read yet is read at once; one read before only when its stamp changed.
            if (!cached.stamp.exists() || FileStamp::of(path) != cached.stamp) {
                const std::optional<QByteArray> bytes = readWithStamp(path, cached.stamp);
                // A file that cannot be read leaves no record, so the slot is not drawn.
                cached.record = bytes ? std::optional(parseSlotText(decodeUtf16Le(*bytes))) : std::nullopt;
            }
        }
    }
    // The pointer refers into the cache and stays valid until this entry is read again or the
    // cache is emptied.
    return cached.record ? &*cached.record : nullptr;
}

// Drawing order.

void DesktopComposer::drawSlots(Pass &pass)
{
    // The paint rectangle is widened sideways only: x 100 to 199 picks slots reaching anywhere in
    // 90 to 209.
    const QRect widened = pass.paintRect.adjusted(-PaintMargin, 0, PaintMargin, 0);
    const SlotTable &table = pass.model.slotTable();
    const QString &pageFolder = pass.model.pageFolder();
    // Without a page folder no slot is drawn and pass.page stays null; panels can still be drawn.
    if (pageFolder.isEmpty())
        return;
    pass.page = &recordPage(pageFolder, m_pass);
    preloadPictures(pass.paintRect, pass.model, *pass.page);
    // The moved overlay's record is read first so that skippedWhileMoving can compare layers with
    // it.
    if (pass.state.movingOverlay && SlotTable::isSlotNumber(pass.state.hiddenItem))
        pass.hiddenRecord = slotRecord(*pass.page, pageFolder, pass.state.hiddenItem, m_pass);
    // Slot order is drawing order: a higher slot number is drawn over a lower one.
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        if (!table.isUsed(slot) || !isDrawnKind(table.kind(slot)) ||
            !slotRect(table.edges(slot)).intersects(widened))
            continue;
        const SlotRecord *record = slotRecord(*pass.page, pageFolder, slot, m_pass);
        if (!record || skippedWhileMoving(pass, slot, *record))
            continue;
        drawSlot(pass, slot, *record);
    }
    // Pictures started for slots that were not planned after all are kept for later.
    m_pictures.finishPreloads();
}

bool DesktopComposer::skippedWhileMoving(Pass &pass, int slot, const SlotRecord &record)
{
    const int hidden = pass.state.hiddenItem;
    // The item being moved is never drawn in place, whatever its kind.
    if (slot == hidden)
        return true;
    // The slots lying on an overlay image that is being moved travel with it.
    if (!pass.state.movingOverlay || !pass.hiddenRecord || slot < hidden)
        return false;
    const SlotTable &table = pass.model.slotTable();
    return record.layer == pass.hiddenRecord->layer &&
           edgesRect(table.edges(slot)).intersects(edgesRect(table.edges(hidden)));
}

void DesktopComposer::drawSlot(Pass &pass, int slot, const SlotRecord &record)
{
    const int layer = pass.model.layer();
    // An invisible slot adds no step and places no panel.
    if (!isSlotVisible(record.layer, layer))
        return;
    const PageLayout &page = pass.model.layout();
    // Panels of a lower layer that shows through go underneath this slot. A panel is never drawn on a layer
    // where a slot of its layer value would not show.
    drawPanelIf(pass, Panel::Calendar,
                isPanelBelowSlot(page.calendar.layer, record.layer) &&
                    isSlotVisible(page.calendar.layer, layer));
    drawPanelIf(pass, Panel::Tasks,
                isPanelBelowSlot(page.tasks.layer, record.layer) && isSlotVisible(page.tasks.layer, layer));

    SlotTable &table = pass.model.slotTable();
    const int kind = table.kind(slot);
    // The plan is reused when still current, otherwise rebuilt.
    const SlotPlan &drawn = plan(pass, slot, record, table.edges(slot), kind);
    // Plans without blits add no step, so they are not part of the kept layer's plan list either.
    if (drawn.blitCount > 0)
        pass.steps.push_back(Step{&drawn});
    // Grown edges go back into the table. The next pass then sees edges that differ from the
    // plan's edgesBefore and plans the slot again from them; once a new plan leaves the edges as
    // they were, it stays current.
    if (drawn.edgesAfter != table.edges(slot))
        table.setEdges(slot, drawn.edgesAfter);
    // Panels are placed after ordinary slots only, never after an overlay.
    if (kind == SlotKindOverlay)
        return;

    const int slotLayer = layerNumberOf(record.layer);
    const auto placedWith = [&](const PanelLayout &panel) {
        const int value = panel.layer;
        // A value below LayerBehaviourStep names a page layer directly. A higher value follows
        // slots on layer value minus LayerBehaviourStep, so LayerBehaviourStep + 2 goes with slots
        // on layer 2.
        const bool here =
            value < LayerBehaviourStep ? value == layer : value - LayerBehaviourStep == slotLayer;
        return here && isSlotVisible(value, layer);
    };
    drawPanelIf(pass, Panel::Calendar, placedWith(page.calendar));
    drawPanelIf(pass, Panel::Tasks, placedWith(page.tasks));
}

bool DesktopComposer::panelCanDraw(const Pass &pass, Panel panel) const
{
    const int index = panel == Panel::Calendar ? 0 : 1;
    const PanelLayout &layout =
        panel == Panel::Calendar ? pass.model.layout().calendar : pass.model.layout().tasks;
    const int item = panel == Panel::Calendar ? CalendarPanelItem : TasksPanelItem;
    // A panel is drawn only if it has a row, is not the item being moved, and both hooks exist and
    // report it ready.
    return !pass.panelDrawn[index] && layout.rows >= 1 && pass.state.hiddenItem != item &&
           m_hooks.drawPanel && m_hooks.panelReady && m_hooks.panelReady(panel);
}

void DesktopComposer::drawPanelIf(Pass &pass, Panel panel, bool placed)
{
    if (!placed || !panelCanDraw(pass, panel))
        return;
    // Marking the panel first makes every later request for it in this pass a no-op.
    pass.panelDrawn[panel == Panel::Calendar ? 0 : 1] = true;
    pass.steps.push_back(Step{nullptr, panel});
}

// Slot plans.

QString DesktopComposer::shownCaption(const SlotRecord &record, int slot) const
{
    // Overlay targets never show a caption.
    if (record.caption.isEmpty() || isOverlayTarget(record.target))
        return {};
    // A live caption is expanded on every planning. Because isCurrent compares the expanded text,
    // a change in it rebuilds the plan.
    if (m_hooks.expandCaption && record.caption.startsWith(LiveCaptionMark))
        return m_hooks.expandCaption(record.caption, slot);
    return record.caption;
}

bool DesktopComposer::isOutdated(const SlotPlan &plan, const SlotEdges &edges, int kind) const
{
    // A plan is outdated if it was never made, depends on an unwatched folder, or any change was
    // reported since it was made. It is also outdated when settings or hooks changed, or when the
    // slot's edges or kind differ. A plan depending on an unwatched folder is therefore rebuilt on
    // every pass.
    return !plan.made || !plan.watched || plan.changeCount != m_watch.changeCount() ||
           plan.settingsVersion != m_settingsVersion || plan.edgesBefore != edges || plan.kind != kind;
}

bool DesktopComposer::isCurrent(const SlotPlan &plan, const SlotEdges &edges, int kind,
                                const QString &caption) const
{
    return !isOutdated(plan, edges, kind) && plan.shownCaption == caption;
}

const DesktopComposer::SlotPlan &DesktopComposer::plan(Pass &pass, int slot, const SlotRecord &record,
                                                       SlotEdges edges, int kind)
{
    SlotPlan &slotPlan = pass.page->plans[size_t(slot)];
    const QString caption = shownCaption(record, slot);
    if (isCurrent(slotPlan, edges, kind, caption))
        return slotPlan;
    // Starting from an empty plan discards the old blits and watch state.
    slotPlan = SlotPlan{};
    slotPlan.made = true;
    // A new serial on each rebuild is what tells layerMatches that the drawing changed.
    slotPlan.serial = ++m_planSerial;
    slotPlan.changeCount = m_watch.changeCount();
    slotPlan.settingsVersion = m_settingsVersion;
    slotPlan.edgesBefore = edges;
    slotPlan.kind = kind;
    slotPlan.shownCaption = caption;
    slotPlan.edgesAfter = edges;
    // The page folder's watch state is recorded before planning; pictures and icons add their own
    // folders.
    depend(slotPlan, pass.model.pageFolder());
    makePlan(slotPlan, pass.model.pageFolder(), pass.model.layout(), record);
    return slotPlan;
}

void DesktopComposer::makePlan(SlotPlan &plan, const QString &pageFolder, const PageLayout &page,
                               const SlotRecord &record)
{
    // The caption's blit goes in first, so the picture is drawn over it. The picture's planning
    // starts from the edges the caption left and may move the right and bottom edges again.
    if (!plan.shownCaption.isEmpty())
        planCaption(plan, page, record);
    planPicture(plan, pageFolder, record);
}

void DesktopComposer::depend(SlotPlan &plan, const QString &folder)
{
    // A folder the watcher does not follow marks the plan as never current.
    if (m_watch.generation(folder) == 0)
        plan.watched = false;
}

// Blending costs by the pixel, so a picture is drawn without the fully transparent rows and columns around
// it (the picture itself is shared, not copied).
void DesktopComposer::add(SlotPlan &plan, const QImage &image, QPoint at)
{
    // A plan holds a fixed number of blits; any beyond that are not drawn.
    if (image.isNull() || plan.blitCount >= int(plan.blits.size()))
        return;
    // Only premultiplied ARGB32 images with alpha are trimmed; every other image is drawn whole.
    if (!image.hasAlphaChannel() || image.format() != QImage::Format_ARGB32_Premultiplied) {
        plan.blits[size_t(plan.blitCount++)] = Blit{image, at};
        return;
    }
    const QRect ink = inkBounds(image);
    if (ink.isEmpty())
        return;
    // The position moves by the ink's top-left, so the pixels land exactly where the whole image
    // would have put them.
    plan.blits[size_t(plan.blitCount++)] = Blit{windowOf(image, ink), at + ink.topLeft()};
}

// Captions.

QColor DesktopComposer::textColor(const ColorTriple &own, const ColorTriple &page) const
{
    // A colour of its own wins unless default, then the page's, then the system text colour.
    const ColorTriple &chosen = !own.isDefault() ? own : page;
    if (chosen.isDefault())
        return m_settings.systemTextColor;
    return toColor(chosen);
}

const DesktopComposer::Fonts &DesktopComposer::fonts(const FontTriple &font)
{
    const quint64 key = fontKey(font);
    auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return *found;
    // An empty default face means the family of a default-constructed QFont.
    QFont qfont(m_settings.defaultFace.isEmpty() ? QFont().family() : m_settings.defaultFace);
    // A height's sign is ignored; 0 means the default pixel size.
    qfont.setPixelSize(font.height != 0 ? std::abs(font.height) : m_settings.defaultFontPixels);
    qfont.setWeight(qtWeight(font.weight));
    // Without ClearType, antialiasing stays on but subpixel antialiasing is turned off.
    qfont.setStyleStrategy(m_settings.clearType
                               ? QFont::PreferAntialias
                               : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    qfont.setHintingPreference(QFont::PreferNoHinting);
    if (font.width > 0) {
        // The stretch scales the average character width to the one asked for: width 6 over an
        // average of 8 gives 75 percent.
        const int average = QFontMetrics(qfont).averageCharWidth();
        if (average > 0)
            qfont.setStretch(std::clamp(font.width * 100 / average, 1, 4000));
    }
    Fonts entry{qfont, QFontMetrics(qfont).height()};
    // The font cache has no size limit; only new settings or clearCaches empty it.
    return *m_fonts.insert(key, entry);
}

// Blending costs by the pixel, so a caption keeps only the pixels its text covers.
void DesktopComposer::trimToInk(CaptionSprite &sprite)
{
    const QRect ink = inkBounds(sprite.image);
    // The offset is relative to where the text was laid out, hence the margin taken off: ink
    // starting at (2, 3) gives offset (0, 1).
    sprite.offset = ink.topLeft() - QPoint(CaptionMargin, CaptionMargin);
    // A copy rather than a window, so the cached sprite does not keep the whole padded image
    // alive.
    sprite.image = ink.isEmpty() ? QImage() : sprite.image.copy(ink);
}

const DesktopComposer::CaptionSprite &DesktopComposer::caption(const QString &text, const FontTriple &font,
                                                               QColor color, CaptionLayout layout)
{
    const bool wrapped = layout == CaptionLayout::Large;
    // The small and text layouts both draw one line, so they share a sprite; only the large layout
    // wraps.
    const CaptionKey key{text, fontKey(font), color.rgba(), wrapped};
    auto found = m_captions.constFind(key);
    if (found != m_captions.constEnd())
        return *found;
    // The cache is emptied all at once when full, not entry by entry.
    if (m_captions.size() >= MaxCaptions)
        m_captions.clear();

    CaptionSprite sprite;
    const QByteArray storeKey = m_captionStore ? captionStoreKey(text, font, color, wrapped) : QByteArray();
    // A caption found in the store goes into the memory cache without being drawn or counted in
    // m_drawnCaptions.
    if (m_captionStore && takeStoredCaption(storeKey, sprite))
        return *m_captions.insert(key, sprite);

    const QFont &qfont = fonts(font).font;
    const QFontMetrics metrics(qfont);
    const int measureWidth = captionMeasureWidth(m_settings.largeIcon);
    const QRect measureBox(0, 0, measureWidth, measureWidth);
    const QRect measured =
        metrics.boundingRect(measureBox, wrapped ? TextFlagsWrapped : TextFlagsOneLine, text);
    sprite.textSize = QSize(measured.width(), measured.height());

    // A wrapped caption's image is at least the measuring width, so the text can be centred in
    // that box; a one-line caption is exactly as wide as its text.
    const int imageWidth = wrapped ? std::max(measureWidth, measured.width()) : measured.width();
    sprite.image = QImage(imageWidth + 2 * CaptionMargin, measured.height() + 2 * CaptionMargin,
                          QImage::Format_ARGB32_Premultiplied);
    sprite.image.fill(Qt::transparent);
    QPainter painter(&sprite.image);
    painter.setFont(qfont);
    painter.setPen(color);
    if (wrapped) {
        // The measuring box is centred in the image: measuring width 64 and image width 80 put it
        // at x 2 + 8 = 10.
        const QRect box(CaptionMargin + (imageWidth - measureWidth) / 2, CaptionMargin, measureWidth,
                        measured.height());
        painter.drawText(box, TextFlagsWrapped, text);
    } else {
        painter.drawText(QRect(CaptionMargin, CaptionMargin, measured.width(), measured.height()),
                         TextFlagsOneLine, text);
    }
    // Painting ends before trimToInk reads the pixels.
    painter.end();
    trimToInk(sprite);
    ++m_drawnCaptions;
    if (m_captionStore)
        keepDrawnCaption(storeKey, sprite, text, font);
    return *m_captions.insert(key, sprite);
}

void DesktopComposer::setCaptionStore(PictureStore *store, FontFiles fontFiles, const QString &context)
{
    m_captionStore = store;
    m_fontFiles = std::move(fontFiles);
    m_captionContext = context;
}

// Everything a caption's pixels depend on besides the fonts themselves, the text last.
QByteArray DesktopComposer::captionStoreKey(const QString &text, const FontTriple &font, QColor color,
                                            bool wrapped) const
{
    const QString face = m_settings.defaultFace.isEmpty() ? QFont().family() : m_settings.defaultFace;
    // A change in any of these fields, the context included, gives a different key, so a stored
    // caption is never reused under other settings.
    const QStringList fields{QStringLiteral("caption 1"),
                             m_captionContext,
                             face,
                             QString::number(font.height),
                             QString::number(font.width),
                             QString::number(font.weight),
                             QString::number(m_settings.defaultFontPixels),
                             QString::number(int(m_settings.clearType)),
                             QString::number(color.rgba(), 16),
                             QString::number(int(wrapped)),
                             QString::number(captionMeasureWidth(m_settings.largeIcon)),
                             QString::number(CaptionMargin),
                             text};
    return fields.join(QChar(0)).toUtf8();
}

// Answers whether every caption that a composition of this rectangle would need is already in
// memory or in the store, without drawing any. It fails at the first missing one, and when there
// is no store or no page folder.
bool DesktopComposer::captionsStored(const QRect &paintRect, DesktopModel &model)
{
    const QString &pageFolder = model.pageFolder();
    if (!m_captionStore || pageFolder.isEmpty())
        return false;
    // It begins a pass of its own, so records are checked against the latest changes.
    beginPass();
    const QRect widened = paintRect.adjusted(-PaintMargin, 0, PaintMargin, 0);
    const SlotTable &table = model.slotTable();
    const PageLayout &page = model.layout();
    RecordPage &records = recordPage(pageFolder, m_pass);
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        if (!table.isUsed(slot) || !isDrawnKind(table.kind(slot)) ||
            !slotRect(table.edges(slot)).intersects(widened))
            continue;
        const SlotRecord *record = slotRecord(records, pageFolder, slot, m_pass);
        // Slots are picked and filtered as drawSlots does, except that the moved item is not left
        // out.
        if (!record || !isSlotVisible(record->layer, model.layer()))
            continue;
        const QString text = shownCaption(*record, slot);
        if (text.isEmpty())
            continue;
        const FontTriple font = resolveFont(record->font, page.font, m_settings.defaultFont);
        const bool wrapped = captionLayoutFor(table.kind(slot), table.edges(slot), m_settings.smallIcon) ==
                             CaptionLayout::Large;
        const QColor color = textColor(record->color, page.textColor);
        // A caption already in memory needs no store lookup.
        if (m_captions.contains(CaptionKey{text, fontKey(font), color.rgba(), wrapped}))
            continue;
        if (!m_captionStore->findCaption(captionStoreKey(text, font, color, wrapped)))
            return false;
    }
    return true;
}

bool DesktopComposer::takeStoredCaption(const QByteArray &key, CaptionSprite &sprite) const
{
    const std::optional<PictureStore::Caption> stored = m_captionStore->findCaption(key);
    if (!stored)
        return false;
    sprite.image = stored->image;
    sprite.textSize = stored->textSize;
    sprite.offset = stored->offset;
    m_captionStore->keepStoredCaption(key);
    return true;
}

void DesktopComposer::keepDrawnCaption(const QByteArray &key, const CaptionSprite &sprite,
                                       const QString &text, const FontTriple &font)
{
    // Without knowing the font files, a caption could outlive a replaced font: it is not kept.
    if (!m_fontFiles)
        return;
    // The hook names the font files used to draw this text. When it names none, the caption is not
    // stored.
    const QStringList files = m_fontFiles(fonts(font).font, text);
    if (files.isEmpty())
        return;
    m_captionStore->keepCaption(key, PictureStore::Caption{sprite.image, sprite.textSize, sprite.offset},
                                files);
}

std::optional<CaptionPlacement> DesktopComposer::layOutCaption(const PageLayout &page, const QString &text,
                                                               const SlotRecord &record,
                                                               const SlotEdges &edges, int kind,
                                                               const CaptionSprite **sprite)
{
    // An empty text gives no placement and leaves the sprite pointer as it was.
    if (text.isEmpty())
        return std::nullopt;
    const FontTriple font = resolveFont(record.font, page.font, m_settings.defaultFont);
    const CaptionLayout layout = captionLayoutFor(kind, edges, m_settings.smallIcon);
    const CaptionSprite &drawn = caption(text, font, textColor(record.color, page.textColor), layout);
    *sprite = &drawn;
    return placeCaption(layout, edges, drawn.textSize, record.alignment, m_settings.largeIcon,
                        m_settings.smallIcon);
}

void DesktopComposer::planCaption(SlotPlan &plan, const PageLayout &page, const SlotRecord &record)
{
    const CaptionSprite *sprite = nullptr;
    const std::optional<CaptionPlacement> placement =
        layOutCaption(page, plan.shownCaption, record, plan.edgesAfter, plan.kind, &sprite);
    if (!placement)
        return;
    // The blit goes at the text rectangle's corner, moved by the trim offset so the kept ink lines
    // up with the text.
    add(plan, sprite->image, placement->textRect.topLeft() + sprite->offset);
    plan.edgesAfter = placement->edges;
}

// The area a slot covers (its edges joined with its caption box and padded text rectangle), or
// empty for an unused slot.
QRect DesktopComposer::slotArea(int slot, DesktopModel &model)
{
    const SlotTable &table = model.slotTable();
    if (!table.isUsed(slot))
        return {};
    // It starts a pass without beginning a picture pass, so records are checked afresh but no
    // pictures are started.
    ++m_pass;
    m_watch.poll();
    const SlotEdges edges = table.edges(slot);
    // The table's current edges are used, not ones a new plan might produce.
    QRect area = edgesRect(edges);
    const QString &pageFolder = model.pageFolder();
    if (pageFolder.isEmpty())
        return area;
    const SlotRecord *record = slotRecord(recordPage(pageFolder, m_pass), pageFolder, slot, m_pass);
    const QString text = record ? shownCaption(*record, slot) : QString();
    const CaptionSprite *sprite = nullptr;
    const std::optional<CaptionPlacement> placement =
        record ? layOutCaption(model.layout(), text, *record, edges, table.kind(slot), &sprite)
               : std::nullopt;
    if (placement) {
        area |= placement->box;
        area |= placement->textRect.adjusted(-CaptionMargin, -CaptionMargin, CaptionMargin, CaptionMargin);
    }
    return area;
}

// Pictures.

QImage DesktopComposer::builtin(int icon, int size)
{
    // The icon number goes in the high 32 bits and the size in the low 32.
    const quint64 key = (quint64(quint32(icon)) << 32) | quint32(size);
    auto found = m_builtinIcons.constFind(key);
    if (found != m_builtinIcons.constEnd())
        return *found;
    // Built-in icons are cached until clearCaches. With a store set, they are looked up there
    // before being drawn.
    return *m_builtinIcons.insert(key, m_builtinStore ? storedBuiltin(icon, size) : builtinIcon(icon, size));
}

namespace {

// Built-in icons are told apart from the pictures of the same file by this bit of their variant.
constexpr quint32 BuiltinVariantMark = 0x40000000u;
// Only icon numbers up to this go to the store; larger ones are drawn whenever they miss the
// memory cache.
constexpr quint32 MaxBuiltinNumber = 0xffffu;

// The file the code at function was loaded from, by its whole path; empty when unknown.
QString codeFile(const void *function)
{
    Dl_info info{};
    if (::dladdr(function, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    const QString path = QFile::decodeName(info.dli_fname);
    // The program itself may be named as it was started.
    if (QFileInfo(path).isAbsolute())
        return path;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

} // namespace

// A built-in icon is drawn by code: the stored one is kept under the file that holds its artwork, and
// depends on the file that holds the drawing engine.
QImage DesktopComposer::storedBuiltin(int icon, int size)
{
    // Both files are resolved once per process.
    static const QString artwork = codeFile(reinterpret_cast<const void *>(&builtinIcon));
    static const QString engine = codeFile(reinterpret_cast<const void *>(&QImage::toImageFormat));
    // When either file is unknown, the icon is drawn every time it misses the memory cache.
    if (artwork.isEmpty() || engine.isEmpty() || quint32(icon) > MaxBuiltinNumber)
        return builtinIcon(icon, size);
    const QSize limit(size, size);
    const quint32 variant = BuiltinVariantMark | quint32(icon);
    // The time is taken before the icon is drawn.
    const qint64 madeAtNs = wallClockNs();
    const FileStamp stamp = FileStamp::of(artwork);
    // The stored icon is found by the artwork file, the size, the artwork's stamp and the variant.
    if (QImage stored = m_builtinStore->findDependent(artwork, limit, stamp, variant); !stored.isNull()) {
        m_builtinStore->keepStored(artwork, limit, variant);
        return stored;
    }
    QImage image = builtinIcon(icon, size);
    m_builtinStore->keepDependent(artwork, limit, stamp, madeAtNs, image, variant,
                                  [] { return QStringList{engine}; });
    return image;
}

bool DesktopComposer::planThemePicture(SlotPlan &plan, const QString &folder, const QString &name,
                                       bool keepBottom)
{
    depend(plan, folder);
    const QImage image = m_pictures.picture(folder, name);
    if (image.isNull())
        return false;
    // The picture sets the right edge; the bottom too, unless a caption decides it.
    plan.edgesAfter.right = plan.edgesAfter.left + image.width();
    if (!keepBottom)
        plan.edgesAfter.bottom = plan.edgesAfter.top + image.height();
    add(plan, image, QPoint(plan.edgesAfter.left, plan.edgesAfter.top));
    return true;
}

void DesktopComposer::planFallbackIcon(SlotPlan &plan)
{
    const int large = m_settings.largeIcon;
    SlotEdges &edges = plan.edgesAfter;
    // An overlay without a picture becomes one large icon square with the built-in overlay image.
    // A text slot gets no fallback at all.
    if (plan.kind == SlotKindOverlay) {
        edges.right = edges.left + large;
        edges.bottom = edges.top + large;
        add(plan, builtin(builtin::OverlayImage, large), QPoint(edges.left, edges.top));
    } else if (plan.kind != SlotKindText) {
        const int size = plan.kind == SlotKindSmallIcon ? m_settings.smallIcon : large;
        add(plan, builtin(builtin::PageLink, size), QPoint(edges.left, edges.top));
    }
}

// A display name can ask the file system; within one composition it is asked once per target.
QString DesktopComposer::customImageName(const QString &target) const
{
    // Names are cached only between keepNamesForPass and forgetPassNames, so outside a composition
    // the hook is asked every time.
    if (m_passNames.kept) {
        const auto found = m_passNames.names.constFind(target);
        if (found != m_passNames.names.constEnd())
            return *found;
    }
    const QString name = m_hooks.displayName ? m_hooks.displayName(target) : displayName(target);
    // Names that are not plain file names become empty; the empty result is cached too.
    const QString fileName = isPlainFileName(name) ? name + m_settings.extension : QString();
    if (m_passNames.kept)
        m_passNames.names.insert(target, fileName);
    return fileName;
}

void DesktopComposer::keepNamesForPass()
{
    m_passNames.names.clear();
    m_passNames.kept = true;
}

void DesktopComposer::forgetPassNames()
{
    m_passNames.names.clear();
    m_passNames.kept = false;
}

QImage DesktopComposer::targetIcon(SlotPlan &plan, const SlotRecord &record, int size)
{
    // A built-in icon for the target comes first; if it is null, the platform icon is tried.
    if (const std::optional<int> icon = builtinIconForSlot(record.target, record.attribute)) {
        QImage image = builtin(*icon, size);
        if (!image.isNull())
            return image;
    }
    if (!m_hooks.platformIcon)
        return {};
    const QString target = platformIconSubject(record.target, m_settings.dataRoot);
    const QString key = QString::number(size) + u'|' + target;
    // The whole cache is emptied when it is full and a new key arrives.
    if (m_platformIcons.size() >= MaxPlatformIcons && !m_platformIcons.contains(key))
        m_platformIcons.clear();
    CachedIcon &cached = m_platformIcons[key];
    const QFileInfo info(target);
    // A target that is not an absolute path is loaded once and kept until the cache is emptied.
    if (!info.isAbsolute()) {
        if (cached.image.isNull())
            cached.image = loadPlatformIcon(target, size);
        return cached.image;
    }
    // A target that is a file (a desktop entry, a program) is looked at again when it changes.
    const QString folder = info.path();
    depend(plan, folder);
    // A file target is checked at most once a pass.
    if (cached.pass == m_pass)
        return cached.image;
    cached.pass = m_pass;
    const quint64 generation = m_watch.generation(folder);
    // An unchanged nonzero generation reuses a loaded icon. With generation 0, the stamp is
    // compared every pass.
    if (generation != 0 && generation == cached.generation && !cached.image.isNull())
        return cached.image;
    cached.generation = generation;
    const FileStamp stamp = FileStamp::of(target);
    // The icon is loaded again only when none is loaded yet or the file's stamp changed.
    if (cached.image.isNull() || stamp != cached.stamp) {
        cached.stamp = stamp;
        cached.image = loadPlatformIcon(target, size);
    }
    return cached.image;
}

QImage DesktopComposer::loadPlatformIcon(const QString &target, int size) const
{
    QImage image = m_hooks.platformIcon(target, size);
    // The platform's icons are icon-sized: one that comes smaller is enlarged to the size.
    if (!image.isNull() && image.width() < size && image.height() < size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<DesktopComposer::PictureChoice>
DesktopComposer::themePictures(int kind, const QString &pageFolder, const SlotRecord &record) const
{
    const QString images = imagesFolder();
    const QString &extension = m_settings.extension;
    PictureChoice choice;
    // Overlay and page-link pictures are tried in the images folder first, then in the page
    // folder; custom images are tried the other way round.
    const auto tryBoth = [&](const QString &name) {
        choice.add(images, name);
        choice.add(pageFolder, name);
    };
    if (isOverlayTarget(record.target)) {
        choice.fallbackIcon = true;
        if (const std::optional<int> number = parseOverlayTarget(record.target))
            tryBoth(QStringLiteral("OImage%1").arg(*number) + extension);
        return choice;
    }
    if (isPageLinkTarget(record.target) && kind != SlotKindText) {
        choice.fallbackIcon = true;
        if (const std::optional<PageLink> link = parsePageLink(record.target))
            tryBoth(QStringLiteral("VPage%1").arg(link->page) + extension);
        return choice;
    }
    // Any other slot uses no theme picture; planPicture then gives icon slots the target's icon.
    if (kind != SlotKindCustomImage)
        return std::nullopt;
    // With a caption the caption decides the bottom edge; the picture only the right one.
    choice.keepBottom = !record.caption.isEmpty();
    const QString name = customImageName(record.target);
    if (!name.isEmpty()) {
        choice.add(pageFolder, name);
        choice.add(images, name);
    }
    const int targetKind = record.targetKind();
    // Targets of the folder kinds in this range get the theme's folder icon as their last try.
    if (targetKind >= SlotRecord::AttributeFolder && targetKind <= SlotRecord::AttributeRoot)
        choice.add(images, QStringLiteral("FolderIcon") + extension);
    return choice;
}

QList<std::pair<QString, QString>> DesktopComposer::themePicturesOf(int kind, const QString &pageFolder,
                                                                    const SlotRecord &record) const
{
    QList<std::pair<QString, QString>> tries;
    const bool iconKind = kind == SlotKindLargeIcon || kind == SlotKindSmallIcon;
    // The result is empty for the same page links that planPicture draws with the built-in icon.
    if (iconKind && !isOverlayTarget(record.target) && isPageLinkTarget(record.target))
        return tries; // drawn with the built-in page link icon, as planPicture() does
    if (const std::optional<PictureChoice> choice = themePictures(kind, pageFolder, record)) {
        for (int i = 0; i < choice->count; ++i)
            tries.append(choice->tries[size_t(i)]);
    }
    return tries;
}

void DesktopComposer::planPicture(SlotPlan &plan, const QString &pageFolder, const SlotRecord &record)
{
    const bool iconKind = plan.kind == SlotKindLargeIcon || plan.kind == SlotKindSmallIcon;
    const int size = plan.kind == SlotKindSmallIcon ? m_settings.smallIcon : m_settings.largeIcon;
    const QPoint topLeft(plan.edgesAfter.left, plan.edgesAfter.top);
    // A page link on an icon slot always gets the built-in icon, never a theme picture.
    if (iconKind && !isOverlayTarget(record.target) && isPageLinkTarget(record.target)) {
        add(plan, builtin(builtin::PageLink, size), topLeft);
        return;
    }
    if (const std::optional<PictureChoice> choice = themePictures(plan.kind, pageFolder, record)) {
        for (int i = 0; i < choice->count; ++i) {
            const auto &[folder, name] = choice->tries[size_t(i)];
            // The first try whose picture loads wins, and the later ones are not looked at.
            if (planThemePicture(plan, folder, name, choice->keepBottom))
                return;
        }
        // The fallback icon is used only when every try failed and the choice allows one.
        if (choice->fallbackIcon)
            planFallbackIcon(plan);
        return;
    }
    // A text slot with no theme pictures draws no picture at all.
    if (iconKind)
        add(plan, targetIcon(plan, record, size), topLeft);
}

// The pictures the slots about to be planned will show start decoding on the other cores as their slot
// files are read; the slots are then planned one by one, each taking its picture when it is done, so that
// reading files, decoding and making captions go on side by side.
void DesktopComposer::preparePictures(const QRect &paintRect, DesktopModel &model)
{
    const QString &pageFolder = model.pageFolder();
    if (pageFolder.isEmpty())
        return;
    // A pass of its own, so records and pictures are checked against the latest changes before
    // preloading.
    beginPass();
    keepNamesForPass();
    const auto forget = qScopeGuard([this] { forgetPassNames(); });
    preloadPictures(paintRect, model, recordPage(pageFolder, m_pass));
    m_pictures.finishPreloads();
}

void DesktopComposer::preloadPictures(const QRect &paintRect, DesktopModel &model, RecordPage &page)
{
    const QRect widened = paintRect.adjusted(-PaintMargin, 0, PaintMargin, 0);
    const SlotTable &table = model.slotTable();
    const QString &pageFolder = model.pageFolder();
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        if (!table.isUsed(slot) || !isDrawnKind(table.kind(slot)) ||
            !slotRect(table.edges(slot)).intersects(widened))
            continue;
        const SlotRecord *record = slotRecord(page, pageFolder, slot, m_pass);
        if (!record || !isSlotVisible(record->layer, model.layer()) ||
            !isOutdated(page.plans[size_t(slot)], table.edges(slot), table.kind(slot)))
            continue;
        const std::optional<PictureChoice> choice = themePictures(table.kind(slot), pageFolder, *record);
        for (int i = 0; choice && i < choice->count; ++i) {
            const auto &[folder, name] = choice->tries[size_t(i)];
            // Only the first try that find reports is preloaded for each slot.
            if (!m_pictures.find(folder, name).isEmpty()) {
                m_pictures.preload(folder, name);
                break;
            }
        }
    }
}

} // namespace kyr
