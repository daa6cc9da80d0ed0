#pragma once

#include "common/Triples.h"
#include "desktop/model/SlotFile.h"
#include "desktop/model/SlotTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace kyr::sloteditor {

// The colour picker's swatches, red, green and blue by index.
inline constexpr int PaletteSize = PickerPaletteSize;
const std::array<ColorTriple, PaletteSize> &palette();

// The weights the weight list offers, in its order (texts 26 to 29).
inline constexpr std::array<int, 4> Weights = {0, FontTriple::WeightNormal, FontTriple::WeightBold,
                                               FontTriple::WeightHeavy};
// The list index of a weight; -1 for a weight the list does not offer.
int weightIndex(int weight);

// The target list: the directives and desktop words, the two link stubs and one "Overlay Image %d" per
// overlay picture in the theme's and the page's folder; sorted.
QStringList targetChoices(const QString &themeFolder, const QString &pageFolder,
                          const QString &imageExtension);
// The information items the caption list offers; sorted.
QStringList captionChoices();

bool isOverlayTarget(QStringView target);

// The caption proposed when "Caption:" is ticked for a target; nothing when the target proposes none and the
// field keeps its text. text looks a language text up by number.
std::optional<QString> proposedCaption(const QString &target, const std::function<QString(int)> &text);

// Where a target's custom picture lies: the page folder's candidate when it exists, else the theme's Images
// folder's (also where a new one is stored). exists tells whether the returned file is there.
QString customImagePath(const QString &target, const QString &pageFolder, const QString &themeFolder,
                        const QString &imageExtension, bool *exists = nullptr);

// Copies a picture into the theme's Images folder as the first free "OImage<i><ext>", i from 1 to 499,
// never replacing a file. The number used, or nothing.
std::optional<int> storeOverlayImage(const QString &source, const QString &themeFolder,
                                     const QString &imageExtension);

// What the editor's controls hold when OK is pressed.
struct EditorState
{
    int left = 0;
    int top = 0;
    int third = 0;  // right, or width in size mode
    int fourth = 0; // bottom, or height in size mode
    bool largeIcon = false;
    bool smallIcon = false;
    bool customImage = false;
    bool hasCaption = false;
    bool disabled = false;
    bool locked = false;
    QString caption;
    QString target;
    ColorTriple color;
    FontTriple font;
    int alignment = SlotRecord::AlignLeft;
    int layer = 0;
};

// The icon sizes of the screen the slot is drawn on.
struct IconSizes
{
    int large = 32;
    int small = 16;
};

// What OK makes of the editor's state: the slot's kind and rectangle (all 0 when the slot is switched off
// and its file removed) and the record to write.
struct EditorResult
{
    int kind = SlotKindNone;
    SlotEdges edges;
    SlotRecord record;
    bool removeSlot = false;
    bool locked = false;
};

// previous: the slot's rectangle before editing (an overlay keeps its right and bottom).
EditorResult editorResult(const EditorState &state, const SlotEdges &previous, IconSizes icons);

} // namespace kyr::sloteditor
