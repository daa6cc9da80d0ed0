/*
 * Edits where the Menu button sits. Four coordinate fields are shown, and two pairs of check boxes
 * act as radio buttons for which way the popup opens. A Disable box greys out everything else.
 * place() reads the controls back; when Disable is ticked the edges stay at MenuButtonPlace's
 * defaults. editMenuButton copies the page layout into the dialog, runs it modally, and on OK
 * writes the result back and saves through the model.
 */
#include "desktop/editors/MenuButtonDialog.h"

#include "desktop/model/DesktopModel.h"
#include "library/Language.h"
#include "library/widgets/DialogLook.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr {

namespace {

// The language text number of the dialog title; "Menu" is used when it is empty.
constexpr int MenuTitleText = 48;

QLineEdit *coordinateField(int value, const char *name, int height, QWidget *parent)
{
    auto *field = new QLineEdit(QString::number(value), parent);
    field->setObjectName(QString::fromLatin1(name));
    // The validator limits the field to 0..MaxCoordinate while the user types; number() clamps
    // again on the way out.
    field->setValidator(new QIntValidator(0, MaxCoordinate, field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setMinimumHeight(height);
    return field;
}

QCheckBox *box(const QString &label, const char *name, int height, int scale, QWidget *parent)
{
    auto *check = new QCheckBox(label, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setMinimumHeight(height);
    // A style sheet of its own would drop the dialog's font size, so it names it again.
    check->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: %1px; } QCheckBox::indicator { width: %2px; height: %2px; }")
            .arg(dialoglook::FontPixels * scale)
            .arg(height * 2 / 3));
    return check;
}

// Two boxes that work as a pair of radio buttons: ticking one unticks the other, and one stays ticked.
void pair(QCheckBox *first, QCheckBox *second)
{
    // setChecked does not emit clicked, so the two connections never trigger each other.
    const auto tick = [](QCheckBox *ticked, QCheckBox *other) {
        ticked->setChecked(true);
        other->setChecked(false);
    };
    // Clicking the ticked box, which Qt unticks, ticks it again, so one box of the pair always
    // stays ticked.
    QObject::connect(first, &QCheckBox::clicked, second, [=] { tick(first, second); });
    QObject::connect(second, &QCheckBox::clicked, first, [=] { tick(second, first); });
}

int number(const QLineEdit *field)
{
    // Empty text reads as 0 before clamping.
    return clampCoordinate(field->text().toInt());
}

} // namespace

MenuButtonDialog::MenuButtonDialog(const MenuButtonPlace &place, QWidget *parent) : QDialog(parent)
{
    const int scale = dialoglook::makeFullScreen(*this);
    const int height = dialoglook::TouchTarget * scale;
    QString title = languageText(MenuTitleText);
    if (title.isEmpty())
        title = QStringLiteral("Menu");
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(tr("Coordinates:"), page));
    m_left = coordinateField(place.edges.left, "left", height, page);
    m_top = coordinateField(place.edges.top, "top", height, page);
    m_right = coordinateField(place.edges.right, "right", height, page);
    m_bottom = coordinateField(place.edges.bottom, "bottom", height, page);
    form->addRow(tr("Left"), m_left);
    form->addRow(tr("Top"), m_top);
    form->addRow(tr("Right"), m_right);
    form->addRow(tr("Bottom"), m_bottom);
    m_opensBelow = box(tr("Top"), "opensBelow", height, scale, page);
    m_opensAbove = box(tr("Bottom"), "opensAbove", height, scale, page);
    m_alignLeft = box(tr("Left"), "alignLeft", height, scale, page);
    m_alignRight = box(tr("Right"), "alignRight", height, scale, page);
    pair(m_opensBelow, m_opensAbove);
    pair(m_alignLeft, m_alignRight);
    // Only the value 1 ticks the opens-above box; any other value, such as 0 or 2, ticks the
    // opens-below box.
    m_opensAbove->setChecked(place.opensAbove == 1);
    m_opensBelow->setChecked(place.opensAbove != 1);
    m_alignRight->setChecked(place.alignedRight == 1);
    m_alignLeft->setChecked(place.alignedRight != 1);
    auto *vertical = new QHBoxLayout;
    vertical->addWidget(m_opensBelow);
    vertical->addWidget(m_opensAbove);
    auto *horizontal = new QHBoxLayout;
    horizontal->addWidget(m_alignLeft);
    horizontal->addWidget(m_alignRight);
    form->addRow(new QLabel(tr("Vertical Alignment:"), page));
    form->addRow(vertical);
    form->addRow(new QLabel(tr("Horizontal Alignment:"), page));
    form->addRow(horizontal);
    m_disable = box(tr("Disable Slot"), "disable", height, scale, page);
    connect(m_disable, &QCheckBox::clicked, this, &MenuButtonDialog::disableClicked);
    form->addRow(m_disable);
    column->addWidget(page, 1);

    auto *bar = new ButtonBar(scale, this);
    connect(bar->addButton(tr("OK"), QStringLiteral("ok")), &QPushButton::clicked, this, &QDialog::accept);
    connect(bar->addButton(tr("Cancel"), QStringLiteral("cancel"), true), &QPushButton::clicked, this,
            &QDialog::reject);
    column->addWidget(bar);

    // Right and bottom both 0 mean the button is switched off. setChecked does not emit clicked,
    // so disableClicked is called directly to grey out the controls.
    if (place.edges.right == 0 && place.edges.bottom == 0) {
        m_disable->setChecked(true);
        disableClicked();
    }
}

void MenuButtonDialog::disableClicked()
{
    // Every control except Disable itself is enabled exactly when Disable is unticked.
    const bool on = !m_disable->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_left, m_top, m_right, m_bottom, m_opensBelow,
                                                       m_opensAbove, m_alignLeft, m_alignRight})
        w->setEnabled(on);
}

MenuButtonPlace MenuButtonDialog::place() const
{
    MenuButtonPlace result;
    // When Disable is ticked the edges keep their default value, which marks the button as
    // switched off.
    if (!m_disable->isChecked())
        result.edges = {number(m_top), number(m_left), number(m_right), number(m_bottom)};
    // The pair keeps exactly one box ticked, so reading one box of each pair is enough.
    result.opensAbove = m_opensBelow->isChecked() ? 0 : 1;
    result.alignedRight = m_alignLeft->isChecked() ? 0 : 1;
    return result;
}

bool editMenuButton(QWidget *owner, DesktopModel &model)
{
    PageLayout &layout = model.layout();
    MenuButtonDialog dialog({layout.menuButton, layout.menuOpensAbove, layout.menuAlignedRight}, owner);
    // On Cancel the layout is left untouched and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const MenuButtonPlace place = dialog.place();
    layout.menuButton = place.edges;
    layout.menuOpensAbove = place.opensAbove;
    layout.menuAlignedRight = place.alignedRight;
    (void)model.saveLayout(); // a failure is reported through the model's hook
    return true;
}

} // namespace kyr
