#include "events/model/PageCommand.h"

namespace kyr::events {

namespace {

constexpr QStringView Words = u"virtual page";
constexpr qsizetype PageStart = 13; // after the words and one separating character
constexpr qsizetype PageDigits = 2;
constexpr qsizetype LayerUnits = 4;
constexpr int FirstPage = 1;
constexpr int LastPage = 99;
constexpr int FirstLayer = 0;
constexpr int LastLayer = 99;

// The leading decimal number of text, as the C library's integer conversion reads it: white space, an
// optional sign, then digits. Nothing when no digit follows.
std::optional<int> leadingNumber(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    int value = 0;
    bool digits = false;
    // The callers pass at most four characters, so the value cannot overflow.
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
        value = value * 10 + (text[pos].unicode() - u'0');
        digits = true;
    }
    if (!digits)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool isPageCommand(QStringView text)
{
    return text.startsWith(Words, Qt::CaseInsensitive);
}

std::optional<PageCommand> parsePageCommand(QStringView text)
{
    if (!isPageCommand(text) || text.size() <= PageStart)
        return std::nullopt;
    const QStringView pageText = text.mid(PageStart, PageDigits);
    if (pageText.front() < u'0' || pageText.front() > u'9')
        return std::nullopt;
    const std::optional<int> page = leadingNumber(pageText);
    PageCommand command;
    command.page = page.value_or(0);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        command.layer = leadingNumber(text.mid(comma + 1, LayerUnits)).value_or(0);
    if (command.page < FirstPage || command.page > LastPage || command.layer < FirstLayer ||
        command.layer > LastLayer)
        return std::nullopt;
    return command;
}

} // namespace kyr::events
