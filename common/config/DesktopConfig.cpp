#include "common/config/DesktopConfig.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <array>

namespace kyr {

namespace {

// The longest line of text taken after the numbers of a file.
QString textAfterNumbers(TextReader &reader, qsizetype maxUnits)
{
    // The numbers' reading skips the blanks and line ends before the text, as the formatted reader does.
    QString rest = reader.readRest(MaxPath * 4);
    qsizetype start = 0;
    while (start < rest.size() && rest.at(start).isSpace())
        ++start;
    qsizetype end = rest.indexOf(u'\n', start);
    if (end < 0)
        end = rest.size();
    return rest.mid(start, std::min(end - start, maxUnits));
}

// Each file's numbers in the order the file stores them: the one table its reader and its writer use.
std::array<int *, 7> numberFields(DefaultsSettings &s)
{
    return {&s.noKyrStartMenu, &s.fontHeight, &s.fontWeight, &s.fontWidth,
            &s.noTweakbox,     &s.noLauncher, &s.clearType};
}

std::array<int *, 8> numberFields(PimSettings &s)
{
    return {&s.dateOrder,    &s.calendarDaysAhead, &s.tasksDaysAhead, &s.itemDisplay,
            &s.privateItems, &s.reserved[0],       &s.reserved[1],    &s.reserved[2]};
}

// Four numbers a line, the colour parts out of order.
constexpr std::size_t MenuStyleNumbersPerLine = 4;
std::array<int *, 16> numberFields(MenuStyle &s)
{
    // clang-format off
    return {
        &s.font.width,          &s.font.height,        &s.font.weight,          &s.text.red,
        &s.selectionFill.blue,  &s.selectionFill.red,  &s.selectionFill.green,  &s.selectedText.red,
        &s.selectedText.blue,   &s.selectedText.green, &s.background.blue,      &s.background.red,
        &s.background.green,    &s.reserved,           &s.text.blue,            &s.text.green,
    };
    // clang-format on
}

// Reads numbers into the fields in order; a short file leaves the rest as they were.
template <std::size_t N>
void readNumbers(TextReader &reader, const std::array<int *, N> &fields)
{
    for (int *field : fields) {
        if (!reader.readInt(*field))
            break;
    }
}

template <std::size_t N>
std::array<int, N> values(const std::array<int *, N> &fields)
{
    std::array<int, N> numbers{};
    for (std::size_t i = 0; i < N; ++i)
        numbers[i] = *fields[i];
    return numbers;
}

} // namespace

QString desktopImageFilePath(const QString &dataRoot, int screenWidth)
{
    return configFile(dataRoot, widthFileName(u"desktop", screenWidth));
}

QString readDesktopImagePath(const QString &dataRoot, int screenWidth)
{
    TextReader reader = TextReader::fromFile(desktopImageFilePath(dataRoot, screenWidth));
    if (!reader.exists())
        return {};
    // "%s" stands for the data root and is replaced as plain text: the stored path is never a format.
    const QString path = substitutePercentS(reader.readRest(MaxPath - 1), dataRoot);
    return fitsPathBuffer(path) ? path : QString();
}

DesktopImageSetting DesktopImageSetting::read(const QString &path)
{
    DesktopImageSetting setting;
    TextReader reader = TextReader::fromFile(path);
    setting.line = reader.readLine(MaxLine).value_or(QString());
    return setting;
}

bool DesktopImageSetting::write(const QString &path, QString *errorText) const
{
    return writeTextFile(path, QStringView(line).left(MaxLine), errorText);
}

std::optional<ThemePaths> ThemePaths::fromImagePath(const QString &imagePath)
{
    const qsizetype slash = imagePath.lastIndexOf(u'/');
    const QString name = imagePath.mid(slash + 1);
    if (slash < 0 || name.isEmpty())
        return std::nullopt;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype extensionLength = dot > 0 ? name.size() - dot : 4;
    if (name.size() <= extensionLength)
        return std::nullopt;
    ThemePaths paths;
    paths.desktopImage = imagePath;
    paths.extension = imagePath.right(extensionLength);
    paths.themeFolder = imagePath.left(imagePath.size() - extensionLength);
    paths.themeRootFolder = slash == 0 ? QStringLiteral("/") : imagePath.left(slash);
    return paths;
}

DefaultsSettings DefaultsSettings::read(const QString &path)
{
    DefaultsSettings settings;
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return settings;
    readNumbers(reader, numberFields(settings));
    const FontTriple font = settings.defaultFont().clamped();
    settings.fontHeight = font.height;
    settings.fontWidth = font.width;
    settings.fontWeight = font.weight;
    settings.faceName = textAfterNumbers(reader, MaxFaceName);
    return settings;
}

bool DefaultsSettings::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    DefaultsSettings stored = *this;
    writer.numberLine(values(numberFields(stored))).text(faceName.left(MaxFaceName));
    return writer.save(path, errorText);
}

PimSettings PimSettings::read(const QString &path)
{
    PimSettings settings;
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return settings;
    readNumbers(reader, numberFields(settings));
    // The file stores a list position: 0 for "no limit", then 1 for 0 days and so on.
    settings.tasksDaysAhead -= 1;
    settings.timePicture = textAfterNumbers(reader, MaxTimePicture);
    return settings;
}

bool PimSettings::write(const QString &path, QString *errorText) const
{
    PimSettings stored = *this;
    // The file stores a list position: 0 for "no limit", then 1 for 0 days and so on.
    stored.tasksDaysAhead += 1;
    TextWriter writer;
    writer.numberLine(values(numberFields(stored))).text(timePicture.left(MaxTimePicture));
    return writer.save(path, errorText);
}

MenuStyle MenuStyle::read(const QString &path)
{
    MenuStyle style;
    TextReader reader = TextReader::fromFile(path);
    readNumbers(reader, numberFields(style));
    style.font = style.font.clamped();
    return style;
}

bool MenuStyle::write(const QString &path, QString *errorText) const
{
    MenuStyle stored = *this;
    stored.reserved = 0;
    const auto numbers = values(numberFields(stored));
    TextWriter writer;
    for (std::size_t line = 0; line < numbers.size(); line += MenuStyleNumbersPerLine)
        writer.numberLine(std::span<const int>(numbers).subspan(line, MenuStyleNumbersPerLine));
    return writer.save(path, errorText);
}

void MenuStyle::applyColourDefaults()
{
    const ColorTriple zero{0, 0, 0};
    if (text != zero || selectionFill != zero || selectedText != zero || background != zero)
        return;
    text = {0, 0, 0};
    selectionFill = {0, 0, 255};
    background = {255, 255, 255};
    selectedText = {255, 255, 255};
}

QString menuStyleFilePath(const QString &themeFolder)
{
    return themeFolder + QStringLiteral("/defaults.dat");
}

DesktopSettings DesktopSettings::read(const QString &dataRoot)
{
    return {DefaultsSettings::read(configFile(dataRoot, u"defaults.dat")),
            PimSettings::read(configFile(dataRoot, u"pim.dat")),
            TouchSettings::read(TouchSettings::filePath(dataRoot))};
}

} // namespace kyr
