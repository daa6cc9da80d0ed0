/*
 * Checks a theme folder and lists its problems as file-and-reason pairs. checkTheme first loads
 * the theme; when that fails it explains the failure from the definition alone. Otherwise a
 * Checker looks at the definition and the desktop picture, then walks every page through one
 * DesktopModel, checking layout files, slot files and page links. Each page is then composed for
 * each screen size to find slots that lie off every screen or sit behind opaque overlays, and last
 * the taskbar's layout and pictures are checked. Slot records read per page are shared by the
 * drawing and hiding checks, and a repeated problem is listed only once.
 */
#include "tools/kyr/ThemeCheck.h"

#include "common/NameResolver.h"
#include "common/TextReader.h"
#include "common/config/TaskbarConfig.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/LayerRules.h"
#include "desktop/model/PageTargets.h"
#include "desktop/render/DesktopComposer.h"
#include "library/PictureLoader.h"
#include "taskbar/model/TaskbarElements.h"
#include "tools/kyr/ThemePages.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <array>
#include <map>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcCheck, "kyr.themecheck", QtInfoMsg)

constexpr int MaxColour = 255;
// A red part of -1 selects the default colour, and green and blue are then not checked at all.
constexpr int DefaultColour = -1;
// The highest layer value a slot file may hold, as the layer check in checkSlotFile tests it.
constexpr int MaxLayerValue = LastLayer + LayerBehaviourStep;
// A page layout file is expected to hold four numbers on each of its lines.
constexpr int PageLayoutNumbers = PageLayoutLines * 4;
constexpr int TaskbarLayoutNumbers = TaskbarLayout::Lines * TaskbarLayout::NumbersPerLine;
constexpr std::array ValidKinds{SlotKindLargeIcon, SlotKindSmallIcon, SlotKindCustomImage, SlotKindText,
                                SlotKindOverlay};
constexpr unsigned OpaqueAlpha = 255;

// A path with no case-insensitive match is returned unchanged, so a missing file is still named in
// the message.
QString existingOrSame(const QString &path)
{
    const QString found = resolveCaseInsensitive(path);
    return found.isEmpty() ? path : found;
}

// A name from a file, shown on one line whatever it holds.
QString quoted(const QString &name)
{
    QString shown = name;
    // A name such as a⏎b is shown as "a\nb", so one problem stays on one output line.
    shown.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return u'"' + shown + u'"';
}

QString screenList(const QList<QSize> &screens)
{
    QStringList names;
    for (const QSize &screen : screens)
        names.append(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    return names.join(QStringLiteral(", "));
}

// How many numbers a file holds, read as the formats read them.
int numberCount(const QString &path)
{
    TextReader reader = TextReader::fromFile(path);
    int count = 0;
    // Counting stops at the first thing that does not read as a number, so a stray word makes the
    // file count as short from that point on.
    while (reader.readInt())
        ++count;
    return count;
}

bool isKnownKind(int kind)
{
    return std::find(ValidKinds.begin(), ValidKinds.end(), kind) != ValidKinds.end();
}

bool isColourInRange(const ColorTriple &colour)
{
    if (colour.red == DefaultColour)
        return true;
    for (const int part : {colour.red, colour.green, colour.blue}) {
        if (part < 0 || part > MaxColour)
            return false;
    }
    return true;
}

bool isAttributeInRange(int attribute)
{
    // Locked attributes carry an added AttributeLocked; 103 gives kind 3, while 250 gives 150 and
    // is rejected, and any negative value fails the attribute >= 0 test.
    const int kind =
        attribute >= SlotRecord::AttributeLocked ? attribute - SlotRecord::AttributeLocked : attribute;
    return attribute >= 0 && (kind == SlotRecord::AttributeFile || kind == SlotRecord::AttributeFolder ||
                              kind == SlotRecord::AttributeRoot);
}

// What one page shows of a slot at one screen, as the composition left it.
struct DrawnSlot
{
    QRect area;     // the slot with its caption
    QPoint at;      // the slot's top-left corner
    QImage overlay; // an overlay's picture, drawn at the top-left corner
    bool drawn = false;
};

class Checker
{
public:
    // The theme is held by reference, so the Checker must not outlive it; checkTheme builds it and
    // runs it within one expression.
    Checker(const ThemeLayout &theme, const QList<QSize> &screens) : m_theme(theme), m_screens(screens) {}

    QList<ThemeProblem> run();

private:
    void add(const QString &file, const QString &reason);
    void addFor(const QString &path, const QString &reason) { add(m_theme.relative(path), reason); }

    void checkDefinition();
    void checkDesktopPicture();
    void checkPage(int page);
    void checkLayoutFile(const QString &path, const PageLayout &layout);
    void checkSlotFile(const QString &path, const SlotRecord &record);
    void checkPageLink(const QString &path, const SlotRecord &record);
    std::array<DrawnSlot, SlotTable::EntryCount> drawPage(DesktopComposer &composer, QSize screen);
    QImage checkPictures(DesktopComposer &composer, int slot, const SlotRecord &record);
    void checkHidden(const std::array<DrawnSlot, SlotTable::EntryCount> &drawn);
    void checkTaskbar();
    void checkTaskbarPictures(const TaskbarTheme &taskbar, const TaskbarLayout &layout);

    const ThemeLayout &m_theme;
    QList<QSize> m_screens;
    DesktopModel m_model;
    std::array<std::optional<SlotRecord>, SlotTable::EntryCount> m_records;
    QList<ThemeProblem> m_problems;
};

void Checker::add(const QString &file, const QString &reason)
{
    // The same file and reason are kept once: pictures and hiding are checked once per screen and
    // per layer, and would otherwise repeat.
    const ThemeProblem problem{file, reason};
    if (!m_problems.contains(problem))
        m_problems.append(problem);
}

QList<ThemeProblem> Checker::run()
{
    checkDefinition();
    checkDesktopPicture();
    const QList<int> pages = m_theme.pages();
    // A theme with no first page is reported, but its other pages are still checked.
    if (!pages.contains(FirstPage))
        addFor(pageLayoutPath(m_theme.paths.themeFolder, FirstPage),
               QStringLiteral("missing: the theme has no first page"));
    // start() has to come before the page loop: it opens the first page, which is why checkPage
    // switches only for the other pages.
    m_model.start(m_theme.paths.themeFolder);
    for (const int page : pages)
        checkPage(page);
    checkTaskbar();
    return m_problems;
}

void Checker::checkDefinition()
{
    const QString file = QString::fromUtf16(ThemeDefinitionFileName);
    const QString &taskbar = m_theme.definition.taskbarImage;
    if (!taskbar.isEmpty() && !m_theme.definition.taskbarDisabled() && !isThemeFileName(taskbar))
        add(file, QStringLiteral("line 1 %1 is not one plain file name").arg(quoted(taskbar)));
    // An unusable line 2 leaves no theme to look at: ThemeLayout::of() refused it before.
}

void Checker::checkDesktopPicture()
{
    const QString &picture = m_theme.paths.desktopImage;
    if (!QFileInfo(picture).isFile()) {
        add(QString::fromUtf16(ThemeDefinitionFileName),
            QStringLiteral("the desktop picture %1 is missing").arg(quoted(m_theme.definition.desktopImage)));
    } else if (loadPicture(picture, {}).isNull()) {
        addFor(picture, QStringLiteral("does not load as a picture"));
    }
}

void Checker::checkPage(int page)
{
    // The model stays on whatever page was checked last, so each later page is switched to
    // explicitly at the first layer.
    if (page != FirstPage)
        m_model.switchPage(page, FirstLayer, SwitchMode::Normal);
    const QString layoutPath = m_model.layoutPath();
    checkLayoutFile(layoutPath, m_model.layout());
    const SlotTable &table = m_model.slotTable();
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        // Every slot is reset, so a record from an earlier page never reaches drawPage or
        // checkHidden for this one.
        m_records[size_t(slot)] = table.isUsed(slot) ? m_model.readSlot(slot) : std::nullopt;
        if (!table.isUsed(slot))
            continue;
        const QString path = slotFilePath(m_model.pageFolder(), slot);
        if (!m_records[size_t(slot)]) {
            addFor(path, QStringLiteral("cannot be read"));
            continue;
        }
        checkSlotFile(path, *m_records[size_t(slot)]);
        checkPageLink(path, *m_records[size_t(slot)]);
    }

    // Where each slot lands depends on the screen (icon sizes, fonts, pictures reduced to fit).
    std::map<int, QList<QSize>> outside;
    for (const QSize &screen : m_screens) {
        DesktopComposer composer;
        configureComposer(composer, m_theme, screen, false);
        const auto drawn = drawPage(composer, screen);
        for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
            const DrawnSlot &each = drawn[size_t(slot)];
            // A slot is counted as outside a screen only when its area is drawn, not empty and
            // shares no pixel with that screen's rectangle.
            if (each.drawn && !each.area.isEmpty() && !each.area.intersects(QRect(QPoint(0, 0), screen)))
                outside[slot].append(screen);
        }
        checkHidden(drawn);
    }
    for (const auto &[slot, screens] : outside) {
        // Only slots outside on every screen are reported; with 800x600 and 1920x1080, a slot off
        // only the smaller screen is not reported.
        if (screens.size() == m_screens.size())
            addFor(slotFilePath(m_model.pageFolder(), slot),
                   QStringLiteral("lies outside the screen (%1)").arg(screenList(screens)));
    }
}

void Checker::checkLayoutFile(const QString &path, const PageLayout &layout)
{
    const int numbers = numberCount(path);
    // The file is counted separately from the parsed layout because a short file still parses and
    // shows nothing wrong.
    if (numbers < PageLayoutNumbers)
        addFor(path, QStringLiteral("short: %1 of %2 numbers").arg(numbers).arg(PageLayoutNumbers));
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        const int kind = layout.slotTable.kind(slot);
        // Unused slots are skipped, so whatever kind they hold is never reported.
        if (layout.slotTable.isUsed(slot) && !isKnownKind(kind))
            addFor(path, QStringLiteral("slot %1 has kind %2, not 1, 2, 3, 7 or 9").arg(slot).arg(kind));
    }
}

void Checker::checkSlotFile(const QString &path, const SlotRecord &record)
{
    const ColorTriple &colour = record.color;
    if (!isColourInRange(colour))
        addFor(path, QStringLiteral("colour %1 %2 %3 is out of range (0 to 255 each, or red -1)")
                         .arg(colour.red)
                         .arg(colour.green)
                         .arg(colour.blue));
    if (!isAttributeInRange(record.attribute))
        addFor(path, QStringLiteral("attribute %1 is out of range (0, 1 or 3, plus 100 when locked)")
                         .arg(record.attribute));
    // The layer value is checked as stored, before layerNumberOf reduces it to a layer.
    if (record.layer < 0 || record.layer > MaxLayerValue)
        addFor(path,
               QStringLiteral("layer %1 is out of range (0 to %2)").arg(record.layer).arg(MaxLayerValue));
    if (record.alignment < SlotRecord::AlignLeft || record.alignment > SlotRecord::AlignRight)
        addFor(path, QStringLiteral("alignment %1 is out of range (0 to 2)").arg(record.alignment));
}

void Checker::checkPageLink(const QString &path, const SlotRecord &record)
{
    // Overlay targets and targets that are not page links are not checked here.
    if (isOverlayTarget(record.target) || !isPageLinkTarget(record.target))
        return;
    const std::optional<PageLink> link = parsePageLink(record.target);
    if (!link)
        addFor(path, QStringLiteral("links to no page from 1 to 99 (%1)").arg(quoted(record.target)));
    else if (!QFileInfo(pageLayoutPath(m_theme.paths.themeFolder, link->page)).isFile())
        addFor(path, QStringLiteral("links to page %1, which does not exist").arg(link->page));
}

// Composes the page on each layer it shows something on; each slot is taken as drawn on its own layer.
std::array<DrawnSlot, SlotTable::EntryCount> Checker::drawPage(DesktopComposer &composer, QSize screen)
{
    std::array<DrawnSlot, SlotTable::EntryCount> drawn{};
    // The frame serves only as a drawing target; the results come from the composer's slot areas
    // afterwards.
    QImage frame(screen, QImage::Format_RGB32);
    const SlotTable &table = m_model.slotTable();
    // The model is moved to each layer in turn, so the composer sees the page as it shows on that
    // layer.
    for (const int layer : pageLayers(m_model)) {
        m_model.setLayer(layer);
        composer.compose(frame, frame.rect(), m_model);
        for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
            const std::optional<SlotRecord> &record = m_records[size_t(slot)];
            // A slot is recorded only on the layer its own value names, even when it also shows on
            // other layers.
            if (!record || layerNumberOf(record->layer) != layer)
                continue;
            DrawnSlot &each = drawn[size_t(slot)];
            each.drawn = true;
            each.area = composer.slotArea(slot, m_model);
            each.at = QPoint(table.edges(slot).left, table.edges(slot).top);
            // Pictures are checked every time the slot is drawn; add() drops the repeats.
            const QImage picture = checkPictures(composer, slot, *record);
            if (table.kind(slot) == SlotKindOverlay)
                each.overlay = picture;
        }
    }
    // Restoring the first layer lets the next screen and the next page start from the same state.
    m_model.setLayer(FirstLayer);
    return drawn;
}

// The theme picture the slot shows; a problem when it asks for pictures and none of them loads.
QImage Checker::checkPictures(DesktopComposer &composer, int slot, const SlotRecord &record)
{
    const QList<std::pair<QString, QString>> tries =
        composer.themePicturesOf(m_model.slotTable().kind(slot), m_model.pageFolder(), record);
    // A slot that asks for no theme picture gets an empty image and no problem.
    if (tries.isEmpty())
        return {};
    QStringList names;
    // The first candidate that loads wins; the names are reported only when every candidate fails.
    for (const auto &[folder, name] : tries) {
        const QImage picture = composer.pictures().picture(folder, name);
        if (!picture.isNull())
            return picture;
        names.append(m_theme.relative(folder + u'/' + name));
    }
    addFor(slotFilePath(m_model.pageFolder(), slot),
           QStringLiteral("no picture: none of %1 is there").arg(names.join(QStringLiteral(", "))));
    return {};
}

// True when the overlay's picture covers the whole area with opaque pixels.
bool coversOpaquely(const DrawnSlot &overlay, const QRect &area)
{
    // The picture's rectangle at the slot's corner must contain the whole area; for example, with
    // the overlay at (10,10), screen pixel (12,15) is read from picture pixel (2,5).
    if (overlay.overlay.isNull() || !QRect(overlay.at, overlay.overlay.size()).contains(area))
        return false;
    const QImage &picture = overlay.overlay;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A single pixel with alpha below 255 means the area can show through.
            if (unsigned(qAlpha(picture.pixel(x - overlay.at.x(), y - overlay.at.y()))) != OpaqueAlpha)
                return false;
        }
    }
    return true;
}

// A slot that an overlay drawn after it covers on every layer it shows on can never be seen or tapped.
void Checker::checkHidden(const std::array<DrawnSlot, SlotTable::EntryCount> &drawn)
{
    const SlotTable &table = m_model.slotTable();
    for (int slot = SlotTable::FirstSlot; slot <= SlotTable::LastSlot; ++slot) {
        const DrawnSlot &each = drawn[size_t(slot)];
        if (!each.drawn || each.area.isEmpty())
            continue;
        QList<int> covering;
        // Only overlays with higher slot numbers count, since those are drawn after the slot.
        for (int over = slot + 1; over <= SlotTable::LastSlot; ++over) {
            if (drawn[size_t(over)].drawn && table.kind(over) == SlotKindOverlay &&
                coversOpaquely(drawn[size_t(over)], each.area))
                covering.append(over);
        }
        if (covering.isEmpty())
            continue;
        // The record is present here, because a slot is marked drawn only when its record existed.
        const int value = m_records[size_t(slot)]->layer;
        bool seen = false;
        int hiddenBy = 0;
        // The loop stops at the first layer on which the slot shows and no covering overlay shows;
        // hiddenBy keeps the first overlay found covering it.
        for (int layer = FirstLayer; layer <= LastLayer && !seen; ++layer) {
            if (!isSlotVisible(value, layer))
                continue;
            const auto over = std::find_if(covering.begin(), covering.end(), [&](int overlay) {
                return isSlotVisible(m_records[size_t(overlay)]->layer, layer);
            });
            seen = over == covering.end();
            if (!seen && hiddenBy == 0)
                hiddenBy = *over;
        }
        // hiddenBy stays 0 when the slot shows on no layer at all, and such a slot is not reported
        // as hidden.
        if (!seen && hiddenBy != 0)
            addFor(slotFilePath(m_model.pageFolder(), slot),
                   QStringLiteral("hidden behind overlay slot %1 on every layer it shows on").arg(hiddenBy));
    }
}

void Checker::checkTaskbar()
{
    const ThemeDefinition &definition = m_theme.definition;
    if (definition.taskbarImage.isEmpty() || definition.taskbarDisabled() ||
        !isThemeFileName(definition.taskbarImage))
        return;
    const QString bar = existingOrSame(m_theme.root + u'/' + definition.taskbarImage);
    // A missing picture is reported, but the taskbar line is still tried, since fromLine decides
    // on its own whether a theme results.
    if (!QFileInfo(bar).isFile())
        add(QString::fromUtf16(ThemeDefinitionFileName),
            QStringLiteral("the taskbar picture %1 is missing").arg(quoted(definition.taskbarImage)));
    const std::optional<TaskbarTheme> taskbar = TaskbarTheme::fromLine(bar, m_theme.root);
    if (!taskbar)
        return;
    const QString layoutFile = existingOrSame(taskbar->layoutFile());
    if (!QFileInfo(layoutFile).isFile()) {
        // Without a layout file no element is placed, so the pictures are not checked.
        addFor(layoutFile, QStringLiteral("missing: the taskbar's elements have no places"));
        return;
    }
    const int numbers = numberCount(layoutFile);
    if (numbers < TaskbarLayoutNumbers)
        addFor(layoutFile, QStringLiteral("short: %1 of %2 numbers").arg(numbers).arg(TaskbarLayoutNumbers));
    checkTaskbarPictures(*taskbar, TaskbarLayout::read(layoutFile));
}

// Every picture a placed element can show: pressed or not, and in each of its states.
void Checker::checkTaskbarPictures(const TaskbarTheme &taskbar, const TaskbarLayout &layout)
{
    // Two looks, Close with both flags false and Ok with both true, each tried unpressed and
    // pressed, give four picture names per element.
    const std::array<ElementLook, 2> looks{ElementLook{CloseMode::Close, false, false},
                                           ElementLook{CloseMode::Ok, true, true}};
    for (int index = 0; index < TaskbarImageElementCount; ++index) {
        const auto element = TaskbarElement(index);
        // An element with an empty rectangle is not placed, so its pictures are never needed.
        if (layout.rect(element).isEmpty())
            continue;
        for (const ElementLook &look : looks) {
            for (const bool pressed : {false, true}) {
                const QString name = pictureName(element, look, pressed);
                const QString path = taskbar.picture(name);
                // An empty name means that combination shows no picture.
                if (!name.isEmpty() && resolveCaseInsensitive(path).isEmpty())
                    addFor(path, QStringLiteral("missing: a placed taskbar element shows it"));
            }
        }
    }
}

} // namespace

QList<ThemeProblem> checkTheme(const QString &root, const QList<QSize> &screens)
{
    // When the theme cannot be loaded, the definition alone is read again to explain why, and that
    // is the only problem listed.
    const std::optional<ThemeLayout> theme = ThemeLayout::of(root);
    if (!theme) {
        const std::optional<ThemeDefinition> definition = readThemeDefinition(root);
        const QString reason = !definition ? QStringLiteral("cannot be read, or has no line end after line 1")
                               : definition->desktopImage.isEmpty()
                                   ? QStringLiteral("line 2 names no desktop picture")
                                   : QStringLiteral("line 2 %1 is not one plain file name")
                                         .arg(quoted(definition->desktopImage));
        return {{QString::fromUtf16(ThemeDefinitionFileName), reason}};
    }
    qCDebug(lcCheck) << "checking" << root;
    // An empty screen list falls back to defaultScreens(), so the page checks always have at least
    // the sizes it gives.
    return Checker(*theme, screens.isEmpty() ? defaultScreens() : screens).run();
}

} // namespace kyr
