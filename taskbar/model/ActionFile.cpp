#include "taskbar/model/ActionFile.h"

#include "common/Paths.h"
#include "taskbar/model/TaskbarElements.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace kyr {

namespace {

constexpr char16_t PointMark[] = u",,,";
constexpr char16_t VirtualPageWord[] = u"virtual page";
constexpr char16_t MinimalWord[] = u"@minimal taskbar";
constexpr qsizetype MinVirtualPageLength = 14;
constexpr qsizetype PagePosition = 13; // characters 14 and 15, counted from 1
constexpr qsizetype PageDigits = 2;

// A number as the C library's atoi reads it: blanks, an optional sign, digits; 0 without digits. Sets
// *end past the digits when given.
int leadingNumber(QStringView text, qsizetype *end = nullptr)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'),
                                 qint64(std::numeric_limits<int>::max()) + 1);
        ++i;
    }
    if (end)
        *end = i == digitsStart ? 0 : i;
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TaskbarAction pointAction(const QString &line)
{
    // "%d,,,%d": the second number is read only when the first and the mark stand right after each other.
    TaskbarAction action;
    action.kind = TaskbarAction::Kind::Point;
    action.text = line;
    qsizetype end = 0;
    action.x = leadingNumber(line, &end);
    if (end > 0 && QStringView(line).mid(end).startsWith(PointMark))
        action.y = leadingNumber(QStringView(line).mid(end + 3));
    return action;
}

TaskbarAction virtualPageAction(const QString &line)
{
    TaskbarAction action;
    action.text = line;
    if (line.size() < MinVirtualPageLength)
        return action; // NotHandled
    action.kind = TaskbarAction::Kind::VirtualPage;
    const qsizetype comma = line.indexOf(u',');
    const QStringView beforeComma = comma < 0 ? QStringView(line) : QStringView(line).left(comma);
    action.page = leadingNumber(beforeComma.mid(PagePosition, PageDigits));
    action.layer = comma < 0 ? 0 : leadingNumber(QStringView(line).mid(comma + 1));
    return action;
}

// True when every surrogate of the text stands in a whole pair.
bool surrogatesPaired(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QStringList actionFiles(TaskbarElement element, const QString &dataRoot, int screenWidth,
                        const QString &themeFolder)
{
    if (const std::optional<int> custom = customIndex(element))
        return {themeFolder + QStringLiteral("/%1.action").arg(*custom)};
    const QString name = actionName(element);
    if (name.isEmpty())
        return {};
    const QString folder = joinPath(dataRoot, {ProfileFolderName, u"Taskbar"}) + u'/';
    return {folder + name + QString::number(screenWidth) + QStringLiteral(".action"),
            folder + name + QStringLiteral(".action")};
}

std::optional<QString> readActionLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() % 2 != 0)
        return std::nullopt;
    // One more unit than a line may hold, and its line feed.
    const QByteArray bytes = file.read((MaxActionLine + 1) * 2);
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const qsizetype lineFeed = text.indexOf(u'\n');
    const QString line = lineFeed < 0 ? text : text.left(lineFeed);
    if (line.size() > MaxActionLine || line.contains(QChar(u'\0')) || !surrogatesPaired(line))
        return std::nullopt;
    // A line cut at a surrogate pair's first half would not decode whole above; a line that fills the read
    // without its line feed and with more file behind it is longer than allowed.
    if (lineFeed < 0 && file.size() > bytes.size())
        return std::nullopt;
    return line;
}

TaskbarAction parseActionLine(const QString &line)
{
    if (line.contains(QStringView(PointMark)))
        return pointAction(line);
    if (line.startsWith(QStringView(VirtualPageWord), Qt::CaseInsensitive))
        return virtualPageAction(line);
    TaskbarAction action;
    action.text = line;
    action.kind = line.startsWith(QStringView(MinimalWord), Qt::CaseInsensitive)
                      ? TaskbarAction::Kind::MinimalTaskbar
                      : TaskbarAction::Kind::Command;
    return action;
}

} // namespace kyr
