/*
 * Lists every item of the model's current page and lets the user edit, remove, preview, re-layer
 * and reorder items one at a time. Each action writes through the model at once and then calls
 * rebuild(), which reloads the list from the model and reselects the item by its code.
 * selectionChanged() then decides which buttons apply to that code. Optional hooks supply the
 * panel and page-font editors and the desktop preview, and actions whose hook is missing stay
 * disabled. m_written records whether anything reached the model.
 */
#include "desktop/editors/SlotListDialog.h"

#include "common/Format.h"
#include "desktop/editors/ListTexts.h"
#include "desktop/editors/MenuButtonDialog.h"
#include "desktop/editors/SlotEditorEntry.h"
#include "desktop/model/DesktopModel.h"
#include "library/Language.h"
#include "library/widgets/DialogLook.h"
#include "platform/AskService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace kyr {

using namespace listtexts;

namespace {

// Each row carries its item code and stored layer value, so actions read them from the row instead
// of searching the model.
constexpr int CodeRole = Qt::UserRole;
constexpr int LayerRole = Qt::UserRole + 1;
constexpr int NumberChoices = 10; // "0" to "9" in the list; up to 99 may be typed
// No entry has this code, so rebuild() selects the first row.
constexpr int NoSelection = -1;
constexpr int MinimumComboLetters = 8;

} // namespace

SlotListDialog::SlotListDialog(DesktopModel &model, SlotListHooks hooks, QWidget *parent)
    : QDialog(parent), m_model(model), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("slotList"));
    m_scale = dialoglook::makeFullScreen(*this);
    build();
    rebuild(NoSelection);
}

SlotListDialog::~SlotListDialog()
{
    // Ends a preview still shown through the hooks, whichever way the dialog closed.
    stopPreview();
}

QPushButton *SlotListDialog::button(int textNumber, const char *fallback, const char *name)
{
    // A text number of 0 gives an empty button, as used for the arrow buttons, which carry icons
    // instead.
    auto *pushButton = new QPushButton(textNumber ? text(textNumber, fallback) : QString(), this);
    pushButton->setObjectName(QString::fromLatin1(name));
    pushButton->setMinimumHeight(dialoglook::TouchTarget * m_scale);
    // The style's wide default minimum would push three buttons past a 240-pixel screen.
    pushButton->setMinimumWidth(qMax(dialoglook::TouchTarget * m_scale,
                                     pushButton->fontMetrics().horizontalAdvance(pushButton->text()) +
                                         2 * dialoglook::Margin * m_scale));
    return pushButton;
}

void SlotListDialog::build()
{
    const int height = dialoglook::TouchTarget * m_scale;
    setWindowTitle(text(Slots, "Slots"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(dialoglook::RowSpacing * m_scale);
    m_title = new TitleStrip(windowTitle(), m_scale, TitleStrip::Kind::Program, this);
    column->addWidget(m_title);

    auto *body = new QVBoxLayout;
    const int margin = dialoglook::Margin * m_scale;
    body->setContentsMargins(margin, 0, margin, 0);
    body->setSpacing(dialoglook::RowSpacing * m_scale);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entries"));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListWidget::currentRowChanged, this, &SlotListDialog::selectionChanged);
    body->addWidget(m_list, 1);

    m_edit = button(Edit, "Edit", "edit");
    m_disable = button(Disable, "Disable", "disable");
    m_preview = button(Preview, "Preview", "preview");
    m_preview->setCheckable(true);
    connect(m_edit, &QPushButton::clicked, this, &SlotListDialog::edit);
    connect(m_disable, &QPushButton::clicked, this, &SlotListDialog::disable);
    connect(m_preview, &QPushButton::clicked, this, &SlotListDialog::togglePreview);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_edit);
    actions->addWidget(m_disable);
    actions->addWidget(m_preview);
    body->addLayout(actions);

    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("number"));
    m_number->setEditable(true);
    for (int n = 0; n < NumberChoices; ++n)
        m_number->addItem(QString::number(n));
    // Two characters and a digits-only pattern allow 0 to 99 to be typed; an empty field also
    // passes the validator and is rejected in setLayer().
    m_number->lineEdit()->setMaxLength(2);
    m_number->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_number));
    m_number->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_number->setInsertPolicy(QComboBox::NoInsert);
    m_number->setMinimumHeight(height);
    m_number->setFixedWidth(height * 3);
    m_behaviour = new QComboBox(this);
    m_behaviour->setObjectName(QStringLiteral("behaviour"));
    m_behaviour->addItem(text(OnlyThisLayer, "This layer only"));
    m_behaviour->addItem(text(HigherLayersToo, "Higher layers too"));
    m_behaviour->setMinimumHeight(height);
    // Long behaviour texts must not widen the dialog beyond a small screen.
    m_behaviour->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_behaviour->setMinimumContentsLength(MinimumComboLetters);
    m_set = button(Set, "Set", "set");
    connect(m_set, &QPushButton::clicked, this, &SlotListDialog::setLayer);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(text(Number, "Number:"), this), 1);
    numberRow->addWidget(m_number);
    numberRow->addWidget(m_set);
    body->addLayout(numberRow);
    auto *behaviourRow = new QHBoxLayout;
    behaviourRow->addWidget(new QLabel(text(Behaviour, "Behavior:"), this));
    behaviourRow->addWidget(m_behaviour, 1);
    body->addLayout(behaviourRow);

    m_up = button(0, "", "up");
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down = button(0, "", "down");
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton *arrow : {m_up, m_down})
        arrow->setIconSize(QSize(height * 2 / 3, height * 2 / 3));
    // Up moves the selected slot one row toward the top of the list, down one row toward the
    // bottom.
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    auto *order = new QHBoxLayout;
    order->addWidget(new QLabel(text(DrawOrder, "Draw Order"), this), 1);
    order->addWidget(m_up);
    order->addWidget(m_down);
    body->addLayout(order);
    column->addLayout(body, 1);

    auto *bar = new ButtonBar(m_scale, this);
    // OK renumbers the slots before accepting; Cancel only closes and keeps whatever was already
    // written.
    connect(bar->addButton(text(Ok, "OK"), QStringLiteral("ok")), &QPushButton::clicked, this,
            &SlotListDialog::finish);
    connect(bar->addButton(text(Cancel, "Cancel"), QStringLiteral("cancel"), true), &QPushButton::clicked,
            this, &QDialog::reject);
    column->addWidget(bar);
}

void SlotListDialog::rebuild(int selectCode)
{
    m_entries = slotlist::buildEntries(m_model, [](int n) { return languageText(n); });
    // Signals stay blocked while the list is cleared and refilled, so selectionChanged() never
    // runs on a half-built list; it is called once at the end instead.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    int row = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const slotlist::Entry &entry = m_entries[i];
        auto *item = new QListWidgetItem(entry.text, m_list);
        item->setData(CodeRole, entry.code);
        item->setData(LayerRole, entry.layerValue);
        item->setSizeHint(QSize(0, dialoglook::TouchTarget * m_scale));
        // If the code is gone, for example after a removal, the first row is selected.
        if (entry.code == selectCode)
            row = int(i);
    }
    const QString title = text(SlotsTitle, "Slots on Page %d: %d free");
    // The page number and the free-slot count are read again from the model after every change.
    m_title->setTitle(formatChecked(title, {qint64(m_model.page()), qint64(slotlist::freeSlots(m_model))}));
    m_list->setCurrentRow(row);
    selectionChanged();
}

int SlotListDialog::currentCode() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A code of 0 stands for no selection, and every action checks for it.
    return item ? item->data(CodeRole).toInt() : 0;
}

void SlotListDialog::selectionChanged()
{
    const int code = currentCode();
    const int row = m_list->currentRow();
    const bool slot = slotlist::isSlotCode(code);
    const bool layered = slot || slotlist::isPanelCode(code);
    const bool fixed = code == slotlist::DefaultFont;
    // Slots and the menu button always have an editor; panels and the default font have one only
    // when their hook is set.
    bool editable = slot || code == slotlist::MenuButton;
    if (slotlist::isPanelCode(code))
        editable = bool(m_hooks.editPanel);
    if (fixed)
        editable = bool(m_hooks.editPageFont);
    m_edit->setEnabled(code != 0 && editable);
    // The default-font entry can be neither removed nor previewed.
    m_disable->setEnabled(code != 0 && !fixed);
    m_preview->setEnabled(code != 0 && !fixed && m_hooks.preview);
    // Layer number and behaviour apply only to slots and panels.
    for (QWidget *control : std::initializer_list<QWidget *>{m_number, m_behaviour, m_set})
        control->setEnabled(layered);
    if (layered)
        showLayer(code, m_list->currentItem()->data(LayerRole).toInt());
    // An arrow is enabled only when the neighbouring row is also a slot, so a slot never moves
    // past a non-slot entry.
    const auto isSlotRow = [this](int r) {
        return r >= 0 && r < m_list->count() && slotlist::isSlotCode(m_list->item(r)->data(CodeRole).toInt());
    };
    m_up->setEnabled(slot && isSlotRow(row - 1));
    m_down->setEnabled(slot && isSlotRow(row + 1));
    // A running preview follows the new selection, or stops if it cannot show it.
    updatePreview();
}

void SlotListDialog::showLayer(int code, int layerValue)
{
    // layerChoiceOf splits the stored value into the number shown in the combo and the behaviour
    // index.
    const slotlist::LayerChoice choice = slotlist::layerChoiceOf(code, layerValue);
    m_number->setEditText(QString::number(choice.number));
    m_behaviour->setCurrentIndex(choice.behaviour);
}

void SlotListDialog::edit()
{
    const int code = currentCode();
    // The preview is ended before the editor opens, so it does not stay on screen during editing.
    stopPreview();
    if (!runEditor(code))
        return;
    m_written = true;
    // The editor may have freed the slot and re-numbered the page: every entry's number may be stale.
    rebuild(code);
}

bool SlotListDialog::runEditor(int code)
{
    if (slotlist::isSlotCode(code))
        return editSlotProperties(this, m_model, code, m_hooks.imageExtension);
    if (code == slotlist::MenuButton)
        return editMenuButton(this, m_model);
    if (slotlist::isPanelCode(code) && m_hooks.editPanel)
        return m_hooks.editPanel(this, m_model, code);
    if (code == slotlist::DefaultFont && m_hooks.editPageFont)
        return m_hooks.editPageFont(this, m_model);
    return false;
}

void SlotListDialog::disable()
{
    const int code = currentCode();
    // No selection and the default font cannot be removed.
    if (code == 0 || code == slotlist::DefaultFont)
        return;
    const Answer answer =
        askService().ask(this, text(RemoveCaption, "Remove Item"),
                         text(RemoveQuestion, "Do you want to remove this item from the desktop?"),
                         AskButtons::YesNo, AskIcon::Warning);
    if (answer != Answer::Yes)
        return;
    stopPreview();
    const slotlist::Outcome outcome = slotlist::disableEntry(m_model, code);
    if (outcome == slotlist::Outcome::Done)
        m_written = true;
    // The list is rebuilt whatever the outcome, so it shows the model as it now is.
    rebuild(code);
}

void SlotListDialog::setLayer()
{
    const int code = currentCode();
    bool isNumber = false;
    // Non-numeric text, including an empty field, fails here and is reported as a bad layer
    // number, as is any number that layerValueOf() refuses.
    const int number = m_number->currentText().toInt(&isNumber);
    const std::optional<int> value =
        isNumber ? slotlist::layerValueOf(code, {number, m_behaviour->currentIndex()}) : std::nullopt;
    if (!value) {
        askService().tell(this, text(Layer, "Layer"),
                          text(BadLayerNumber, "The layer number must be 0 to 99."), AskIcon::Warning);
        return;
    }
    QString error;
    const slotlist::Outcome outcome = slotlist::setLayerValue(m_model, code, *value, &error);
    // Only a failed write that comes with an error text is reported; other outcomes that are not
    // Done return without a message.
    if (outcome == slotlist::Outcome::WriteFailed && !error.isEmpty())
        tellError(error);
    if (outcome != slotlist::Outcome::Done)
        return;
    m_written = true;
    // For slots, the new value is also passed to the newItemLayer hook.
    if (slotlist::isSlotCode(code) && m_hooks.newItemLayer)
        m_hooks.newItemLayer(*value);
    rebuild(code);
}

void SlotListDialog::move(int step)
{
    const int row = m_list->currentRow();
    const int other = row + step;
    // Nothing happens at either end of the list.
    if (row < 0 || other < 0 || other >= m_list->count())
        return;
    const int code = m_list->item(row)->data(CodeRole).toInt();
    const int otherCode = m_list->item(other)->data(CodeRole).toInt();
    if (!slotlist::isSlotCode(code) || !slotlist::isSlotCode(otherCode))
        return;
    // A failure has been reported through the model's hook and changed nothing.
    if (!m_model.swapSlots(code, otherCode))
        return;
    m_written = true;
    // The moved slot now lives under the other number.
    rebuild(otherCode);
}

void SlotListDialog::togglePreview()
{
    if (m_previewShown) {
        stopPreview();
        return;
    }
    m_previewShown = true;
    updatePreview();
}

void SlotListDialog::updatePreview()
{
    if (!m_previewShown)
        return;
    const int code = currentCode();
    // The preview hook returns false when it cannot show the code, and the preview then stops.
    if (code == 0 || code == slotlist::DefaultFont || !m_hooks.preview || !m_hooks.preview(code))
        stopPreview();
    // The checkable button toggles itself on each click, so it is set back to the real preview
    // state here.
    m_preview->setChecked(m_previewShown);
}

void SlotListDialog::stopPreview()
{
    // endPreview runs only when a preview was actually shown, so repeated calls end it only once.
    if (m_previewShown && m_hooks.endPreview)
        m_hooks.endPreview();
    m_previewShown = false;
    if (m_preview)
        m_preview->setChecked(false);
}

void SlotListDialog::finish()
{
    stopPreview();
    // Renumbering runs on OK even if nothing else changed; when it writes, OK counts as a change.
    if (m_model.renumberSlots())
        m_written = true;
    accept();
}

void SlotListDialog::tellError(const QString &errorText)
{
    askService().tell(this, text(ErrorCaption, "Error"), errorText, AskIcon::Error);
}

bool showSlotList(QWidget *owner, DesktopModel &model, const SlotListHooks &hooks)
{
    SlotListDialog dialog(model, hooks, owner);
    dialog.exec();
    // Returns true if any action reached the model, also after Cancel, because every action is
    // written as soon as it is made.
    return dialog.hasWritten();
}

} // namespace kyr
