#pragma once

#include "common/config/TaskbarConfig.h"

#include <QString>

#include <optional>

namespace kyr {

// What the close element shows: the close button, the ok button, or nothing (the desktop is in front on
// its first page and layer).
enum class CloseMode
{
    Hidden,
    Close,
    Ok,
};

// The states that choose an element's picture.
struct ElementLook
{
    CloseMode closeMode = CloseMode::Hidden;
    bool muted = false;
    bool connected = false;
};

// The name of the element's action files in the user's Taskbar folder ("start", "closetask", ...); empty for
// the custom buttons, whose action files lie in the theme.
QString actionName(TaskbarElement element);

// The picture an image element shows in a state, pressed or not ("start", "close_alt", "mute",
// "netdisconnect_alt"); empty when it shows none (the close element in hidden mode, the text fields).
QString pictureName(TaskbarElement element, const ElementLook &look, bool pressed);

// The first element, in hit-test order, whose rectangle contains the point; absent elements (no area) and
// hidden text fields never take a tap. The text fields' rectangles reach down to the bar's last row.
std::optional<TaskbarElement> elementAt(const TaskbarLayout &layout, int barHeight, int x, int y);

// An element's rectangle as the bar uses it: the layout's for image elements, the completed field rectangle
// for the text fields.
TaskbarRect elementRect(const TaskbarLayout &layout, int barHeight, TaskbarElement element);

// True for the image elements (custom1 to wireless).
inline bool isImageElement(TaskbarElement element)
{
    return int(element) < TaskbarImageElementCount;
}

// The custom button number 0 to 4 of custom1 to custom5, or nothing.
std::optional<int> customIndex(TaskbarElement element);

} // namespace kyr
