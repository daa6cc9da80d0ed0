/*
 * Lays out a form: a font heading with height, width and weight, then a colour heading with a
 * palette swatch and red, green and blue fields. Any change to a colour field repaints the swatch.
 * The swatch opens the palette and writes the chosen triple back through setColor. font() and
 * color() read the fields back as integers, and the weight is mapped through the
 * sloteditor::Weights table by combo index.
 */
#include "desktop/editors/FontColorFields.h"

#include "desktop/editors/ColorPicker.h"
#include "desktop/editors/ConfigureTexts.h"
#include "desktop/editors/model/SlotEditorRules.h"
#include "library/widgets/DialogLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kyr {

namespace {

// The upper bound of every number field.
constexpr int LargestNumber = 99999;
// The weight names are consecutive language texts starting at this number, one for each Weights
// entry.
constexpr int FirstWeightText = 26;
// The English fallbacks are indexed like Weights, so there must be at least as many names as
// sloteditor::Weights has entries.
constexpr const char *WeightEnglish[] = {"Default", "Normal", "Bold", "Heavy"};

int number(const QLineEdit *field)
{
    // QString::toInt gives 0 for empty or non-numeric text, so an empty field reads as 0.
    return field->text().toInt();
}

} // namespace

FontColorFields::FontColorFields(const QString &fontHeading, const QString &colorHeading, int scale,
                                 QWidget *parent)
    : QWidget(parent), m_height(dialoglook::TouchTarget * scale)
{
    auto *form = new QFormLayout(this);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const int margin = dialoglook::Margin * scale;
    form->setContentsMargins(margin, margin, margin, margin);

    addHeading(form, fontHeading);
    // Font sizes start at 0, while the colour fields below start at -1 so they can hold the
    // default colour.
    m_fontHeight = addNumber(form, editorText(69, "Height"), "fontHeight", 0);
    m_fontWidth = addNumber(form, editorText(68, "Width"), "fontWidth", 0);
    m_weight = new QComboBox(this);
    m_weight->setObjectName(QStringLiteral("weight"));
    m_weight->setMinimumHeight(m_height);
    for (int i = 0; i < int(sloteditor::Weights.size()); ++i)
        m_weight->addItem(editorText(FirstWeightText + i, WeightEnglish[i]));
    form->addRow(editorText(texts::Weight, "Weight"), m_weight);

    addHeading(form, colorHeading);
    m_swatch = new QPushButton(this);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setMinimumHeight(m_height);
    connect(m_swatch, &QPushButton::clicked, this, &FontColorFields::pickColor);
    form->addRow(m_swatch);
    m_red = addNumber(form, editorText(texts::Red, "Red"), "red", -1);
    m_green = addNumber(form, editorText(texts::Green, "Green"), "green", -1);
    m_blue = addNumber(form, editorText(texts::Blue, "Blue"), "blue", -1);
    // textChanged fires on programmatic setText too, so setColor and palette picks also repaint.
    for (QLineEdit *field : {m_red, m_green, m_blue})
        connect(field, &QLineEdit::textChanged, this, &FontColorFields::updateSwatch);
    // This first paint uses the still-empty fields, which read as 0.
    updateSwatch();
}

void FontColorFields::addHeading(QFormLayout *form, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setMinimumHeight(m_height);
    form->addRow(label);
}

QLineEdit *FontColorFields::addNumber(QFormLayout *form, const QString &label, const char *name, int minimum)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    // The validator is owned by the field and limits typing to the range minimum..LargestNumber.
    field->setValidator(new QIntValidator(minimum, LargestNumber, field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(m_height);
    form->addRow(label, field);
    return field;
}

void FontColorFields::setFont(const FontTriple &font)
{
    m_fontHeight->setText(QString::number(font.height));
    m_fontWidth->setText(QString::number(font.width));
    // weightIndex picks the combo row that matches the stored weight.
    m_weight->setCurrentIndex(sloteditor::weightIndex(font.weight));
}

FontTriple FontColorFields::font(int keptWeight) const
{
    const int index = m_weight->currentIndex();
    // A current index of -1 means no row is selected; in that case keptWeight is returned
    // unchanged instead of indexing Weights.
    const int weight = index >= 0 ? sloteditor::Weights[size_t(index)] : keptWeight;
    return {number(m_fontHeight), number(m_fontWidth), weight};
}

void FontColorFields::setColor(const ColorTriple &color)
{
    m_red->setText(QString::number(color.red));
    m_green->setText(QString::number(color.green));
    m_blue->setText(QString::number(color.blue));
    // This call repaints even when every field already held the same text, in which case no
    // textChanged is emitted.
    updateSwatch();
}

ColorTriple FontColorFields::color() const
{
    return {number(m_red), number(m_green), number(m_blue)};
}

void FontColorFields::updateSwatch()
{
    showColorOnSwatch(*m_swatch, color());
}

void FontColorFields::pickColor()
{
    // If the user taps outside, the fields stay unchanged; the default entry sets all three fields
    // to -1.
    if (const auto chosen = pickPaletteColor(m_swatch))
        setColor(*chosen);
}

} // namespace kyr
