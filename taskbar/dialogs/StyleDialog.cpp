/*
 * Edits the popup menus' look, four colours and the menu font, on a copy of the bar's layout. All
 * four colour sets are built at once and a combo box shows one at a time, so edits to a hidden set
 * survive switching; layout() reads every set and the font fields back into the copy.
 */
#include "taskbar/dialogs/StyleDialog.h"

#include "library/widgets/DialogLook.h"
#include "taskbar/dialogs/DialogParts.h"
#include "taskbar/dialogs/TextFieldDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kyr {

namespace {

// Enumerator order matches both the combo box items and the m_colours slots, so a combo index
// selects a colour set directly.
enum Entry
{
    TextEntry,
    SelectionEntry,
    SelectedTextEntry,
    BackgroundEntry,
};

} // namespace

StyleDialog::StyleDialog(const TaskbarLayout &layout, QWidget *parent) : QDialog(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("styleDialog"));
    DialogFrame frame = makeDialogFrame(*this, QStringLiteral("Taskbar Popups"), false);
    const int scale = frame.scale;
    const int touch = dialoglook::TouchTarget * scale;
    QVBoxLayout *page = frame.addTab(QStringLiteral("Taskbar Popups"));

    m_entry = new QComboBox(this);
    m_entry->setObjectName(QStringLiteral("entry"));
    m_entry->setMinimumHeight(touch);
    m_entry->addItems({dialogText(77, "Text"), dialogText(79, "Selection"), dialogText(78, "Selected Text"),
                       dialogText(80, "Background")});
    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(new QLabel(QStringLiteral("Element:"), this));
    entryRow->addWidget(m_entry, 1);
    page->addLayout(entryRow);

    auto *colourGroup = new QGroupBox(QStringLiteral("Color"), this);
    auto *colourLayout = new QVBoxLayout(colourGroup);
    // Start values and object-name prefixes, both in Entry order.
    const std::array<ColorTriple, 4> colours{layout.menuText, layout.menuSelection, layout.menuSelectedText,
                                             layout.menuBackground};
    const std::array<QString, 4> names{QStringLiteral("text"), QStringLiteral("selection"),
                                       QStringLiteral("selectedText"), QStringLiteral("background")};
    for (size_t i = 0; i < m_colours.size(); ++i) {
        m_colours.at(i) = new ColourFields(colours.at(i), scale, names.at(i), colourGroup);
        colourLayout->addWidget(m_colours.at(i));
    }
    page->addWidget(colourGroup);

    m_fontHeight = makeNumberEdit(layout.menuFont.height, scale, QStringLiteral("fontHeight"), this);
    m_fontWidth = makeNumberEdit(layout.menuFont.width, scale, QStringLiteral("fontWidth"), this);
    m_weight = new QComboBox(this);
    m_weight->setObjectName(QStringLiteral("weight"));
    m_weight->setMinimumHeight(touch);
    fillWeightList(*m_weight, layout.menuFont.weight);
    page->addWidget(new QLabel(QStringLiteral("Font Attributes:"), this));
    auto *font = new QGridLayout;
    font->addWidget(new QLabel(QStringLiteral("Height"), this), 0, 0);
    font->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 1);
    font->addWidget(new QLabel(QStringLiteral("Weight"), this), 0, 2);
    font->addWidget(m_fontHeight, 1, 0);
    font->addWidget(m_fontWidth, 1, 1);
    font->addWidget(m_weight, 1, 2);
    font->setColumnStretch(3, 1);
    page->addLayout(font);
    page->addStretch(1);

    // Both signals lead to showEntry, so an index change from code as well as a pick by the user
    // shows the matching set.
    connect(m_entry, &QComboBox::activated, this, &StyleDialog::showEntry);
    connect(m_entry, &QComboBox::currentIndexChanged, this, &StyleDialog::showEntry);
    // Until the first signal, only the text colour set is visible.
    showEntry(TextEntry);
}

void StyleDialog::showEntry(int entry)
{
    // Hides every set but the chosen one; an index outside 0 to 3, such as -1 for an empty
    // selection, hides them all.
    for (size_t i = 0; i < m_colours.size(); ++i)
        m_colours.at(i)->setVisible(int(i) == entry);
}

TaskbarLayout StyleDialog::layout() const
{
    // Starts from the layout passed in, so fields this dialog does not edit pass through
    // unchanged.
    TaskbarLayout layout = m_layout;
    layout.menuText = m_colours.at(TextEntry)->colour();
    layout.menuSelection = m_colours.at(SelectionEntry)->colour();
    layout.menuSelectedText = m_colours.at(SelectedTextEntry)->colour();
    layout.menuBackground = m_colours.at(BackgroundEntry)->colour();
    // Blank or non-numeric font sizes read as 0; the weight comes from the chosen entry, with the
    // stored weight passed alongside the index.
    layout.menuFont = FontTriple{numberOf(m_fontHeight), numberOf(m_fontWidth),
                                 weightOfEntry(m_weight->currentIndex(), layout.menuFont.weight)};
    return layout;
}

} // namespace kyr
