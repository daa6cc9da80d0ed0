/*
 * Reads and writes the action that element and text field dialogs edit, plus small helpers their
 * fields share. readActionChoice and saveActionChoice both work on actionFiles' list: one path for
 * a custom button, or the width-specific path then the general path for a built-in element. A
 * point action goes to the first path and a target to the last. The rest supplies the offered
 * targets, default points, rectangle ordering and the weight list mapping over FontWeights.
 */
#include "taskbar/dialogs/model/DialogRecords.h"

#include "common/TextWriter.h"
#include "taskbar/model/ActionFile.h"
#include "taskbar/model/TaskbarElements.h"

#include <QFile>

namespace kyr {

namespace {

constexpr QStringView PointSeparator = u",,,";

// A file that does not exist counts as removed.
bool removeFile(const QString &path)
{
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace

QStringList actionTargets(bool withDefault, bool withMinimalTaskbar)
{
    QStringList targets;
    // With "@default" first, it is the initial target for built-in elements; custom buttons
    // (withDefault false) start on "Virtual Page".
    if (withDefault)
        targets << QString::fromUtf16(DefaultTarget);
    targets << QStringLiteral("Virtual Page") << QStringLiteral("@backlight") << QStringLiteral("@buttons")
            << QStringLiteral("@clock") << QStringLiteral("@desktop properties") << QStringLiteral("@input")
            << QStringLiteral("@launcher") << QStringLiteral("@memory") << QStringLiteral("@menus");
    if (withMinimalTaskbar)
        targets << QStringLiteral("@minimal taskbar");
    targets << QStringLiteral("@network") << QStringLiteral("@new appointment")
            << QStringLiteral("@new contact") << QStringLiteral("@new email") << QStringLiteral("@new note")
            << QStringLiteral("@new task") << QStringLiteral("@owner information")
            << QStringLiteral("@password") << QStringLiteral("@power") << QStringLiteral("@programs")
            << QStringLiteral("@regional settings") << QStringLiteral("@remove programs")
            << QStringLiteral("@sounds & notifications") << QStringLiteral("@today");
    return targets;
}

ActionChoice::Kind defaultActionKind(TaskbarElement element)
{
    return element == TaskbarElement::Wireless ? ActionChoice::Kind::Point : ActionChoice::Kind::Execute;
}

std::pair<int, int> defaultPoint(TaskbarElement element)
{
    // All default points share row 11; for example Volume gives (166, 11). Elements not listed get
    // (0, 0).
    constexpr int PointY = 11;
    switch (element) {
    case TaskbarElement::Wireless:
        return {128, PointY};
    case TaskbarElement::Network:
        return {147, PointY};
    case TaskbarElement::Volume:
        return {166, PointY};
    case TaskbarElement::Clock:
        return {200, PointY};
    case TaskbarElement::Caption:
        return {236, PointY};
    default:
        return {0, 0};
    }
}

ActionChoice readActionChoice(TaskbarElement element, const DialogFiles &files)
{
    ActionChoice choice;
    // Set first, so an Execute choice still carries a point for the dialog to offer.
    std::tie(choice.x, choice.y) = defaultPoint(element);
    const bool custom = customIndex(element).has_value();
    // The first existing file decides, so a width-specific file shadows the general one.
    for (const QString &path : actionFiles(element, files.dataRoot, files.screenWidth, files.themeFolder)) {
        if (!QFile::exists(path))
            continue;
        // An unreadable file gives an empty line and so an Execute choice with an empty target;
        // later files are not tried.
        const QString line = readActionLine(path).value_or(QString());
        // "147,,,11" becomes Point (147, 11); a line without ",,," is taken whole as the target.
        if (line.contains(PointSeparator)) {
            const TaskbarAction point = parseActionLine(line);
            choice.kind = ActionChoice::Kind::Point;
            choice.x = point.x;
            choice.y = point.y;
        } else {
            choice.kind = ActionChoice::Kind::Execute;
            choice.target = line;
        }
        return choice;
    }
    choice.kind = defaultActionKind(element);
    choice.target = actionTargets(!custom, false).constFirst();
    return choice;
}

bool saveActionChoice(TaskbarElement element, const ActionChoice &choice, const DialogFiles &files)
{
    const QStringList paths = actionFiles(element, files.dataRoot, files.screenWidth, files.themeFolder);
    if (paths.isEmpty())
        return false;
    // actionFiles returns a single path only for a custom button.
    const bool custom = paths.size() == 1;
    if (choice.kind == ActionChoice::Kind::Point) {
        // For example x 147, y 11 gives "147,,,11", written to the width-specific file, or the
        // custom button's own file.
        const QString line = QStringLiteral("%1,,,%2").arg(choice.x).arg(choice.y);
        return writeTextFile(paths.constFirst(), line);
    }
    // Removing the width-specific file keeps it from shadowing the general one; a custom button
    // skips this, since its first and last paths are the same file.
    bool ok = custom || removeFile(paths.constFirst());
    const QString &general = paths.constLast();
    // Cut to MaxActionLine (259) units so that readActionLine accepts what is written.
    const QString target = choice.target.left(MaxActionLine);
    // An empty file would count as handled and silence the element: nothing typed means the default.
    if (target.trimmed().isEmpty() || target.startsWith(QStringView(DefaultTarget)))
        return removeFile(general) && ok;
    return writeTextFile(general, target) && ok;
}

TaskbarRect orderedRect(TaskbarRect rect, int barHeight, int screenWidth)
{
    // Swapped first, then clamped: top 20 with bottom 5 becomes 5 to 20; bottom 30 with bar height
    // 26 becomes 26; right 500 on a 480 wide screen becomes 479. Top and left are not clamped.
    if (rect.bottom < rect.top)
        std::swap(rect.bottom, rect.top);
    if (rect.right < rect.left)
        std::swap(rect.right, rect.left);
    rect.bottom = std::min(rect.bottom, barHeight);
    rect.right = std::min(rect.right, screenWidth - 1);
    return rect;
}

int weightEntry(int weight)
{
    // The index into FontWeights, which is also the weight list's item index.
    for (size_t i = 0; i < FontWeights.size(); ++i)
        if (FontWeights[i] == weight)
            return int(i);
    return -1;
}

int weightOfEntry(int entry, int oldWeight)
{
    // No selection (-1) or an index outside the four entries keeps the old weight.
    if (entry < 0 || entry >= int(FontWeights.size()))
        return oldWeight;
    return FontWeights.at(size_t(entry));
}

} // namespace kyr
