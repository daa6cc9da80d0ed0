#pragma once

#include "desktop/model/SlotTable.h"

#include <QString>

namespace kyr {

// Moves slot files for the re-numbering pass. Each call either completes or leaves both files as they
// were, so the pass can keep its table in step with the files.
class SlotFileMover
{
public:
    virtual ~SlotFileMover() = default;

    // Gives each of the two paths the other's file; a missing file stays missing at its new place. Two
    // existing files are exchanged in one step where the file system allows it, else through a unique
    // temporary name in the same folder. False when nothing was changed.
    [[nodiscard]] virtual bool exchange(const QString &first, const QString &second);

    // The same through three renames and a temporary name, for file systems without an exchange.
    [[nodiscard]] static bool exchangeByRenames(const QString &first, const QString &second);
};

struct RenumberResult
{
    int deletedFiles = 0; // files of slots that were removed
    int failedMoves = 0;  // exchanges that failed; each left its pair as it was
};

// Puts the page's slots in drawing order: used slots first, by layer number (a value of 100 or more
// counts as its layer number), overlay images before the other slots of their layer, free slots last.
// Files follow their slots. A free slot's file is deleted only when the slot held something since the page
// was loaded (see SlotTable). A pair whose files cannot be moved stays unswapped, files and table alike.
RenumberResult renumberSlots(SlotTable &table, const QString &pageFolder, SlotFileMover &mover);

} // namespace kyr
