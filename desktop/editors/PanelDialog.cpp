/*
 * Builds the calendar or tasks panel dialog: a Coordinates tab with a row-count combo and three
 * integer fields, and a Text tab holding the shared font-and-colour editor, all filled from the
 * loaded PanelFields. While the row count is 0, rowsChosen disables the coordinates and the whole
 * font editor. fields() starts from a copy of the loaded fields, so members the dialog has no
 * control for pass through, and overwrites the rest from the widgets. configurePanel runs it
 * modally for the model's current page, applies the result to the layout and saves it.
 */
#include "desktop/editors/PanelDialog.h"

#include "desktop/editors/ConfigureTexts.h"
#include "desktop/editors/FontColorFields.h"
#include "desktop/model/DesktopModel.h"
#include "library/widgets/DialogLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr {

namespace {

using paneldialog::PanelFields;
using paneldialog::PanelMode;

constexpr int CalendarTitleText = 164;
constexpr int TasksTitleText = 165;
constexpr int PlaceTabText = 401;
constexpr int TextTabText = 404;

// The validator bounds run from minimum to MaxCoordinate; left and top pass -MaxCoordinate and may
// go negative, width passes 0.
QLineEdit *coordinateField(const char *name, int height, int minimum, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(new QIntValidator(minimum, MaxCoordinate, field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(height);
    return field;
}

// Tasks picks the tasks format and every other mode gets the calendar one; titleWithPage is given
// that format with its %d and the page.
QString titleFor(PanelMode mode, int page)
{
    const QString format = mode == PanelMode::Tasks ? editorText(TasksTitleText, "Tasks: Page %d")
                                                    : editorText(CalendarTitleText, "Calendar: Page %d");
    return paneldialog::titleWithPage(format, page);
}

} // namespace

PanelDialog::PanelDialog(PanelMode mode, const PanelFields &fields, int page, QWidget *parent)
    : QDialog(parent), m_loaded(fields)
{
    const int scale = dialoglook::makeFullScreen(*this);
    const QString title = titleFor(mode, page);
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDocumentMode(true);
    // On the tab bar alone: a style sheet on the tab widget would give the pages the style's font size. A
    // style sheet of its own drops the dialog's font size, so it names it again.
    m_tabs->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar { font-size: %3px; } QTabBar::tab { min-height: %1px; padding: 0 %2px; }")
            .arg(dialoglook::TouchTarget * scale)
            .arg(dialoglook::Margin * scale)
            .arg(dialoglook::FontPixels * scale));
    m_tabs->addTab(dialoglook::scrolling(buildPlaceTab(scale)), editorText(PlaceTabText, "Coordinates"));
    m_fontColor = new FontColorFields(editorText(texts::Attributes, "Attributes:"),
                                      editorText(texts::TextColor, "Text Color"), scale);
    m_tabs->addTab(dialoglook::scrolling(m_fontColor), editorText(TextTabText, "Text"));
    column->addWidget(m_tabs, 1);

    auto *bar = new ButtonBar(scale, this);
    connect(bar->addButton(editorText(texts::Ok, "OK"), QStringLiteral("ok")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(bar->addButton(editorText(texts::Cancel, "Cancel"), QStringLiteral("cancel"), true),
            &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(bar);

    m_left->setText(QString::number(fields.left));
    m_top->setText(QString::number(fields.top));
    m_width->setText(QString::number(fields.width));
    m_fontColor->setFont(fields.font);
    m_fontColor->setColor(fields.color);
    // Item i of the combo reads i, so the index is the row count; clamping keeps a stored value
    // outside 0..MaxRows from selecting nothing, e.g. -3 becomes 0 and hides the panel's fields.
    m_rows->setCurrentIndex(std::clamp(fields.rows, 0, PanelLayout::MaxRows));
    // setCurrentIndex emits only when the index changes; a stored 0 leaves the combo where it
    // started, so the call is made by hand to disable the fields.
    rowsChosen(m_rows->currentIndex());
}

QWidget *PanelDialog::buildPlaceTab(int scale)
{
    const int height = dialoglook::TouchTarget * scale;
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rows = new QComboBox(page);
    m_rows->setObjectName(QStringLiteral("rows"));
    m_rows->setMinimumHeight(height);
    for (int rows = 0; rows <= PanelLayout::MaxRows; ++rows)
        m_rows->addItem(QString::number(rows));
    // Connected only after the items are added: the first addItem makes index 0 current and emits,
    // which would run rowsChosen while m_left, m_top, m_width and m_fontColor are still null.
    connect(m_rows, &QComboBox::currentIndexChanged, this, &PanelDialog::rowsChosen);
    form->addRow(editorText(texts::NumberOfItems, "Number of Items:"), m_rows);
    auto *heading = new QLabel(editorText(texts::Coordinates, "Coordinates:"), page);
    heading->setMinimumHeight(height);
    form->addRow(heading);
    m_left = coordinateField("left", height, -MaxCoordinate, page);
    m_top = coordinateField("top", height, -MaxCoordinate, page);
    m_width = coordinateField("width", height, 0, page);
    form->addRow(editorText(texts::Left, "Left"), m_left);
    form->addRow(editorText(texts::Top, "Top"), m_top);
    form->addRow(editorText(68, "Width"), m_width);
    return page;
}

void PanelDialog::rowsChosen(int rows)
{
    const bool shown = rows > 0;
    // The font editor is disabled with the coordinates, so with 0 rows only the row count stays
    // editable.
    for (QWidget *field : std::initializer_list<QWidget *>{m_left, m_top, m_width, m_fontColor})
        field->setEnabled(shown);
}

PanelFields PanelDialog::fields() const
{
    PanelFields result = m_loaded;
    // toInt gives 0 for a field left empty or holding only a minus sign, which the validator lets
    // stand while editing.
    result.left = m_left->text().toInt();
    result.top = m_top->text().toInt();
    result.width = m_width->text().toInt();
    // An index of -1 means no selection; the loaded row count is then kept.
    if (m_rows->currentIndex() >= 0)
        result.rows = m_rows->currentIndex();
    result.font = m_fontColor->font(m_loaded.font.weight);
    result.color = m_fontColor->color();
    return result;
}

bool configurePanel(QWidget *owner, DesktopModel &model, PanelMode mode)
{
    PanelDialog dialog(mode, paneldialog::panelFields(model.layout(), mode), model.page(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paneldialog::applyPanelFields(model.layout(), mode, dialog.fields());
    // A failed write is reported through the model; the page shows the new settings all the same.
    (void)model.saveLayout();
    return true;
}

} // namespace kyr
