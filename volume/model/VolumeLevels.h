#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kyr::volume {

// The popup's slider has eleven positions: 0 (full level) at the top to 10 (silence) at the bottom.
inline constexpr int TopPosition = 0;
inline constexpr int BottomPosition = 10;
inline constexpr quint32 FullChannelLevel = 65535;

// The channel level of a position: 65535 x (10 - position) / 10, rounded down. Positions outside the
// slider's range count as the top, as the popup does when it applies an out-of-range position.
quint16 channelLevel(int position);

// The sound level of a position: the channel level in both channels (left low, right high 16 bits).
quint32 levelForPosition(int position);

// Where the slider stands for a sound level: the largest position from 10 down to 1 whose level is not
// below it (compared as unsigned 32-bit values); the top when there is none.
int positionForLevel(quint32 level);

// The popup's left edge. It starts at the volume element's left edge; when the popup would run past the
// screen's right side it ends at the element's right edge instead. Either way it stays on the screen
// (a short or missing answer from the taskbar can ask for a negative x or one past the right side).
int popupLeft(qint64 elementLeft, qint64 elementRight, int popupWidth, int screenWidth);

// The taskbar's theme folder and picture extension, from the first line of the taskbar's settings file
// ("%sThemes/Default240/taskbar.png"): the extension is ".bmp" when the line contains ".bmp", else ".png"
// when it contains ".png", else none; the folder is the line without its last four characters, with
// "%s" standing for the data root and "\" for "/". Nothing for a line too short to hold an extension.
struct TaskbarTheme
{
    QString folder;
    QString extension;
};
std::optional<TaskbarTheme> taskbarThemeFromLine(const QString &line, const QString &dataRoot);

// The popup's background picture in that folder: "<folder>/Volume_Settings<extension>".
QString backgroundPicturePath(const TaskbarTheme &theme);

// The theme as the data root's settings file for a screen width names it ("taskbar<width>.dat").
std::optional<TaskbarTheme> taskbarTheme(const QString &dataRoot, int screenWidth);

} // namespace kyr::volume
