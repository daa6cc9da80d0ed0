// Feeds bytes to the slot file and page layout readers as the UTF-16LE text of such a file. Whatever they
// read, writing it and reading it back must give the same text again.
#include "common/Utf16Text.h"
#include "desktop/model/PageLayout.h"
#include "desktop/model/SlotFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        kyr::decodeUtf16Le(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    const QString slot = kyr::slotFileText(kyr::parseSlotText(text));
    if (kyr::slotFileText(kyr::parseSlotText(slot)) != slot)
        std::abort();

    kyr::PageLayout layout;
    kyr::parsePageLayout(text, layout);
    const QString layoutText = kyr::pageLayoutText(layout);
    kyr::PageLayout again;
    kyr::parsePageLayout(layoutText, again);
    if (kyr::pageLayoutText(again) != layoutText)
        std::abort();
    return 0;
}
