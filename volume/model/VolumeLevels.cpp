/*
 * Maps slider positions to packed two-channel sound levels and back, places the popup horizontally
 * on the screen, and reads the taskbar's theme. taskbarTheme takes the first line of the width's
 * settings file, taskbarThemeFromLine splits it into folder and extension, and
 * backgroundPicturePath joins these into the picture path.
 */
#include "volume/model/VolumeLevels.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/TextReader.h"

#include <algorithm>

namespace kyr::volume {

namespace {

constexpr int Steps = BottomPosition - TopPosition;
constexpr int ExtensionLength = 4;

} // namespace

quint16 channelLevel(int position)
{
    if (position < TopPosition || position > BottomPosition)
        position = TopPosition;
    // Position 3 gives 65535 x 7 / 10 = 45874; the bottom, 10, gives 0.
    return quint16(FullChannelLevel * quint32(BottomPosition - position) / Steps);
}

quint32 levelForPosition(int position)
{
    const quint32 channel = channelLevel(position);
    return channel | (channel << 16);
}

int positionForLevel(quint32 level)
{
    // Position 0 is never tested: any level above position 1's packed 58981 falls through to the
    // top, and level 0 stops at 10 at once.
    for (int position = BottomPosition; position > TopPosition; --position) {
        if (levelForPosition(position) >= level)
            return position;
    }
    return TopPosition;
}

int popupLeft(qint64 elementLeft, qint64 elementRight, int popupWidth, int screenWidth)
{
    qint64 left = elementLeft;
    if (screenWidth < left + popupWidth)
        left = elementRight - popupWidth;
    // Kept at least 0 so clamp's bounds stay ordered when the popup is wider than the screen.
    const qint64 rightmost = std::max(0, screenWidth - popupWidth);
    return int(std::clamp<qint64>(left, 0, rightmost));
}

std::optional<TaskbarTheme> taskbarThemeFromLine(const QString &line, const QString &dataRoot)
{
    if (line.size() < ExtensionLength)
        return std::nullopt;
    TaskbarTheme theme;
    if (line.contains(QLatin1String(".bmp")))
        theme.extension = QStringLiteral(".bmp");
    else if (line.contains(QLatin1String(".png")))
        theme.extension = QStringLiteral(".png");
    // Four characters are cut whether or not an extension was found.
    const QString stem = line.left(line.size() - ExtensionLength);
    theme.folder = toNativeSeparators(substitutePercentS(stem, dataRoot));
    return theme;
}

QString backgroundPicturePath(const TaskbarTheme &theme)
{
    return theme.folder + QStringLiteral("/Volume_Settings") + theme.extension;
}

std::optional<TaskbarTheme> taskbarTheme(const QString &dataRoot, int screenWidth)
{
    TextReader reader = TextReader::fromFile(configFile(dataRoot, widthFileName(u"taskbar", screenWidth)));
    const std::optional<QString> line = reader.readLine(MaxPath - 1);
    if (!line)
        return std::nullopt;
    return taskbarThemeFromLine(*line, dataRoot);
}

} // namespace kyr::volume
