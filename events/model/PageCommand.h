#pragma once

#include <QStringView>

#include <optional>

namespace kyr::events {

// An action target of the form "Virtual Page 3" or "Virtual Page 3,1": show page 3 (layer 1) on the
// desktop. The words are compared without regard to case; the page is the one or two digits right after
// them and one separating character (a third digit is not read), the layer the number after the first
// comma (at most four characters, 0 without a comma).
struct PageCommand
{
    int page = 0;
    int layer = 0;
};

// True when the text starts with the page command's words, whether or not the rest is valid.
bool isPageCommand(QStringView text);

// The page and layer; nothing when the text is not a page command, names no page, or names a page or
// layer the desktop does not have (pages 1-99, layers 0-99).
std::optional<PageCommand> parsePageCommand(QStringView text);

} // namespace kyr::events
