/*
 * Builds the clock or caption property dialog in three tabs (coordinates, font, action) from a
 * Setup that carries the whole layout, and returns an edited copy of that layout. The edits are
 * filled from the field the clock flag selects; layout() copies the setup's layout and overwrites
 * only that field and, for the clock, its alignment and date flag. The bar's preview window is
 * shown over the typed rectangle at construction and toggled by the frame's preview button. It is
 * hidden in done(), which accept and reject both reach; minimising the dialog rejects it.
 */
#include "taskbar/dialogs/TextFieldDialog.h"

#include "library/widgets/DialogLook.h"
#include "taskbar/dialogs/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr {

// The items follow FontWeights' order, so an item index is a weight entry; weightEntry's -1 for an
// unknown weight leaves no item selected.
void fillWeightList(QComboBox &list, int weight)
{
    list.addItems({dialogText(26, "Default"), dialogText(27, "Normal"), dialogText(28, "Bold"),
                   dialogText(29, "Heavy")});
    list.setCurrentIndex(weightEntry(weight));
}

TextFieldDialog::TextFieldDialog(const Setup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_preview(setup.preview)
{
    setObjectName(QStringLiteral("textFieldDialog"));
    DialogFrame frame = makeDialogFrame(
        *this, setup.clock ? QStringLiteral("Taskbar Clock") : QStringLiteral("Window Caption"), true);
    const int scale = frame.scale;
    // Every checkbox and the weight list get at least the scaled touch-target height.
    const int touch = dialoglook::TouchTarget * scale;
    // Refers into m_setup's layout: the clock field when the clock flag is set, else the caption.
    const TaskbarTextField &f = field();

    m_left = makeNumberEdit(f.left, scale, QStringLiteral("left"), this);
    m_top = makeNumberEdit(f.top, scale, QStringLiteral("top"), this);
    m_width = makeNumberEdit(f.width, scale, QStringLiteral("width"), this);
    m_showDate = new QCheckBox(QStringLiteral("Show Date"), this);
    m_showDate->setObjectName(QStringLiteral("showDate"));
    m_showDate->setMinimumHeight(touch);
    QVBoxLayout *position = frame.addTab(dialogText(401, "Coordinates"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Left"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Top"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 2);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_top, 1, 1);
    grid->addWidget(m_width, 1, 2);
    // The empty fourth column takes the spare width, keeping the three edits at the left.
    grid->setColumnStretch(3, 1);
    position->addLayout(grid);
    position->addWidget(m_showDate);
    position->addStretch(1);

    m_fontHeight = makeNumberEdit(f.font.height, scale, QStringLiteral("fontHeight"), this);
    m_fontWidth = makeNumberEdit(f.font.width, scale, QStringLiteral("fontWidth"), this);
    m_weight = new QComboBox(this);
    m_weight->setObjectName(QStringLiteral("weight"));
    m_weight->setMinimumHeight(touch);
    fillWeightList(*m_weight, f.font.weight);
    m_colour = new ColourFields(f.colour, scale, QStringLiteral("colour"), this);
    m_alignRight = new QCheckBox(QStringLiteral("Align Right"), this);
    m_alignRight->setObjectName(QStringLiteral("alignRight"));
    m_alignCentre = new QCheckBox(QStringLiteral("Align Center"), this);
    m_alignCentre->setObjectName(QStringLiteral("alignCentre"));
    m_alignRight->setMinimumHeight(touch);
    m_alignCentre->setMinimumHeight(touch);
    QVBoxLayout *look = frame.addTab(dialogText(25, "Font"));
    auto *font = new QGridLayout;
    font->addWidget(new QLabel(QStringLiteral("Height"), this), 0, 0);
    font->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 1);
    font->addWidget(new QLabel(QStringLiteral("Weight"), this), 0, 2);
    font->addWidget(m_fontHeight, 1, 0);
    font->addWidget(m_fontWidth, 1, 1);
    font->addWidget(m_weight, 1, 2);
    font->setColumnStretch(3, 1);
    look->addLayout(font);
    auto *colourGroup = new QGroupBox(QStringLiteral("Text Color"), this);
    (new QVBoxLayout(colourGroup))->addWidget(m_colour);
    look->addWidget(colourGroup);
    look->addWidget(m_alignRight);
    look->addWidget(m_alignCentre);
    look->addStretch(1);

    m_action = new ActionPanel(actionTargets(true, false), scale, this);
    QVBoxLayout *actionTab = frame.addTab(dialogText(402, "Action"));
    actionTab->addWidget(m_action);
    actionTab->addStretch(1);
    m_action->setChoice(setup.action);

    // The caption has no alignment or date line, so those boxes are hidden, and layout() writes
    // them only for the clock.
    if (setup.clock) {
        // AlignLeft leaves both boxes unchecked.
        m_alignRight->setChecked(setup.layout.clockAlignment == TaskbarLayout::AlignRight);
        m_alignCentre->setChecked(setup.layout.clockAlignment == TaskbarLayout::AlignCentre);
        m_showDate->setChecked(setup.layout.clockShowsDate != 0);
    } else {
        m_alignRight->hide();
        m_alignCentre->hide();
        m_showDate->hide();
    }
    // The two boxes allow one or neither: ticking one clears the other, and neither ticked means
    // left. clicked fires only on user action, so the setChecked calls above trigger nothing.
    connect(m_alignRight, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_alignCentre->setChecked(false);
    });
    connect(m_alignCentre, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_alignRight->setChecked(false);
    });
    connect(frame.preview, &QPushButton::clicked, this, &TextFieldDialog::togglePreview);
    // previewRect reads the line edits, so later typing reaches the preview only when the button
    // toggles it.
    m_preview.show(previewRect());
}

const TaskbarTextField &TextFieldDialog::field() const
{
    return m_setup.clock ? m_setup.layout.clock : m_setup.layout.caption;
}

TaskbarLayout TextFieldDialog::layout() const
{
    // A copy of the whole setup layout, so every value this dialog does not edit passes through
    // unchanged.
    TaskbarLayout layout = m_setup.layout;
    TaskbarTextField &f = m_setup.clock ? layout.clock : layout.caption;
    f.left = numberOf(m_left);
    f.top = numberOf(m_top);
    f.width = numberOf(m_width);
    f.colour = m_colour->colour();
    // A weight the list does not know stays as it was stored.
    f.font = FontTriple{numberOf(m_fontHeight), numberOf(m_fontWidth),
                        weightOfEntry(m_weight->currentIndex(), f.font.weight)};
    if (m_setup.clock) {
        // Right is tested first; the click handlers keep both from being ticked at once.
        layout.clockAlignment = m_alignRight->isChecked()    ? TaskbarLayout::AlignRight
                                : m_alignCentre->isChecked() ? TaskbarLayout::AlignCentre
                                                             : TaskbarLayout::AlignLeft;
        layout.clockShowsDate = m_showDate->isChecked() ? 1 : 0;
    }
    return layout;
}

ActionChoice TextFieldDialog::action() const
{
    return m_action->choice();
}

QRect TextFieldDialog::previewRect() const
{
    // The field's own rectangle: from its left and top across its width, down to the bar's last row.
    const TaskbarTextField typed{numberOf(m_left), numberOf(m_top), numberOf(m_width), {}, {}};
    const TaskbarRect r = typed.rect(m_setup.barHeight);
    // QRect built from two corner points includes both, so its width is right - left + 1.
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

void TextFieldDialog::togglePreview()
{
    m_preview.toggle(previewRect());
}

void TextFieldDialog::done(int result)
{
    // Hidden before QDialog::done so the preview never outlives the dialog, however it ends.
    m_preview.hide();
    QDialog::done(result);
}

void TextFieldDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimising counts as cancelling: reject() ends the dialog, and runTaskbarDialog then stores
    // nothing.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        reject();
}

} // namespace kyr
