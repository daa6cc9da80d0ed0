#pragma once

#include "common/Triples.h"

#include <QString>

#include <optional>

namespace kyr {

// What a slot's own file holds: its caption, colour, target and font. The file is three parts:
//   caption "\n"
//   red green blue attribute layer "\n"
//   target ",.," height width weight alignment reserved      (no line end)
// Files written before the ",.," marker existed end with the target.
struct SlotRecord
{
    static constexpr int MaxCaption = 49;
    static constexpr int MaxTarget = 259;

    // Target attribute: what the target names, plus Locked when the slot may not be moved.
    static constexpr int AttributeFile = 0; // a file or a directive
    static constexpr int AttributeFolder = 1;
    static constexpr int AttributeRoot = 3; // the root folder
    static constexpr int AttributeLocked = 100;

    static constexpr int AlignLeft = 0;
    static constexpr int AlignCenter = 1;
    static constexpr int AlignRight = 2;

    QString caption;
    ColorTriple color; // red -1: the page's text colour
    int attribute = AttributeFile;
    int layer = 0; // the layer value (see LayerRules.h)
    QString target;
    FontTriple font; // 0 parts: the page font, then the default font
    int alignment = AlignLeft;
    int reserved = 0;

    bool isLocked() const { return attribute >= AttributeLocked; }
    // The attribute without the lock.
    int targetKind() const { return attribute >= AttributeLocked ? attribute - AttributeLocked : attribute; }

    friend bool operator==(const SlotRecord &, const SlotRecord &) = default;
};

// The marker between a slot's target and its font numbers.
inline constexpr char16_t SlotMarker[] = u",.,";

// "<page folder>/<n>.xlk".
QString slotFilePath(const QString &pageFolder, int slotNumber);

// The attribute a slot gets when its file is written: AttributeRoot for the root folder ("\\" or "/"),
// AttributeFolder when the target is an existing folder, else AttributeFile; plus AttributeLocked when
// locked.
int computeTargetAttribute(QStringView target, bool locked);

// Reads a slot file's text. Never fails: fields the text does not hold keep the record's defaults. The font
// is brought within FontTriple's ranges.
SlotRecord parseSlotText(const QString &text);

// Reads the slot file at path; nothing when it cannot be opened (the slot counts as missing).
std::optional<SlotRecord> readSlotFile(const QString &path);

// The file's text for a record, with the attribute as the record holds it. The caption is cut to
// MaxCaption units on one line (line breaks become spaces) and the target to MaxTarget units, so that what
// is written reads back the same; the reserved number is written as 0.
QString slotFileText(const SlotRecord &record);

// Writes the slot file atomically; on failure the old file stays and errorText says why.
[[nodiscard]] bool writeSlotFile(const QString &path, const SlotRecord &record, QString *errorText = nullptr);

} // namespace kyr
