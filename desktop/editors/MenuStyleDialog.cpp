/*
 * Edits the menu's font and its four colours. The dialog keeps a copy of the style. Each colour
 * element gets its own red, green and blue fields, all created up front and placed in the same
 * three rows, with only the chosen element's fields visible. Switching elements therefore keeps
 * every edit. The swatch and the palette act on the chosen element. style() merges all fields into
 * the copy, and editMenuStyle reads the style file, runs the dialog and writes the file on OK.
 */
#include "desktop/editors/MenuStyleDialog.h"

#include "desktop/editors/ColorPicker.h"
#include "desktop/editors/model/SlotEditorRules.h"
#include "library/Language.h"
#include "library/widgets/DialogLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcMenuStyle, "kyr.editors")

constexpr int MenuTitleText = 48;
// The weight names are consecutive language texts starting at this number, one for each Weights
// entry.
constexpr int FirstWeightText = 26;
// Element texts in list order: text, selection fill, selected text, background.
constexpr std::array<int, 4> ElementTexts = {77, 79, 78, 80};
// These fallbacks are in the same order as ElementTexts and are indexed by element.
constexpr const char *ElementFallbacks[] = {"Text", "Selection", "Selected Text", "Background"};
constexpr const char *WeightFallbacks[] = {"Default", "Normal", "Bold", "Heavy"};
// These names serve both as prefixes for the fields' object names and as the row labels.
constexpr const char *PartNames[] = {"Red", "Green", "Blue"};

QString text(int number, const char *fallback)
{
    const QString found = languageText(number);
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

QLineEdit *field(int value, const QString &name, int height, int minimum, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    // The validator limits typing to the range minimum..99999; the colour fields pass -1 as the
    // minimum so they can hold the default.
    edit->setValidator(new QIntValidator(minimum, 99999, edit));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setMinimumHeight(height);
    return edit;
}

ColorTriple &part(MenuStyle &style, int element)
{
    // Any element other than 1 to 3 falls through to the text colour.
    switch (element) {
    case 1:
        return style.selectionFill;
    case 2:
        return style.selectedText;
    case 3:
        return style.background;
    default:
        return style.text;
    }
}

} // namespace

MenuStyleDialog::MenuStyleDialog(const MenuStyle &style, QWidget *parent) : QDialog(parent), m_style(style)
{
    const int scale = dialoglook::makeFullScreen(*this);
    const int height = dialoglook::TouchTarget * scale;
    const QString title = text(MenuTitleText, "Menu");
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(tr("Font Attributes:"), page));
    m_fontHeight = field(style.font.height, QStringLiteral("fontHeight"), height, 0, page);
    m_fontWidth = field(style.font.width, QStringLiteral("fontWidth"), height, 0, page);
    form->addRow(tr("Height"), m_fontHeight);
    form->addRow(tr("Width"), m_fontWidth);
    m_weight = new QComboBox(page);
    m_weight->setObjectName(QStringLiteral("weight"));
    m_weight->setMinimumHeight(height);
    for (int i = 0; i < int(sloteditor::Weights.size()); ++i)
        m_weight->addItem(text(FirstWeightText + i, WeightFallbacks[i]));
    m_weight->setCurrentIndex(sloteditor::weightIndex(style.font.weight));
    form->addRow(tr("Weight"), m_weight);

    m_element = new QComboBox(page);
    m_element->setObjectName(QStringLiteral("element"));
    m_element->setMinimumHeight(height);
    for (int i = 0; i < Elements; ++i)
        m_element->addItem(text(ElementTexts[size_t(i)], ElementFallbacks[i]));
    form->addRow(tr("Element:"), m_element);
    m_swatch = new QPushButton(page);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setMinimumHeight(height);
    form->addRow(tr("Color"), m_swatch);
    for (int element = 0; element < Elements; ++element) {
        // The starting values come from the copy of the style kept by the dialog.
        const ColorTriple colour = part(m_style, element);
        const int values[] = {colour.red, colour.green, colour.blue};
        for (int p = 0; p < 3; ++p) {
            QLineEdit *edit =
                field(values[p], QStringLiteral("%1%2").arg(QLatin1String(PartNames[p])).arg(element), height,
                      -1, page);
            connect(edit, &QLineEdit::textChanged, this, &MenuStyleDialog::updateSwatch);
            m_fields[size_t(element)][size_t(p)] = edit;
        }
    }
    // The three rows hold the chosen element's fields; the others are hidden in the same place.
    for (int p = 0; p < 3; ++p) {
        auto *stack = new QHBoxLayout;
        for (int element = 0; element < Elements; ++element)
            stack->addWidget(m_fields[size_t(element)][size_t(p)]);
        form->addRow(tr(PartNames[p]), stack);
    }
    column->addWidget(page, 1);

    // activated fires only on a user choice, so the initial state is set by showElement(0) at the
    // end.
    connect(m_element, &QComboBox::activated, this, &MenuStyleDialog::showElement);
    connect(m_swatch, &QPushButton::clicked, this, [this] {
        const auto chosen = pickPaletteColor(m_swatch);
        if (!chosen)
            return;
        // Writing the fields emits textChanged, which repaints the swatch.
        const auto &fields = m_fields[size_t(m_element->currentIndex())];
        fields[0]->setText(QString::number(chosen->red));
        fields[1]->setText(QString::number(chosen->green));
        fields[2]->setText(QString::number(chosen->blue));
    });

    auto *bar = new ButtonBar(scale, this);
    connect(bar->addButton(tr("OK"), QStringLiteral("ok")), &QPushButton::clicked, this, &QDialog::accept);
    connect(bar->addButton(tr("Cancel"), QStringLiteral("cancel"), true), &QPushButton::clicked, this,
            &QDialog::reject);
    column->addWidget(bar);
    // Hides every element's fields except the first before the dialog is shown.
    showElement(0);
}

void MenuStyleDialog::showElement(int element)
{
    for (int e = 0; e < Elements; ++e) {
        for (QLineEdit *edit : m_fields[size_t(e)])
            edit->setVisible(e == element);
    }
    updateSwatch();
}

ColorTriple MenuStyleDialog::colorOf(int element) const
{
    const auto &fields = m_fields[size_t(element)];
    return {fields[0]->text().toInt(), fields[1]->text().toInt(), fields[2]->text().toInt()};
}

void MenuStyleDialog::updateSwatch()
{
    // Returns early when the element combo does not exist yet or has no row selected.
    if (!m_element || m_element->currentIndex() < 0)
        return;
    showColorOnSwatch(*m_swatch, colorOf(m_element->currentIndex()));
}

MenuStyle MenuStyleDialog::style() const
{
    // Starting from the stored copy keeps any style members that this dialog does not edit.
    MenuStyle result = m_style;
    result.font.height = m_fontHeight->text().toInt();
    result.font.width = m_fontWidth->text().toInt();
    if (m_weight->currentIndex() >= 0)
        result.font.weight = sloteditor::Weights[size_t(m_weight->currentIndex())];
    // The font is clamped here; the colour parts are stored as typed.
    result.font = result.font.clamped();
    for (int element = 0; element < Elements; ++element)
        part(result, element) = colorOf(element);
    return result;
}

bool editMenuStyle(QWidget *owner, const QString &themeFolder)
{
    const QString path = menuStyleFilePath(themeFolder);
    MenuStyleDialog dialog(MenuStyle::read(path), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    // A write failure is only logged, and true is still returned.
    if (!dialog.style().write(path, &error))
        qCWarning(lcMenuStyle) << "cannot write" << path << error;
    return true;
}

} // namespace kyr
