#pragma once

#include "launcher/model/LauncherAppearance.h"

#include <QColor>
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kyr {

// The 48 colours of the launcher's palette, in the order the palette shows them. This palette is the
// launcher's own: it differs from the desktop's and the taskbar's.
inline constexpr int LauncherPaletteSize = 48;
extern const std::array<QRgb, LauncherPaletteSize> LauncherPalette;

// The launcher's appearance dialog: spacing, background picture and transparency; the font; the text and
// background colours. OK writes "Theme.dat" of the theme folder; closing it otherwise changes nothing.
class AppearanceDialog : public QDialog
{
public:
    AppearanceDialog(QWidget *owner, const QString &themeFolder);

    // The appearance the controls show now.
    LauncherAppearance appearance() const;
    // True once OK wrote the file.
    bool written() const { return m_written; }

    // Writes the file and closes; false (and the user told) when it could not be written.
    bool confirm();
    // Lets the user pick a picture and copies it to "Launcher/Background.png" when the user agrees.
    void chooseBackground();
    // Sets a colour's three fields from the palette.
    void pickColour(bool text, int paletteIndex);

private:
    QWidget *buildSpacingTab();
    QWidget *buildFontTab();
    QWidget *buildColoursTab();
    QWidget *buildButtonBar();
    QSpinBox *spinBox(const QString &name, int maximum, int value);
    void showPalette(bool text, QWidget *anchor);
    void updateSwatches();
    void updateTransparencyLabel();
    void updateTapSoundButton();
    void showAbout();

    QString m_themeFolder;
    LauncherAppearance m_start;
    int m_scale = 1;
    int m_tapSound = 0;
    bool m_written = false;

    QTabWidget *m_tabs = nullptr;
    QSpinBox *m_horizontal = nullptr;
    QSpinBox *m_vertical = nullptr;
    QCheckBox *m_backgroundPicture = nullptr;
    QSlider *m_transparency = nullptr;
    QLabel *m_transparencyLabel = nullptr;
    QListWidget *m_fonts = nullptr;
    QSpinBox *m_fontHeight = nullptr;
    QSpinBox *m_fontWidth = nullptr;
    QSpinBox *m_fontWeight = nullptr;
    std::array<QSpinBox *, 3> m_text{};
    std::array<QSpinBox *, 3> m_background{};
    QToolButton *m_textSwatch = nullptr;
    QToolButton *m_backgroundSwatch = nullptr;
    QCheckBox *m_clearText = nullptr;
    QToolButton *m_tapSoundButton = nullptr;
};

} // namespace kyr
