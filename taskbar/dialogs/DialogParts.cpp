/*
 * Builds the controls the taskbar's property dialogs share: touch-sized number fields read back as
 * integers, the action panel that switches between a point and a program to run, colour fields
 * tied to a swatch and a palette popup, and the full-screen frame of title, scrolling tabs and
 * button bar. Sizes are unscaled units multiplied by the scale the frame gets from making the
 * dialog full screen, so callers build the frame first and pass its scale to every part. A colour
 * flows from the popup through the swatch's picked signal into the fields, and from the fields'
 * text back to the swatch.
 */
#include "taskbar/dialogs/DialogParts.h"

#include "filebrowser/FileBrowserClient.h"
#include "library/Language.h"
#include "library/widgets/Colors.h"
#include "library/widgets/DialogLook.h"
#include "taskbar/model/ActionFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <climits>

namespace kyr {

namespace {

// Unscaled sizes, except that the swatch inset is never multiplied by the scale: at scale 2 a
// palette item is 200 by 40 and its colour still stops 2 pixels from its top and bottom.
constexpr int SwatchInset = 2;
constexpr int PickerItemWidth = 100;
constexpr int PickerItemHeight = 20;
constexpr int NumberEditWidth = 36;

int touchHeight(int scale)
{
    return dialoglook::TouchTarget * scale;
}

// A palette entry of the picker: its colour across the item, 2 pixels inside the top and bottom.
class PaletteItem : public QWidget
{
public:
    PaletteItem(const ColorTriple &colour, int scale) : m_colour(colour)
    {
        setFixedSize(PickerItemWidth * scale, PickerItemHeight * scale);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour spans the full width and leaves a SwatchInset strip above and below, which
        // keeps a gap between neighbouring palette items.
        painter.fillRect(rect().adjusted(0, SwatchInset, 0, -SwatchInset), toColor(m_colour));
    }

private:
    ColorTriple m_colour;
};

} // namespace

// An empty language text counts as missing, so the English literal is shown instead.
QString dialogText(int number, const char *english)
{
    const QString text = languageText(number);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// The validator takes any signed int, so while typing the field may be empty or hold a lone minus
// sign; numberOf reads both as 0.
QLineEdit *makeNumberEdit(int value, int scale, const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(objectName);
    edit->setValidator(new QIntValidator(INT_MIN, INT_MAX, edit));
    edit->setMinimumHeight(touchHeight(scale));
    edit->setMinimumWidth(NumberEditWidth * scale);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// Surrounding spaces are ignored, and text that is not a whole number, an empty field included,
// gives 0 because QString::toInt returns 0 on failure.
int numberOf(const QLineEdit *edit)
{
    return edit->text().trimmed().toInt();
}

// --- Action panel -------------------------------------------------------------------------------------

ActionPanel::ActionPanel(const QStringList &targets, int scale, QWidget *parent)
    : QWidget(parent), m_point(new QCheckBox(QStringLiteral("Point:"), this)),
      m_execute(new QCheckBox(QStringLiteral("Execute:"), this)),
      m_x(makeNumberEdit(0, scale, QStringLiteral("pointX"), this)),
      m_y(makeNumberEdit(0, scale, QStringLiteral("pointY"), this)), m_target(new QComboBox(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this))
{
    m_point->setObjectName(QStringLiteral("point"));
    m_execute->setObjectName(QStringLiteral("execute"));
    m_target->setObjectName(QStringLiteral("target"));
    m_browse->setObjectName(QStringLiteral("browse"));
    // The list is editable so a path can be typed; NoInsert keeps typed text out of the item list,
    // and the line edit gets the same MaxActionLine limit that browse applies.
    m_target->setEditable(true);
    m_target->addItems(targets);
    m_target->setMaxCount(targets.size() + 1);
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->lineEdit()->setMaxLength(MaxActionLine);
    for (QWidget *w : {static_cast<QWidget *>(m_point), static_cast<QWidget *>(m_execute),
                       static_cast<QWidget *>(m_target), static_cast<QWidget *>(m_browse)})
        w->setMinimumHeight(touchHeight(scale));
    m_browse->setMinimumWidth(touchHeight(scale));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Rows: the Point box, then X and Y with labels, then the Execute box, then the target list
    // beside the browse button; column 4 takes the spare width so the fields keep their own sizes.
    grid->addWidget(m_point, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("X"), this), 1, 0);
    grid->addWidget(m_x, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), this), 1, 2);
    grid->addWidget(m_y, 1, 3);
    grid->addWidget(m_execute, 2, 0, 1, 4);
    auto *row = new QHBoxLayout;
    row->addWidget(m_target, 1);
    row->addWidget(m_browse);
    grid->addLayout(row, 3, 0, 1, 4);
    grid->setColumnStretch(4, 1);

    // The two boxes act as a radio pair: clicked arrives after Qt has toggled the box, and setKind
    // then checks the clicked one and unchecks the other, so clicking an already checked box
    // leaves it checked.
    connect(m_point, &QCheckBox::clicked, this, [this] { setKind(ActionChoice::Kind::Point); });
    connect(m_execute, &QCheckBox::clicked, this, [this] { setKind(ActionChoice::Kind::Execute); });
    connect(m_browse, &QPushButton::clicked, this, &ActionPanel::browse);
}

void ActionPanel::setChoice(const ActionChoice &choice)
{
    m_x->setText(QString::number(choice.x));
    m_y->setText(QString::number(choice.y));
    m_target->setEditText(choice.target);
    setKind(choice.kind);
}

ActionChoice ActionPanel::choice() const
{
    ActionChoice choice;
    // Any state with Point unchecked counts as Execute; the numbers and target are read whatever
    // the kind.
    choice.kind = m_point->isChecked() ? ActionChoice::Kind::Point : ActionChoice::Kind::Execute;
    choice.x = numberOf(m_x);
    choice.y = numberOf(m_y);
    choice.target = m_target->currentText();
    return choice;
}

// Reapplies the last enabled state, so switching kind while the element is disabled keeps
// everything off.
void ActionPanel::setKind(ActionChoice::Kind kind)
{
    const bool point = kind == ActionChoice::Kind::Point;
    m_point->setChecked(point);
    m_execute->setChecked(!point);
    setFieldsEnabled(m_enabled);
}

void ActionPanel::setFieldsEnabled(bool enabled)
{
    m_enabled = enabled;
    // Example: enabled with Point checked turns on X and Y and turns off the target and browse;
    // disabled turns off all six controls.
    const bool point = m_point->isChecked();
    m_point->setEnabled(enabled);
    m_execute->setEnabled(enabled);
    m_x->setEnabled(enabled && point);
    m_y->setEnabled(enabled && point);
    m_target->setEnabled(enabled && !point);
    m_browse->setEnabled(enabled && !point);
}

void ActionPanel::browse()
{
    QString path;
    // The chosen path is cut to MaxActionLine characters, the limit typed text has; when
    // chooseWithFileBrowser returns false the target is left as it was.
    if (chooseWithFileBrowser(window(), path, QStringLiteral("*.exe"), QStringLiteral("Open")))
        m_target->setEditText(path.left(MaxActionLine));
}

// --- Colours --------------------------------------------------------------------------------------------

ColourSwatch::ColourSwatch(int scale, QWidget *parent) : QPushButton(parent)
{
    // The picker opens at the swatch's bottom-left corner in screen coordinates; a dismissed
    // picker or the clear entry emits nothing, so the colour stays.
    setMinimumSize(touchHeight(scale), touchHeight(scale));
    connect(this, &QPushButton::clicked, this, [this] {
        if (const auto colour = pickColour(window(), mapToGlobal(QPoint(0, height()))))
            emit picked(*colour);
    });
}

void ColourSwatch::setColour(const ColorTriple &colour)
{
    // Only repaints and never emits picked, so setting the colour from code does not feed back
    // into ColourFields.
    m_colour = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(SwatchInset, SwatchInset, -SwatchInset, -SwatchInset),
                     toColor(m_colour));
}

std::optional<ColorTriple> pickColour(QWidget *owner, QPoint at)
{
    // The menu lives on the stack and the palette actions are its children, so all of them go when
    // the function returns.
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("colourPicker"));
    const int scale = dialoglook::currentScale();
    menu.addAction(QStringLiteral("<Clear Background>"));
    for (int i = 0; i < PaletteSize; ++i) {
        auto *action = new QWidgetAction(&menu);
        action->setDefaultWidget(new PaletteItem(pickerPalette().at(size_t(i)), scale));
        // The action's data is its palette index, e.g. the third swatch holds 2 and maps back to
        // pickerPalette().at(2); the clear entry has no data and so yields nothing, as does a
        // dismissed menu.
        action->setData(i);
        menu.addAction(action);
    }
    const QAction *chosen = menu.exec(at);
    if (!chosen || !chosen->data().isValid())
        return std::nullopt;
    return pickerPalette().at(size_t(chosen->data().toInt()));
}

ColourFields::ColourFields(const ColorTriple &colour, int scale, const QString &namePrefix, QWidget *parent)
    : QWidget(parent), m_red(makeNumberEdit(colour.red, scale, namePrefix + QStringLiteral("Red"), this)),
      m_green(makeNumberEdit(colour.green, scale, namePrefix + QStringLiteral("Green"), this)),
      m_blue(makeNumberEdit(colour.blue, scale, namePrefix + QStringLiteral("Blue"), this)),
      m_swatch(new ColourSwatch(scale, this))
{
    m_swatch->setObjectName(namePrefix + QStringLiteral("Swatch"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Red"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Green"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Blue"), this), 0, 2);
    grid->addWidget(m_red, 1, 0);
    grid->addWidget(m_green, 1, 1);
    grid->addWidget(m_blue, 1, 2);
    grid->addWidget(m_swatch, 1, 3);
    grid->setColumnStretch(4, 1);
    // Set directly because the fields' texts were filled before the textChanged connections below
    // existed.
    m_swatch->setColour(colour);
    for (QLineEdit *edit : {m_red, m_green, m_blue})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_swatch->setColour(this->colour()); });
    connect(m_swatch, &ColourSwatch::picked, this, &ColourFields::setColour);
}

ColorTriple ColourFields::colour() const
{
    return {numberOf(m_red), numberOf(m_green), numberOf(m_blue)};
}

// Each changed text fires textChanged, so the swatch repaints up to three times and ends on the
// full new colour; after the red alone it briefly shows the new red with the old green and blue.
void ColourFields::setColour(const ColorTriple &colour)
{
    m_red->setText(QString::number(colour.red));
    m_green->setText(QString::number(colour.green));
    m_blue->setText(QString::number(colour.blue));
}

// --- Frame ----------------------------------------------------------------------------------------------

QVBoxLayout *DialogFrame::addTab(const QString &title)
{
    // A frameless scroll area whose page resizes with it, so a long page scrolls instead of
    // growing the dialog.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(dialoglook::Margin * scale, dialoglook::Margin * scale,
                               dialoglook::Margin * scale, dialoglook::Margin * scale);
    layout->setSpacing(dialoglook::RowSpacing * scale * 2);
    scroll->setWidget(page);
    tabs->addTab(scroll, title);
    // The field being edited stays in view when the input panel takes the lower part of the screen.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, page](QWidget *, QWidget *now) {
        // The scroll area is the connection's context, so the connection ends with the tab; focus
        // moving to a widget outside this page is ignored.
        if (now && page->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    return layout;
}

DialogFrame makeDialogFrame(QDialog &dialog, const QString &title, bool withPreview)
{
    DialogFrame frame;
    // The scale comes from making the dialog full screen, so it is known before any sized child is
    // built and is handed back for the caller's own controls.
    frame.scale = dialoglook::makeFullScreen(dialog);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleStrip(title, frame.scale, TitleStrip::Kind::Program, &dialog));
    frame.tabs = new QTabWidget(&dialog);
    frame.tabs->setObjectName(QStringLiteral("tabs"));
    frame.tabs->tabBar()->setMinimumHeight(dialoglook::TouchTarget * frame.scale);
    layout->addWidget(frame.tabs, 1);
    auto *bar = new ButtonBar(frame.scale, &dialog);
    QPushButton *ok = bar->addButton(QStringLiteral("OK"), QStringLiteral("ok"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Preview sits between OK and Cancel only when asked for; otherwise frame.preview stays null.
    if (withPreview)
        frame.preview = bar->addButton(QStringLiteral("Preview"), QStringLiteral("previewButton"));
    QPushButton *cancel = bar->addButton(QStringLiteral("Cancel"), QStringLiteral("cancel"), true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The three buttons share a 240-pixel screen: each may shrink to its text.
    for (QPushButton *button : bar->findChildren<QPushButton *>())
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) +
                                2 * dialoglook::Margin * frame.scale);
    layout->addWidget(bar);
    return frame;
}

} // namespace kyr
