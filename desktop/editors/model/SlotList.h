#pragma once

#include "desktop/model/SlotFile.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kyr {

class DesktopModel;

namespace slotlist {

// What an entry of the slots list stands for: slots 1 to 64 by their number, then the page's fixed items.
inline constexpr int CalendarPanel = 106;
inline constexpr int TasksPanel = 108;
inline constexpr int MenuButton = 99;
inline constexpr int DefaultFont = 111;

// Language texts of the fixed entries.
inline constexpr int CalendarText = 49;
inline constexpr int TasksText = 50;
inline constexpr int MenuText = 48;
inline constexpr int UnassignedText = 2401;
inline constexpr int DefaultFontText = 2402;

bool isSlotCode(int code);
bool isPanelCode(int code);

struct Entry
{
    int code = 0;
    int layerValue = 0; // slots and panels; 0 for the others
    QString text;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// Looks a language text up by number; an empty answer takes the built-in English.
using TextLookup = std::function<QString(int)>;

// The text a slot's entry shows: the target itself for links, overlays and directives, else the target's
// file name when it exists, else the caption in quotes for a slot without a target, else "- unassigned -"
// (also for a slot whose file cannot be read).
QString slotText(const std::optional<SlotRecord> &record, const QString &unassigned);

// Every used slot of the model's page in slot order, then the calendar and tasks panels, the Menu button and
// the page's default font. The list is always built afresh from the model: the numbers change whenever slots
// are removed, re-numbered or swapped.
QList<Entry> buildEntries(const DesktopModel &model, const TextLookup &text);

// How many of the page's 64 slots are free (the title shows it).
int freeSlots(const DesktopModel &model);

// The "Number:" and "Behavior:" choice of a layer value: number 0 to 99, behaviour 0 (the first entry) or 1.
struct LayerChoice
{
    int number = 0;
    int behaviour = 0;

    friend bool operator==(const LayerChoice &, const LayerChoice &) = default;
};

// A slot's choice shows value 0 as number 0 with the second behaviour and 100 as number 0 with the first;
// a panel's shows the layer number, with the second behaviour for values above 99.
LayerChoice layerChoiceOf(int code, int layerValue);
// The inverse; nothing for a number outside 0-99, a behaviour other than 0 and 1, or an entry without layers.
std::optional<int> layerValueOf(int code, const LayerChoice &choice);

// What an action on an entry ended in.
enum class Outcome
{
    Done,
    Unchanged,   // nothing to do (an unreadable slot file for "Set", an entry without the action)
    WriteFailed, // a file could not be written; nothing changed (the error is in errorText)
};

// "Disable": a panel shows no rows, the Menu button loses its place, a slot is freed and its file deleted.
// The layout is saved first (a failure is reported through the model's hook); on failure the page stays
// as it was.
Outcome disableEntry(DesktopModel &model, int code);

// "Set": gives a panel or a slot a new layer value. A slot's file is rewritten with every other value
// kept (the target attribute with its lock as well; errorText says why when that fails); a panel's value
// is saved in the layout.
Outcome setLayerValue(DesktopModel &model, int code, int layerValue, QString *errorText = nullptr);

} // namespace slotlist
} // namespace kyr
