/*
 * Reads and writes the taskbar's configuration files: the layout file, whose numbers are mapped
 * onto record fields by one table that both reading and writing walk; the per-width image line and
 * the theme paths taken from it; the start menu numbers; and the calibration pair. The number
 * readers stop at the first missing number, so a short file changes only the fields it reaches.
 */
#include "common/config/TaskbarConfig.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <QFile>

namespace kyr {

namespace {

// Where each number of the layout file goes: line by line, left to right; nullptr is a reserved number.
using LayoutField = int &(*)(TaskbarLayout &);

// Each macro makes a captureless lambda that converts to the LayoutField pointer and returns a
// reference into the record: either a plain member or an edge of an element's rectangle, reached
// through rect().
#define KYR_FIELD(member) [](TaskbarLayout &l) -> int & { return l.member; }
#define KYR_RECT(element, edge) [](TaskbarLayout &l) -> int & { return l.rect(TaskbarElement::element).edge; }

// Each row is one line of the file and each entry one number, left to right; the file mixes
// elements and edges, so its first number is the Start element's bottom edge. Reading and writing
// both walk this table, so a change here moves a number in both at once.
constexpr LayoutField LayoutTable[TaskbarLayout::Lines][TaskbarLayout::NumbersPerLine] = {
    {KYR_RECT(Start, bottom), KYR_RECT(Taskman, left), KYR_RECT(Taskman, right), KYR_RECT(Taskman, bottom),
     KYR_FIELD(caption.left), KYR_FIELD(caption.width), KYR_FIELD(caption.top),
     KYR_FIELD(caption.font.weight)},
    {KYR_RECT(Start, top), KYR_RECT(Start, left), KYR_RECT(Close, left), KYR_RECT(Taskman, top),
     KYR_RECT(Close, top), KYR_RECT(Start, right), KYR_RECT(Close, right), KYR_RECT(Close, bottom)},
    {KYR_RECT(Custom5, top), KYR_RECT(Custom5, left), KYR_RECT(Custom5, right), KYR_RECT(Custom5, bottom),
     KYR_RECT(Custom1, top), KYR_RECT(Custom1, left), KYR_RECT(Custom1, right), KYR_RECT(Custom1, bottom)},
    {KYR_RECT(Custom3, bottom), KYR_FIELD(caption.font.height), KYR_RECT(Custom2, right),
     KYR_RECT(Custom2, bottom), KYR_RECT(Custom3, top), KYR_RECT(Custom4, top), KYR_RECT(Custom4, left),
     KYR_RECT(Custom2, top)},
    {KYR_RECT(Custom3, left), KYR_RECT(Custom3, right), KYR_RECT(Custom4, right), KYR_RECT(Custom4, bottom),
     nullptr, KYR_RECT(Custom2, left), KYR_FIELD(caption.colour.red), KYR_FIELD(caption.colour.green)},
    {KYR_RECT(Clipboard, left), KYR_RECT(Clipboard, right), KYR_RECT(Clipboard, top),
     KYR_RECT(Clipboard, bottom), nullptr, nullptr, KYR_FIELD(caption.colour.blue), KYR_RECT(Todaybar, top)},
    {KYR_FIELD(clock.left), nullptr, KYR_FIELD(clock.top), KYR_FIELD(caption.font.width),
     KYR_FIELD(clock.font.height), KYR_FIELD(clock.font.width), KYR_FIELD(clock.font.weight),
     KYR_FIELD(clock.width)},
    {KYR_FIELD(clockShowsDate), nullptr, KYR_FIELD(clock.colour.red), KYR_FIELD(clock.colour.green),
     KYR_FIELD(clock.colour.blue), KYR_FIELD(clockAlignment), KYR_RECT(Todaybar, left),
     KYR_RECT(Todaybar, right)},
    {KYR_FIELD(menuText.red), KYR_FIELD(menuText.green), KYR_FIELD(menuText.blue), KYR_FIELD(menuFont.height),
     KYR_FIELD(menuFont.width), KYR_FIELD(menuFont.weight), KYR_FIELD(menuBackground.green),
     KYR_RECT(Todaybar, bottom)},
    {KYR_FIELD(menuSelection.red), KYR_FIELD(menuSelection.green), KYR_FIELD(menuSelection.blue),
     KYR_FIELD(menuSelectedText.red), KYR_FIELD(menuSelectedText.green), KYR_FIELD(menuSelectedText.blue),
     KYR_FIELD(menuBackground.red), KYR_FIELD(menuBackground.blue)},
    {KYR_RECT(Volume, top), KYR_RECT(Volume, left), KYR_RECT(Volume, right), KYR_RECT(Volume, bottom),
     KYR_RECT(Network, top), KYR_RECT(Network, left), KYR_RECT(Network, right), KYR_RECT(Network, bottom)},
    {KYR_RECT(Minimize, top), KYR_RECT(Minimize, left), KYR_RECT(Minimize, right), KYR_RECT(Minimize, bottom),
     KYR_RECT(Wireless, top), KYR_RECT(Wireless, left), KYR_RECT(Wireless, right),
     KYR_RECT(Wireless, bottom)},
};

#undef KYR_FIELD
#undef KYR_RECT

// Reads numbers in order into fields, stopping at the first that is missing, as a formatted reader does.
bool readNumbers(TextReader &reader, std::initializer_list<int *> fields)
{
    // On a missing number, the earlier fields keep what was read and the later ones keep what they
    // held before.
    for (int *field : fields) {
        if (!reader.readInt(*field))
            return false;
    }
    return true;
}

} // namespace

TaskbarLayout TaskbarLayout::read(const QString &path)
{
    TaskbarLayout layout;
    layout.readFrom(path);
    return layout;
}

// Fills this record in place: a missing file leaves every field as it was, and reading stops at
// the first missing number, leaving the fields after it unchanged.
void TaskbarLayout::readFrom(const QString &path)
{
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return;
    for (const auto &line : LayoutTable) {
        for (LayoutField field : line) {
            // Each number goes through a temporary, so a nullptr slot still consumes its number
            // without storing it.
            int value = 0;
            if (!reader.readInt(value))
                return;
            if (field)
                field(*this) = value;
        }
    }
}

// Each row becomes one LF-ended line of eight numbers separated by single spaces; reserved slots
// are written as 0.
QString TaskbarLayout::text() const
{
    TaskbarLayout copy = *this; // the table hands out references to a record it may change
    TextWriter writer;
    for (const auto &line : LayoutTable) {
        std::array<qint64, NumbersPerLine> numbers{};
        for (int i = 0; i < NumbersPerLine; ++i)
            numbers[size_t(i)] = line[i] ? line[i](copy) : 0;
        writer.numberLine(
            {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], numbers[7]});
    }
    return writer.content();
}

bool TaskbarLayout::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    writer.text(text());
    return writer.save(path, errorText);
}

QString TaskbarImageSetting::filePath(const QString &dataRoot, int screenWidth)
{
    return configFile(dataRoot, widthFileName(u"taskbar", screenWidth));
}

// A missing file gives an empty reader, so readLine returns nothing and the line stays empty; a
// stored LF is not part of the line.
TaskbarImageSetting TaskbarImageSetting::read(const QString &path)
{
    TaskbarImageSetting setting;
    TextReader reader = TextReader::fromFile(path);
    setting.line = reader.readLine(MaxLine).value_or(QString());
    return setting;
}

bool TaskbarImageSetting::write(const QString &path, QString *errorText) const
{
    return writeTextFile(path, QStringView(line).left(MaxLine), errorText);
}

QString TaskbarTheme::picture(QStringView name) const
{
    // With themeFolder "/t/Bar" and extension ".png", picture(u"start") gives "/t/Bar/start.png".
    return themeFolder + u'/' + name.toString() + extension;
}

std::optional<TaskbarTheme> TaskbarTheme::fromLine(const QString &line, const QString &dataRoot)
{
    // "%s" stands for the data root and is replaced as plain text: the stored line is never a format.
    const QString path = toNativeSeparators(substitutePercentS(line.trimmed(), dataRoot));
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    // No theme is returned when the path has no folder, ends in a slash, or does not fit a path
    // buffer.
    if (slash < 0 || name.isEmpty() || !fitsPathBuffer(path))
        return std::nullopt;
    // Only the ending counts: a ".bmp" elsewhere in the path names no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot > 0 test skips a leading dot: for the name ".bmp" there is no suffix, the cut is 4
    // and the name is too short, so no theme is returned.
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // A name without a dot gives up its last four characters, as older configurations expect.
    const qsizetype cut = dot > 0 ? name.size() - dot : 4;
    if (name.size() <= cut)
        return std::nullopt;
    TaskbarTheme theme;
    theme.barImage = path;
    // Only ".bmp" and ".png" are kept, in any case and as stored; any other suffix leaves
    // extension at its default.
    if (suffix.compare(u".bmp", Qt::CaseInsensitive) == 0 ||
        suffix.compare(u".png", Qt::CaseInsensitive) == 0)
        theme.extension = suffix;
    // The cut removes the suffix length even when the extension is not kept: "/t/Bar.png" gives
    // themeFolder "/t/Bar", and so does "/t/Bar.jpg".
    theme.themeFolder = path.left(path.size() - cut);
    return theme;
}

QString StartMenuSettings::filePath(const QString &dataRoot)
{
    return configFile(dataRoot, u"startmenu.dat");
}

StartMenuSettings StartMenuSettings::read(const QString &path)
{
    StartMenuSettings settings;
    TextReader reader = TextReader::fromFile(path);
    // Parts are filled in order until a number is missing; the rest keep their defaults.
    for (int &part : settings.parts) {
        if (!reader.readInt(part))
            break;
    }
    return settings;
}

bool StartMenuSettings::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    writer.numberLine({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]});
    return writer.save(path, errorText);
}

QString CalibrationSettings::filePath(const QString &dataRoot, int screenWidth)
{
    return configFile(dataRoot, widthFileName(u"calibration", screenWidth));
}

std::optional<CalibrationSettings> CalibrationSettings::read(const QString &path)
{
    TextReader reader = TextReader::fromFile(path);
    // Only a missing file gives nothing; a file with too few numbers still gives a record, with
    // its unread fields at their defaults.
    if (!reader.exists())
        return std::nullopt;
    CalibrationSettings settings;
    (void)readNumbers(reader, {&settings.x, &settings.fromBottom});
    return settings;
}

bool CalibrationSettings::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    writer.numbers({x, fromBottom});
    return writer.save(path, errorText);
}

bool CalibrationSettings::remove(const QString &path)
{
    // True whenever the file is gone afterwards, whether it was removed now or was already absent;
    // false only while it still exists.
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace kyr
