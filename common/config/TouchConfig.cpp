/*
 * Reads and writes the touch settings file; both paths pass the record through checked, so an
 * out-of-range number becomes its default in memory and on disk.
 */
#include "common/config/TouchConfig.h"

#include "common/Paths.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <array>

namespace kyr {

namespace {

// The file's order of numbers; read and write both walk it, so reordering here changes the format.
std::array<int *, 3> numberFields(TouchSettings &s)
{
    return {&s.swipePages, &s.keyboard, &s.locked};
}

bool isFlag(int value)
{
    return value == 0 || value == 1;
}

// A value outside its range gives the default, never a mode no code knows.
TouchSettings checked(TouchSettings settings)
{
    const TouchSettings defaults;
    if (!isFlag(settings.swipePages))
        settings.swipePages = defaults.swipePages;
    // Only 0, 1 and 2 are kept; a stored 3 or -1 becomes KeyboardAutomatic.
    if (settings.keyboard < TouchSettings::KeyboardAutomatic ||
        settings.keyboard > TouchSettings::KeyboardNever)
        settings.keyboard = defaults.keyboard;
    if (!isFlag(settings.locked))
        settings.locked = defaults.locked;
    return settings;
}

} // namespace

QString TouchSettings::filePath(const QString &dataRoot)
{
    return configFile(dataRoot, u"touch.dat");
}

TouchSettings TouchSettings::read(const QString &path)
{
    TouchSettings settings;
    TextReader reader = TextReader::fromFile(path);
    // Stops at the first number not read, so later fields keep their defaults.
    for (int *field : numberFields(settings)) {
        if (!reader.readInt(*field))
            break;
    }
    return checked(settings);
}

bool TouchSettings::write(const QString &path, QString *errorText) const
{
    // Checked first, so a record holding an out-of-range value is written with the default.
    TouchSettings stored = checked(*this);
    std::array<int, 3> numbers{};
    const auto fields = numberFields(stored);
    for (std::size_t i = 0; i < fields.size(); ++i)
        numbers[i] = *fields[i];
    TextWriter writer;
    writer.numberLine(numbers);
    return writer.save(path, errorText);
}

} // namespace kyr
