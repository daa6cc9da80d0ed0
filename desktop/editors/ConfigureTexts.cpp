/*
 * An empty lookup result selects the built-in English, which is read as UTF-8.
 */
#include "desktop/editors/ConfigureTexts.h"

#include "library/Language.h"

namespace kyr {

QString editorText(int number, const char *english)
{
    const QString found = languageText(number);
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

} // namespace kyr
