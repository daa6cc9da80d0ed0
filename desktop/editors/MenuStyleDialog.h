#pragma once

#include "common/config/DesktopConfig.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kyr {

// The Menu popup's font and its four colours (text, selection fill, selected text, background). Each
// colour has its own three fields; only the chosen element's are shown, the others keep what was typed.
class MenuStyleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MenuStyleDialog(const MenuStyle &style, QWidget *parent = nullptr);

    // The style with the dialog's values; a weight list without a selection keeps the style's weight.
    MenuStyle style() const;

private:
    static constexpr int Elements = 4;
    void showElement(int element);
    void updateSwatch();
    ColorTriple colorOf(int element) const;

    MenuStyle m_style;
    QLineEdit *m_fontHeight = nullptr;
    QLineEdit *m_fontWidth = nullptr;
    QComboBox *m_weight = nullptr;
    QComboBox *m_element = nullptr;
    QPushButton *m_swatch = nullptr;
    std::array<std::array<QLineEdit *, 3>, Elements> m_fields{};
};

// Opens the Menu style dialog on the theme's style file; on OK writes the file at once and returns true.
bool editMenuStyle(QWidget *owner, const QString &themeFolder);

} // namespace kyr
