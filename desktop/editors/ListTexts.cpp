#include "desktop/editors/ListTexts.h"

#include "library/Language.h"

namespace kyr::listtexts {

QString text(int number, const char *fallback)
{
    const QString found = languageText(number);
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

} // namespace kyr::listtexts
