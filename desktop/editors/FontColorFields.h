#pragma once

#include "common/Triples.h"

#include <QWidget>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace kyr {

// The font and text colour rows the panel and page font dialogs share: height, width and weight under a
// heading, then the colour heading with the swatch that opens the palette and the red, green and blue
// fields (red -1: the default colour). Every control is finger-high.
class FontColorFields : public QWidget
{
    Q_OBJECT

public:
    FontColorFields(const QString &fontHeading, const QString &colorHeading, int scale,
                    QWidget *parent = nullptr);

    void setFont(const FontTriple &font);
    // The fields' font; a weight list without a selection keeps keptWeight.
    FontTriple font(int keptWeight) const;
    void setColor(const ColorTriple &color);
    ColorTriple color() const;

private:
    void addHeading(QFormLayout *form, const QString &text);
    QLineEdit *addNumber(QFormLayout *form, const QString &label, const char *name, int minimum);
    void updateSwatch();
    void pickColor();

    int m_height;
    QLineEdit *m_fontHeight = nullptr;
    QLineEdit *m_fontWidth = nullptr;
    QComboBox *m_weight = nullptr;
    QPushButton *m_swatch = nullptr;
    QLineEdit *m_red = nullptr;
    QLineEdit *m_green = nullptr;
    QLineEdit *m_blue = nullptr;
};

} // namespace kyr
