#pragma once

#include "common/Triples.h"

#include <QString>

#include <array>
#include <optional>

namespace kyr {

// The taskbar's configuration files. All are UTF-16LE text without a byte-order mark, numbers in signed
// decimal separated by single spaces, LF line ends. A missing file gives the defaults below; a short file
// leaves the values it does not reach at what they were.

// The image elements of the bar, in the order a tap looks for them (the first that contains it wins), then
// the two text fields.
enum class TaskbarElement : int
{
    Custom1,
    Custom2,
    Custom3,
    Custom4,
    Custom5,
    Start,
    Close,
    Volume,
    Taskman,
    Clipboard,
    Network,
    Minimize,
    Todaybar,
    Wireless,
    Caption,
    Clock,
};
inline constexpr int TaskbarImageElementCount = 14;
inline constexpr int TaskbarElementCount = 16;

// {left, top, right, bottom} in the bar's pixels. A rectangle with no area is an absent element.
struct TaskbarRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    // Both edges count: left <= x <= right and top <= y <= bottom.
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    friend bool operator==(const TaskbarRect &, const TaskbarRect &) = default;
};

// A text field of the bar (the clock, the caption): its rectangle runs from (left, top) to left + width
// and down to the bar's last row. A width of 0 hides it.
struct TaskbarTextField
{
    int left = 0;
    int top = 0;
    int width = 0;
    FontTriple font; // all 0: the defaults file's font
    ColorTriple colour{0, 0, 0};

    bool isShown() const { return width > 0; }
    TaskbarRect rect(int barHeight) const { return {left, top, left + width, barHeight - 1}; }
    friend bool operator==(const TaskbarTextField &, const TaskbarTextField &) = default;
};

// The layout file "<taskbar theme folder>.ptx": twelve lines of eight numbers, each element's values spread
// over several lines in a fixed order (one table in TaskbarConfig.cpp serves reading and writing). Reserved
// numbers are written as 0 and ignored on reading.
struct TaskbarLayout
{
    static constexpr int Lines = 12;
    static constexpr int NumbersPerLine = 8;

    enum ClockAlignment
    {
        AlignLeft = 0,
        AlignCentre = 1,
        AlignRight = 2,
    };

    std::array<TaskbarRect, TaskbarImageElementCount> elements{};
    TaskbarTextField caption;
    TaskbarTextField clock;
    int clockShowsDate = 0; // 1: a second line with the date
    int clockAlignment = AlignLeft;
    // The start menu's and the task list's look.
    FontTriple menuFont{12, 0, 500};
    ColorTriple menuText{0, 0, 0};
    ColorTriple menuSelection{0, 0, 255};
    ColorTriple menuSelectedText{255, 255, 255};
    ColorTriple menuBackground{255, 255, 255};

    TaskbarRect &rect(TaskbarElement element) { return elements.at(size_t(element)); }
    const TaskbarRect &rect(TaskbarElement element) const { return elements.at(size_t(element)); }

    // Reads the file; a missing file gives the defaults, and the numbers after the first one missing keep
    // their defaults.
    static TaskbarLayout read(const QString &path);
    // Reads into this record: what the file does not reach stays as it is.
    void readFrom(const QString &path);
    // The whole file as text: "%ld %ld %ld %ld %d %d %d %d\n" twelve times.
    QString text() const;
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const TaskbarLayout &, const TaskbarLayout &) = default;
};

// "<data root>User/Config/taskbar<width>.dat": one line, the path of the bar image, in which "%s" stands for
// the data root. The word "Disabled" (or any line that names no picture) means no taskbar.
struct TaskbarImageSetting
{
    static constexpr int MaxLine = 259;

    QString line;

    static QString filePath(const QString &dataRoot, int screenWidth);
    // The first line, at most 259 units; empty when the file is missing.
    static TaskbarImageSetting read(const QString &path);
    // Written as the line alone, without a line end.
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const TaskbarImageSetting &, const TaskbarImageSetting &) = default;
};

// Where the taskbar's theme lies, derived from the bar image path: the theme folder is the path without its
// extension ("/r/Themes/Blue/taskbar.png" gives "/r/Themes/Blue/taskbar"), the layout file that folder's
// path with ".ptx", and every picture of the taskbar is looked up in the folder with the bar image's
// extension when that is ".bmp" or ".png" and with none otherwise.
struct TaskbarTheme
{
    QString barImage;
    QString extension; // ".bmp", ".png" or empty
    QString themeFolder;

    QString layoutFile() const { return themeFolder + QStringLiteral(".ptx"); }
    // "<theme folder>/<name><extension>", such as ".../taskbar/start_alt.png".
    QString picture(QStringView name) const;

    // From the line of taskbar<width>.dat with "%s" replaced, as plain text, by the data root. Nothing when
    // the line names no file in a folder or does not fit a path buffer.
    static std::optional<TaskbarTheme> fromLine(const QString &line, const QString &dataRoot);
};

// "<data root>User/Config/startmenu.dat": "%d %d %d %d %d %d %d\n", each 1 to show a part of the start
// menu and anything else to leave it out. Missing file: all 0.
struct StartMenuSettings
{
    enum Part
    {
        StartItems,
        Programs,
        Settings,
        New,
        Search,
        Run,
        Shutdown,
        PartCount,
    };

    std::array<int, PartCount> parts{};

    bool shows(Part part) const { return parts.at(size_t(part)) == 1; }

    static QString filePath(const QString &dataRoot);
    static StartMenuSettings read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const StartMenuSettings &, const StartMenuSettings &) = default;
};

// "<data root>User/Config/calibration<width>.dat": "%d %d" with no line end, the x of a remembered tap and
// its distance from the bottom of the menu it was made in.
struct CalibrationSettings
{
    int x = 0;
    int fromBottom = 0;

    static QString filePath(const QString &dataRoot, int screenWidth);
    // Nothing when the file is missing.
    static std::optional<CalibrationSettings> read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;
    // Forgets the calibration; true when no file is left.
    static bool remove(const QString &path);

    friend bool operator==(const CalibrationSettings &, const CalibrationSettings &) = default;
};

} // namespace kyr
