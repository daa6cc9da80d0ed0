/*
 * Maps each taskbar element to the names of its action file and its picture, and finds elements on
 * the bar for taps. The Names table is indexed by the element's number, so its rows must follow
 * TaskbarElement's order. pictureName picks a base name that depends on the state and adds "_alt"
 * when pressed. elementAt tries elements in numeric order through elementRect, which sizes the
 * text fields from the bar height.
 */
#include "taskbar/model/TaskbarElements.h"

#include <array>

namespace kyr {

namespace {

struct ElementNames
{
    const char16_t *action;
    const char16_t *picture;
};

constexpr std::array<ElementNames, TaskbarElementCount> Names{{
    {u"", u"custom1"},
    {u"", u"custom2"},
    {u"", u"custom3"},
    {u"", u"custom4"},
    {u"", u"custom5"},
    {u"start", u"start"},
    {u"closetask", u"close"},
    {u"volume", u"volume"},
    {u"taskman", u"taskman"},
    {u"clipboard", u"clipboard"},
    {u"network", u"netconnect"},
    {u"minimize", u"minimize"},
    {u"todaybar", u"todaybar"},
    {u"wireless", u"wireless"},
    {u"caption", u""},
    {u"clock", u""},
}};

constexpr char16_t PressedSuffix[] = u"_alt";

} // namespace

QString actionName(TaskbarElement element)
{
    // Names.at throws std::out_of_range for a number past the table instead of reading beyond it.
    return QString::fromUtf16(Names.at(size_t(element)).action);
}

QString pictureName(TaskbarElement element, const ElementLook &look, bool pressed)
{
    QString name;
    switch (element) {
    case TaskbarElement::Close:
        // Hidden mode returns before the suffix is added, so a pressed hidden close element has no
        // picture either.
        if (look.closeMode == CloseMode::Hidden)
            return {};
        name = look.closeMode == CloseMode::Ok ? QStringLiteral("ok") : QStringLiteral("close");
        break;
    case TaskbarElement::Volume:
        name = look.muted ? QStringLiteral("mute") : QStringLiteral("volume");
        break;
    case TaskbarElement::Network:
        name = look.connected ? QStringLiteral("netconnect") : QStringLiteral("netdisconnect");
        break;
    case TaskbarElement::Caption:
    case TaskbarElement::Clock:
        return {};
    // The remaining image elements take their picture from the table's second column, and their
    // names do not change with the look.
    default:
        name = QString::fromUtf16(Names.at(size_t(element)).picture);
        break;
    }
    if (pressed)
        name += QStringView(PressedSuffix);
    return name;
}

TaskbarRect elementRect(const TaskbarLayout &layout, int barHeight, TaskbarElement element)
{
    if (element == TaskbarElement::Caption)
        return layout.caption.isShown() ? layout.caption.rect(barHeight) : TaskbarRect{};
    if (element == TaskbarElement::Clock)
        return layout.clock.isShown() ? layout.clock.rect(barHeight) : TaskbarRect{};
    return layout.rect(element);
}

std::optional<TaskbarElement> elementAt(const TaskbarLayout &layout, int barHeight, int x, int y)
{
    // The first hit wins, so where rectangles overlap, the element with the lower number takes the
    // tap.
    for (int i = 0; i < TaskbarElementCount; ++i) {
        const auto element = TaskbarElement(i);
        const TaskbarRect rect = elementRect(layout, barHeight, element);
        if (!rect.isEmpty() && rect.contains(x, y))
            return element;
    }
    return std::nullopt;
}

std::optional<int> customIndex(TaskbarElement element)
{
    // The offset from Custom1; an element numbered below it gives a negative index and therefore
    // nothing.
    const int index = int(element) - int(TaskbarElement::Custom1);
    if (index >= 0 && index <= int(TaskbarElement::Custom5))
        return index;
    return std::nullopt;
}

} // namespace kyr
