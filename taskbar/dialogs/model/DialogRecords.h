#pragma once

#include "common/Triples.h"
#include "common/config/TaskbarConfig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kyr {

// Where the files a property dialog reads and writes lie.
struct DialogFiles
{
    QString dataRoot;    // ends with '/'
    int screenWidth = 0; // picks the width-specific action file
    QString themeFolder; // the taskbar theme folder (custom buttons' action files)
};

// What a tap on an element does, as the dialogs edit it: a point on the bar's system area or a target
// (a program, a directive or "@default" for the built-in behaviour).
struct ActionChoice
{
    enum class Kind
    {
        Execute,
        Point,
    };
    Kind kind = Kind::Execute;
    QString target;
    int x = 0;
    int y = 0;
    friend bool operator==(const ActionChoice &, const ActionChoice &) = default;
};

inline constexpr char16_t DefaultTarget[] = u"@default";

// The targets offered for an element's action, in the order shown.
QStringList actionTargets(bool withDefault, bool withMinimalTaskbar);

// The point offered for an element that has no point action.
ActionChoice::Kind defaultActionKind(TaskbarElement element);
std::pair<int, int> defaultPoint(TaskbarElement element);

// The element's action as stored: a custom button's own file; otherwise the width-specific file when there
// is one, else the general file. Without a file: the first offered target (a point for wireless).
ActionChoice readActionChoice(TaskbarElement element, const DialogFiles &files);

// Stores the action. "Execute:" removes the width-specific file of a built-in element and writes the target
// into the general file (custom: its own file), or removes that file when the target is empty or begins
// with "@default"; "Point:" writes "x,,,y" into the width-specific file (custom: its own file). False when
// a file could not be written or removed.
bool saveActionChoice(TaskbarElement element, const ActionChoice &choice, const DialogFiles &files);

// A typed rectangle in order: edges swapped when reversed, bottom at most the bar height and right at most
// the last column of the screen.
TaskbarRect orderedRect(TaskbarRect rect, int barHeight, int screenWidth);

// The font weights the weight list offers, in its order.
inline constexpr std::array<int, 4> FontWeights{0, FontTriple::WeightNormal, FontTriple::WeightBold,
                                                FontTriple::WeightHeavy};
// The list entry of a weight; -1 when the list has none.
int weightEntry(int weight);
// The weight of a list entry; the weight as it was when no entry is chosen.
int weightOfEntry(int entry, int oldWeight);

// The colour picker's 48 colours.
inline constexpr int PaletteSize = PickerPaletteSize;

} // namespace kyr
