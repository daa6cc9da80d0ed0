#include "common/config/DesktopConfig.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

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
    (void)(reader.readInt(settings.noKyrStartMenu) && reader.readInt(settings.fontHeight) &&
           reader.readInt(settings.fontWeight) && reader.readInt(settings.fontWidth) &&
           reader.readInt(settings.noTweakbox) && reader.readInt(settings.noLauncher) &&
           reader.readInt(settings.clearType));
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
    writer.numberLine({noKyrStartMenu, fontHeight, fontWeight, fontWidth, noTweakbox, noLauncher, clearType})
        .text(faceName.left(MaxFaceName));
    return writer.save(path, errorText);
}

PimSettings PimSettings::read(const QString &path)
{
    PimSettings settings;
    TextReader reader = TextReader::fromFile(path);
    if (!reader.exists())
        return settings;
    (void)(reader.readInt(settings.dateOrder) && reader.readInt(settings.calendarDaysAhead) &&
           reader.readInt(settings.tasksDaysAhead) && reader.readInt(settings.itemDisplay) &&
           reader.readInt(settings.privateItems) && reader.readInt(settings.reserved[0]) &&
           reader.readInt(settings.reserved[1]) && reader.readInt(settings.reserved[2]));
    // The file stores a list position: 0 for "no limit", then 1 for 0 days and so on.
    settings.tasksDaysAhead -= 1;
    settings.timePicture = textAfterNumbers(reader, MaxTimePicture);
    return settings;
}

bool PimSettings::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    writer
        .numberLine({dateOrder, calendarDaysAhead, tasksDaysAhead + 1, itemDisplay, privateItems, reserved[0],
                     reserved[1], reserved[2]})
        .text(timePicture.left(MaxTimePicture));
    return writer.save(path, errorText);
}

MenuStyle MenuStyle::read(const QString &path)
{
    MenuStyle style;
    TextReader reader = TextReader::fromFile(path);
    // Four numbers a line, in the order the file stores them.
    MenuStyle &s = style;
    // clang-format off
    int *const fields[] = {
        &s.font.width,          &s.font.height,        &s.font.weight,          &s.text.red,
        &s.selectionFill.blue,  &s.selectionFill.red,  &s.selectionFill.green,  &s.selectedText.red,
        &s.selectedText.blue,   &s.selectedText.green, &s.background.blue,      &s.background.red,
        &s.background.green,    &s.reserved,           &s.text.blue,            &s.text.green,
    };
    // clang-format on
    for (int *field : fields) {
        if (!reader.readInt(*field))
            break;
    }
    style.font = style.font.clamped();
    return style;
}

bool MenuStyle::write(const QString &path, QString *errorText) const
{
    TextWriter writer;
    writer.numberLine({font.width, font.height, font.weight, text.red})
        .numberLine({selectionFill.blue, selectionFill.red, selectionFill.green, selectedText.red})
        .numberLine({selectedText.blue, selectedText.green, background.blue, background.red})
        .numberLine({background.green, 0, text.blue, text.green});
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
            PimSettings::read(configFile(dataRoot, u"pim.dat"))};
}

} // namespace kyr
