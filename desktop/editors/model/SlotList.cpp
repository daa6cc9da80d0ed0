#include "desktop/editors/model/SlotList.h"

#include "desktop/model/DesktopModel.h"
#include "desktop/model/LayerRules.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace kyr::slotlist {

namespace {

constexpr int SecondBehaviour = 1;
constexpr int DefaultFontWords = 0;

// Targets shown as they are written: page and layer links, overlay images and directives.
bool showsTargetItself(const QString &target)
{
    static const std::array<QLatin1StringView, 3> prefixes = {
        QLatin1StringView("overlay image"), QLatin1StringView("virtual page"), QLatin1StringView("layer")};
    if (target.startsWith(u'@'))
        return true;
    for (const QLatin1StringView prefix : prefixes) {
        if (target.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString lookup(const TextLookup &text, int number, const char *fallback)
{
    const QString found = text ? text(number) : QString();
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

} // namespace

bool isSlotCode(int code)
{
    return SlotTable::isSlotNumber(code);
}

bool isPanelCode(int code)
{
    return code == CalendarPanel || code == TasksPanel;
}

QString slotText(const std::optional<SlotRecord> &record, const QString &unassigned)
{
    if (!record)
        return unassigned;
    const QString &target = record->target;
    if (showsTargetItself(target))
        return target;
    if (!target.isEmpty() && QFileInfo::exists(target)) {
        const QString name = QFileInfo(target).fileName();
        return name.isEmpty() ? target : name; // the root folder has no name of its own
    }
    if (target.size() < 2 && !record->caption.isEmpty())
        return u'"' + record->caption + u'"';
    return unassigned;
}

QList<Entry> buildEntries(const DesktopModel &model, const TextLookup &text)
{
    // Texts beyond the numbered ones: the list's own, from its block of the language files.
    const QString unassigned = lookup(text, UnassignedText, "- unassigned -");
    QList<Entry> entries;
    const SlotTable &table = model.slotTable();
    for (int n = SlotTable::FirstSlot; n <= SlotTable::LastSlot; ++n) {
        if (!table.isUsed(n))
            continue;
        const std::optional<SlotRecord> record = model.readSlot(n);
        entries.append({n, record ? record->layer : 0, slotText(record, unassigned)});
    }
    const PageLayout &layout = model.layout();
    entries.append({CalendarPanel, layout.calendar.layer, lookup(text, CalendarText, "Calendar")});
    entries.append({TasksPanel, layout.tasks.layer, lookup(text, TasksText, "Tasks")});
    entries.append({MenuButton, DefaultFontWords, lookup(text, MenuText, "Menu")});
    entries.append({DefaultFont, DefaultFontWords, lookup(text, DefaultFontText, "Default Font")});
    return entries;
}

int freeSlots(const DesktopModel &model)
{
    return SlotTable::LastSlot - model.slotTable().usedCount();
}

LayerChoice layerChoiceOf(int code, int layerValue)
{
    const int number = std::clamp(layerNumberOf(layerValue), FirstLayer, LastLayer);
    const bool above = layerValue >= LayerBehaviourStep;
    if (isPanelCode(code))
        return {number, above ? SecondBehaviour : 0};
    // A slot's 0 shows on every layer, which the list calls the second behaviour of layer 0.
    if (layerValue == 0)
        return {0, SecondBehaviour};
    if (layerValue == LayerBehaviourStep)
        return {0, 0};
    return {number, above ? SecondBehaviour : 0};
}

std::optional<int> layerValueOf(int code, const LayerChoice &choice)
{
    if (!isLayerNumber(choice.number) || (choice.behaviour != 0 && choice.behaviour != SecondBehaviour))
        return std::nullopt;
    const bool second = choice.behaviour == SecondBehaviour;
    if (isSlotCode(code) && choice.number == 0)
        return second ? 0 : LayerBehaviourStep;
    if (isSlotCode(code) || isPanelCode(code))
        return kyr::layerValueOf(choice.number, second);
    return std::nullopt;
}

Outcome disableEntry(DesktopModel &model, int code)
{
    PageLayout &layout = model.layout();
    const PageLayout before = layout;
    if (code == CalendarPanel)
        layout.calendar.rows = 0;
    else if (code == TasksPanel)
        layout.tasks.rows = 0;
    else if (code == MenuButton)
        layout.menuButton = {};
    else if (isSlotCode(code) && model.slotTable().isUsed(code))
        layout.slotTable.free(code);
    else
        return Outcome::Unchanged;
    if (!model.saveLayout()) {
        layout = before;
        return Outcome::WriteFailed;
    }
    if (isSlotCode(code))
        QFile::remove(slotFilePath(model.pageFolder(), code));
    return Outcome::Done;
}

Outcome setLayerValue(DesktopModel &model, int code, int layerValue, QString *errorText)
{
    PageLayout &layout = model.layout();
    if (isPanelCode(code)) {
        PanelLayout &panel = code == CalendarPanel ? layout.calendar : layout.tasks;
        const int before = panel.layer;
        panel.layer = layerValue;
        if (model.saveLayout())
            return Outcome::Done;
        panel.layer = before;
        return Outcome::WriteFailed;
    }
    if (!isSlotCode(code))
        return Outcome::Unchanged;
    std::optional<SlotRecord> record = model.readSlot(code);
    if (!record)
        return Outcome::Unchanged;
    record->layer = layerValue;
    if (!writeSlotFile(slotFilePath(model.pageFolder(), code), *record, errorText))
        return Outcome::WriteFailed;
    return Outcome::Done;
}

} // namespace kyr::slotlist
