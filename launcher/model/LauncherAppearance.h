#pragma once

#include <QString>

namespace kyr {

// The launcher's look, "Launcher/Theme.dat" in the theme folder: one line of sixteen numbers, then the
// font face on its own line. A field the file does not reach keeps its "before reading" value; a missing
// file gives the defaults of missingFile().
struct LauncherAppearance
{
    static constexpr int TapSoundOn = 2;
    static constexpr int TapSoundOff = 3;
    static constexpr int MaxTransparency = 99;
    static constexpr int MaxFaceLength = 31;

    int textRed = 0;
    int textGreen = 0;
    int textBlue = 0;
    int backgroundRed = 0;
    int backgroundGreen = 0;
    int backgroundBlue = 0;
    int fontHeight = 0;
    int fontWidth = 0;
    int fontWeight = 0;
    int backgroundPicture = 0; // 1: show a picture behind the icons
    int tapSound = 0;          // 2: play "TapSound.wav" on a tap
    int horizontalSpacing = 42;
    int verticalSpacing = 42;
    int reserved = 0;
    int clearTextBackground = 1; // 1: labels without a box
    int transparency = 0;        // percent of the colour laid over the desktop picture: 100 - this
    QString face;

    // The values of a launcher whose theme has no appearance file.
    static LauncherAppearance missingFile();

    bool usesBackgroundPicture() const { return backgroundPicture == 1; }
    bool playsTapSound() const { return tapSound == TapSoundOn; }
    bool clearLabels() const { return clearTextBackground == 1; }
    // The transparency as the slider shows it (0 to 99).
    int boundedTransparency() const;

    friend bool operator==(const LauncherAppearance &, const LauncherAppearance &) = default;
};

// "<theme folder>/Launcher".
QString launcherThemeFolder(const QString &themeFolder);
// "<theme folder>/Launcher/Theme.dat".
QString appearanceFilePath(const QString &themeFolder);

LauncherAppearance readAppearance(const QString &path);
LauncherAppearance parseAppearance(const QString &text);
QString appearanceText(const LauncherAppearance &appearance);
[[nodiscard]] bool writeAppearance(const QString &path, const LauncherAppearance &appearance,
                                   QString *errorText = nullptr);

} // namespace kyr
