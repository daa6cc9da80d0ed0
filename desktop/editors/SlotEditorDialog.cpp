/*
 * Builds and runs the three-tab editor for one slot. The constructor builds the Target, Display
 * and Text pages and sizes their controls for touch, then load() fills every field from the
 * SlotEditorInput. Clicks on the picture-kind boxes, the caption box, the Disable box and the
 * target list recompute the third and fourth coordinate fields through showCoordinates(). Those
 * two fields mean right and bottom, or width and height, depending on sizeMode(). Choosing or
 * clearing a custom image copies or deletes its file at once, while the slot itself is only read
 * back through state() and result() after the dialog closes.
 */
#include "desktop/editors/SlotEditorDialog.h"

#include "desktop/editors/ColorPicker.h"
#include "desktop/editors/PreviewFrame.h"
#include "desktop/editors/model/TextNumbers.h"

#include "filebrowser/FileBrowserClient.h"
#include "library/Language.h"
#include "library/widgets/DialogLook.h"
#include "platform/Screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr {

namespace {

// A language text, or the built-in English when the language files lack it.
QString text(int number, const char *fallback)
{
    // An empty language text counts as missing, so an entry that exists but is blank also falls
    // back to the English text.
    const QString found = languageText(number);
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

QLineEdit *numberField(QWidget *parent, const char *name, bool allowNegative = false)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    // Only the colour fields pass allowNegative, so -1 is the lowest value they accept; every
    // other field accepts 0 to 99999. The validator still lets partial input such as an empty
    // field through, and number() then reads it as 0.
    field->setValidator(new QIntValidator(allowNegative ? -1 : 0, 99999, field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

QCheckBox *checkBox(const QString &label, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(label, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Empty or non-numeric text gives 0, so every caller treats a cleared field as zero.
int number(const QLineEdit *field)
{
    return field->text().toInt();
}

// The typed target and any chosen or stored path are cut to this length, the record's own target
// limit.
constexpr int TargetMaxLength = SlotRecord::MaxTarget;
// Long list entries must not widen the page past a small screen.
constexpr int MinimumComboCharacters = 4;

} // namespace

SlotEditorDialog::SlotEditorDialog(SlotEditorInput input, QWidget *parent)
    : QDialog(parent), m_input(std::move(input))
{
    // The returned scale multiplies every pixel size below, from tab heights to margins and touch
    // targets.
    const int scale = dialoglook::makeFullScreen(*this);
    // The %d placeholder is replaced literally, so for slot 7 the title reads "Slot 7 Properties".
    const QString title =
        text(166, "Slot %d Properties").replace(QStringLiteral("%d"), QString::number(m_input.slotNumber));
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(dialoglook::scrolling(buildPlaceTab()), text(401, "Target"));
    m_tabs->addTab(dialoglook::scrolling(buildLookTab()), text(403, "Display"));
    m_tabs->addTab(dialoglook::scrolling(buildTextTab()), text(404, "Text"));
    column->addWidget(m_tabs, 1);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDocumentMode(true);
    // Tab height and side padding follow the touch size, so each tab is at least one touch target
    // high.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 %2px; }")
                              .arg(dialoglook::TouchTarget * scale)
                              .arg(dialoglook::Margin * scale));
    // Runs only after all three pages exist, because it walks the tab widget's children; controls
    // added later would keep their default heights.
    fitForFingers(scale);

    auto *bar = new ButtonBar(scale, this);
    QPushButton *ok = bar->addButton(tr("OK"), QStringLiteral("ok"));
    QPushButton *preview = bar->addButton(text(texts::Preview, "Preview"), QStringLiteral("preview"));
    connect(preview, &QPushButton::clicked, this, &SlotEditorDialog::togglePreview);
    // A third button must not widen the bar past a small screen: it may shrink to its text.
    preview->setMinimumWidth(preview->fontMetrics().horizontalAdvance(preview->text()) +
                             2 * dialoglook::Margin * scale);
    QPushButton *cancel = bar->addButton(tr("Cancel"), QStringLiteral("cancel"), true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(bar);
    // load() comes last because it sets widgets on every page, and sizeMode() needs both the
    // picture-kind boxes and the target combo to exist.
    load();
}

QWidget *SlotEditorDialog::buildPlaceTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(new QLabel(tr("Coordinates:"), page));
    // Third and fourth get their labels and read-only state from showCoordinates(), because they
    // show either right and bottom or width and height.
    m_left = numberField(page, "left");
    m_top = numberField(page, "top");
    m_third = numberField(page, "third");
    m_fourth = numberField(page, "fourth");
    m_thirdLabel = new QLabel(page);
    m_fourthLabel = new QLabel(page);
    form->addRow(tr("Left"), m_left);
    form->addRow(tr("Top"), m_top);
    form->addRow(m_thirdLabel, m_third);
    form->addRow(m_fourthLabel, m_fourth);

    m_target = new QComboBox(page);
    m_target->setObjectName(QStringLiteral("target"));
    m_target->setEditable(true);
    m_target->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_target->setMinimumContentsLength(MinimumComboCharacters);
    // NoInsert keeps typed text out of the list, so the choices stay as targetChoices() built
    // them.
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->lineEdit()->setMaxLength(TargetMaxLength);
    m_target->addItems(
        sloteditor::targetChoices(m_input.themeFolder, m_input.pageFolder, m_input.imageExtension));
    // activated fires only when the user picks a list entry, not while typing or on
    // setCurrentText(); that is why browseTarget() calls targetChosen() itself.
    connect(m_target, &QComboBox::activated, this, &SlotEditorDialog::targetChosen);
    m_browse = new QPushButton(QStringLiteral("..."), page);
    m_browse->setObjectName(QStringLiteral("browse"));
    connect(m_browse, &QPushButton::clicked, this, &SlotEditorDialog::browseTarget);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target, 1);
    targetRow->addWidget(m_browse);
    form->addRow(tr("Execute:"), targetRow);

    m_lock = checkBox(tr("Lock Slot Position"), "lock", page);
    m_disable = checkBox(tr("Disable Slot"), "disable", page);
    connect(m_disable, &QCheckBox::clicked, this, &SlotEditorDialog::disableClicked);
    form->addRow(m_lock);
    form->addRow(m_disable);
    return page;
}

QWidget *SlotEditorDialog::buildLookTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_hasCaption = checkBox(tr("Caption:"), "hasCaption", page);
    connect(m_hasCaption, &QCheckBox::clicked, this, &SlotEditorDialog::captionClicked);
    m_caption = new QComboBox(page);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setEditable(true);
    m_caption->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_caption->setMinimumContentsLength(MinimumComboCharacters);
    m_caption->setInsertPolicy(QComboBox::NoInsert);
    m_caption->lineEdit()->setMaxLength(SlotRecord::MaxCaption);
    m_caption->addItems(sloteditor::captionChoices());
    form->addRow(m_hasCaption, m_caption);
    m_large = checkBox(tr("Large Application Icon"), "largeIcon", page);
    m_small = checkBox(tr("Small Application Icon"), "smallIcon", page);
    m_custom = checkBox(tr("Custom Image"), "customImage", page);
    // Each icon box hands its own pixel size to iconBoxClicked(), which shows it as width and
    // height when the box ends up checked.
    connect(m_large, &QCheckBox::clicked, this, [this] { iconBoxClicked(m_large, m_input.icons.large); });
    connect(m_small, &QCheckBox::clicked, this, [this] { iconBoxClicked(m_small, m_input.icons.small); });
    connect(m_custom, &QCheckBox::clicked, this, &SlotEditorDialog::customImageClicked);
    form->addRow(m_large);
    form->addRow(m_small);
    form->addRow(m_custom);
    return page;
}

QWidget *SlotEditorDialog::buildTextTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_swatch = new QPushButton(page);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    connect(m_swatch, &QPushButton::clicked, this, &SlotEditorDialog::pickColor);
    form->addRow(tr("Text Color"), m_swatch);
    m_red = numberField(page, "red", true);
    m_green = numberField(page, "green", true);
    m_blue = numberField(page, "blue", true);
    // Every keystroke in a colour field repaints the swatch, so it always shows the numbers as
    // they now read.
    for (QLineEdit *field : {m_red, m_green, m_blue})
        connect(field, &QLineEdit::textChanged, this, &SlotEditorDialog::updateSwatch);
    form->addRow(tr("Red"), m_red);
    form->addRow(tr("Green"), m_green);
    form->addRow(tr("Blue"), m_blue);
    m_fontHeight = numberField(page, "fontHeight");
    m_fontWidth = numberField(page, "fontWidth");
    form->addRow(tr("Height"), m_fontHeight);
    form->addRow(tr("Width"), m_fontWidth);
    m_weight = new QComboBox(page);
    m_weight->setObjectName(QStringLiteral("weight"));
    // The order of these four entries is the index that load() gets from weightIndex() and that
    // state() maps back through sloteditor::Weights.
    m_weight->addItems({text(26, "Default"), text(27, "Normal"), text(28, "Bold"), text(29, "Heavy")});
    form->addRow(tr("Weight"), m_weight);
    m_alignRight = checkBox(tr("Align Right"), "alignRight", page);
    m_alignCenter = checkBox(tr("Align Center"), "alignCenter", page);
    // Right and center exclude each other; leaving both unchecked gives left alignment in state().
    connect(m_alignRight, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_alignCenter->setChecked(false);
    });
    connect(m_alignCenter, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_alignRight->setChecked(false);
    });
    form->addRow(m_alignRight);
    form->addRow(m_alignCenter);
    return page;
}

void SlotEditorDialog::load()
{
    // The picture-kind boxes are set first because sizeMode(), used for the coordinates below,
    // reads them.
    m_large->setChecked(m_input.kind == SlotKindLargeIcon);
    m_small->setChecked(m_input.kind == SlotKindSmallIcon);
    m_custom->setChecked(m_input.kind == SlotKindCustomImage);
    // With no readable record, every field starts from a default SlotRecord and layerForNew keeps
    // the layer the caller passed in.
    const SlotRecord record = m_input.record.value_or(SlotRecord{});
    if (m_input.record)
        m_input.layerForNew = record.layer; // OK writes the layer back unchanged
    m_lock->setChecked(record.isLocked());
    QString caption = record.caption;
    // A caption ending in .dll, in any letter case, is shown as # plus the name: "Clock.DLL"
    // becomes "#Clock".
    if (caption.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        caption = u'#' + caption.chopped(4);
    m_hasCaption->setChecked(!caption.isEmpty());
    m_caption->setCurrentText(caption);
    m_target->setCurrentText(record.target);
    setColor(record.color);
    m_fontHeight->setText(QString::number(record.font.height));
    m_fontWidth->setText(QString::number(record.font.width));
    m_weight->setCurrentIndex(sloteditor::weightIndex(record.font.weight));
    m_alignRight->setChecked(record.alignment == SlotRecord::AlignRight);
    m_alignCenter->setChecked(record.alignment == SlotRecord::AlignCenter);
    // Caption, colour and font controls follow whether a caption is shown; the alignment boxes are
    // left to showCoordinates().
    setCaptionControlsEnabled(!caption.isEmpty());

    const SlotEdges &e = m_input.edges;
    m_left->setText(QString::number(e.left));
    m_top->setText(QString::number(e.top));
    // In size mode the stored edges become width and height, so left 10 and right 58 show as width
    // 48; otherwise right and bottom are shown as stored.
    showCoordinates(sizeMode() ? e.right - e.left : e.right, sizeMode() ? e.bottom - e.top : e.bottom);
    // Null edges open the editor with Disable checked. disableClicked() is called directly because
    // setChecked() emits no clicked signal.
    if (e.isNull()) {
        m_disable->setChecked(true);
        disableClicked();
    }
}

// Size mode holds when any picture kind is checked or the target names an overlay image; the third
// and fourth fields then hold width and height and cannot be edited.
bool SlotEditorDialog::sizeMode() const
{
    return m_large->isChecked() || m_small->isChecked() || m_custom->isChecked() ||
           sloteditor::isOverlayTarget(m_target->currentText());
}

void SlotEditorDialog::showCoordinates(int third, int fourth)
{
    const bool size = sizeMode();
    m_third->setText(QString::number(third));
    m_fourth->setText(QString::number(fourth));
    // In size mode the size comes from the icon or the image, so the fields only display it.
    m_third->setReadOnly(size);
    m_fourth->setReadOnly(size);
    m_thirdLabel->setText(size ? text(68, "Width") : text(71, "Right"));
    m_fourthLabel->setText(size ? text(69, "Height") : text(73, "Bottom"));
    // Alignment is enabled only when no picture-kind box is checked; an overlay target alone
    // leaves the alignment boxes enabled.
    m_alignRight->setEnabled(!m_large->isChecked() && !m_small->isChecked() && !m_custom->isChecked());
    m_alignCenter->setEnabled(m_alignRight->isEnabled());
}

void SlotEditorDialog::setColor(const ColorTriple &color)
{
    m_red->setText(QString::number(color.red));
    m_green->setText(QString::number(color.green));
    m_blue->setText(QString::number(color.blue));
    updateSwatch();
}

ColorTriple SlotEditorDialog::color() const
{
    // A cleared or unparsable colour field counts as 0 here.
    return {number(m_red), number(m_green), number(m_blue)};
}

void SlotEditorDialog::updateSwatch()
{
    // Runs on every change of a colour field and after setColor(), so the swatch matches the three
    // numbers.
    showColorOnSwatch(*m_swatch, color());
}

void SlotEditorDialog::pickColor()
{
    // Nothing changes when the picker returns no colour.
    if (const auto chosen = pickPaletteColor(m_swatch))
        setColor(*chosen);
}

void SlotEditorDialog::setCaptionControlsEnabled(bool enabled)
{
    // These controls only matter with a caption; lock, target, alignment and picture boxes are not
    // touched.
    for (QWidget *w : std::initializer_list<QWidget *>{m_caption, m_swatch, m_red, m_green, m_blue,
                                                       m_fontHeight, m_fontWidth, m_weight})
        w->setEnabled(enabled);
}

void SlotEditorDialog::captionClicked()
{
    const bool on = m_hasCaption->isChecked();
    setCaptionControlsEnabled(on);
    if (!on)
        return;
    // When there is a proposal for the current target, it replaces the caption, cut to the caption
    // length. The text is then selected so that typing replaces it.
    if (const auto proposal =
            sloteditor::proposedCaption(m_target->currentText(), [](int n) { return languageText(n); }))
        m_caption->setCurrentText(proposal->left(SlotRecord::MaxCaption));
    m_caption->setFocus();
    m_caption->lineEdit()->selectAll();
}

void SlotEditorDialog::disableClicked()
{
    const bool off = m_disable->isChecked();
    // findChildren is recursive, so this covers every page and also the line edits inside the
    // editable combo boxes.
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Only input widgets, the browse button and the swatch are switched. The Disable box must
        // stay usable so the choice can be undone, and the tab widget stays active so every page
        // can still be viewed.
        if (w != m_disable && w != m_tabs && w->parentWidget() != nullptr &&
            (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
             w == m_browse || w == m_swatch) &&
            w->objectName() != QLatin1String("ok") && w->objectName() != QLatin1String("cancel"))
            w->setEnabled(!off);
    }
    // Enabling everything would also enable the caption controls, so they are set back to follow
    // the Caption box.
    if (!off)
        setCaptionControlsEnabled(m_hasCaption->isChecked());
}

bool SlotEditorDialog::askRemovePicture()
{
    // Returns true only for Yes; any other answer keeps the picture.
    return QMessageBox::warning(this, text(10, "Custom Image"),
                                text(9, "Delete the custom image of this slot?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QSize SlotEditorDialog::customImageSize(bool *exists) const
{
    const QString path = sloteditor::customImagePath(m_target->currentText(), m_input.pageFolder,
                                                     m_input.themeFolder, m_input.imageExtension, exists);
    // QImageReader reads the size without decoding the pixels; a missing or unreadable image gives
    // an invalid QSize.
    return *exists ? QImageReader(path).size() : QSize();
}

void SlotEditorDialog::iconBoxClicked(QCheckBox *clicked, int size)
{
    // Switching from a custom image to an icon offers to delete the image file. The deletion
    // happens at once, and Cancel does not undo it.
    if (m_custom->isChecked()) {
        bool exists = false;
        const QString path =
            sloteditor::customImagePath(m_target->currentText(), m_input.pageFolder, m_input.themeFolder,
                                        m_input.imageExtension, &exists);
        if (exists && askRemovePicture() && !QFile::remove(path))
            QMessageBox::warning(this, windowTitle(), tr("Cannot delete %1").arg(path));
    }
    // The three boxes act like radio buttons that may all be off: only the clicked box keeps its
    // state.
    for (QCheckBox *box : {m_large, m_small, m_custom}) {
        if (box != clicked)
            box->setChecked(false);
    }
    // Left and top are read before showCoordinates() rewrites the fields.
    const int left = number(m_left);
    const int top = number(m_top);
    // Checked: a 32-pixel icon shows width and height 32. Unchecked, with no overlay target: left
    // 10 and top 20 give right 42 and bottom 52, a box of the same size.
    if (clicked->isChecked())
        showCoordinates(size, size);
    else
        showCoordinates(left + size, top + size);
}

void SlotEditorDialog::customImageClicked()
{
    bool exists = false;
    const QString path = sloteditor::customImagePath(m_target->currentText(), m_input.pageFolder,
                                                     m_input.themeFolder, m_input.imageExtension, &exists);
    QSize size;
    if (m_custom->isChecked()) {
        // With no image yet, the user picks one, and it is copied to the slot's own image path.
        if (!exists) {
            QString chosen;
            if (chooseWithFileBrowser(this, chosen, QStringLiteral("*.bmp"), tr("Open"))) {
                // QFile::copy does not overwrite an existing file, so anything already at the
                // target path is removed first.
                QFile::remove(path);
                exists = QFile::copy(chosen, path);
                if (!exists)
                    QMessageBox::warning(this, windowTitle(), tr("Cannot copy %1 to %2").arg(chosen, path));
            }
        }
        // The icon boxes are cleared even when no image was chosen; the custom box stays checked.
        m_large->setChecked(false);
        m_small->setChecked(false);
        if (exists)
            size = QImageReader(path).size();
    } else if (exists && askRemovePicture() && !QFile::remove(path)) {
        QMessageBox::warning(this, windowTitle(), tr("Cannot delete %1").arg(path));
    }
    // A readable image gives its own size. Otherwise the stored edges are shown: as right minus
    // left and bottom minus top in size mode, and as right and bottom when not.
    if (size.isValid())
        showCoordinates(size.width(), size.height());
    else
        showCoordinates(m_input.edges.right - (sizeMode() ? m_input.edges.left : 0),
                        m_input.edges.bottom - (sizeMode() ? m_input.edges.top : 0));
}

// Refreshes the third and fourth fields after the target changes, because an overlay target
// switches size mode and another target can point to another custom image.
void SlotEditorDialog::targetChosen()
{
    const SlotEdges &e = m_input.edges;
    if (m_large->isChecked()) {
        showCoordinates(m_input.icons.large, m_input.icons.large);
    } else if (m_small->isChecked()) {
        showCoordinates(m_input.icons.small, m_input.icons.small);
    } else if (!sizeMode()) {
        showCoordinates(e.right, e.bottom);
    } else {
        // With a custom image or an overlay target, the image's own size wins; without one, the
        // stored width and height are shown.
        bool exists = false;
        const QSize image = customImageSize(&exists);
        if (image.isValid())
            showCoordinates(image.width(), image.height());
        else
            showCoordinates(e.right - e.left, e.bottom - e.top);
    }
}

void SlotEditorDialog::browseTarget()
{
    QString chosen;
    // Cancelling the file browser leaves the target unchanged.
    if (!chooseWithFileBrowser(this, chosen, QStringLiteral("*.exe"), tr("Open")))
        return;
    static const QStringList pictures = {QStringLiteral(".png"), QStringLiteral(".bmp"),
                                         QStringLiteral(".gif")};
    // The extension test ignores case, so "Photo.PNG" counts as a picture.
    const bool picture = std::any_of(pictures.begin(), pictures.end(), [&](const QString &extension) {
        return chosen.endsWith(extension, Qt::CaseInsensitive);
    });
    if (picture &&
        QMessageBox::question(this, text(503, "Overlay Image"),
                              text(504, "Use this picture as an overlay image?")) == QMessageBox::Yes) {
        // When the picture cannot be stored, no number comes back and the chosen path itself
        // becomes the target.
        if (const auto n = sloteditor::storeOverlayImage(chosen, m_input.themeFolder, m_input.imageExtension))
            chosen = QStringLiteral("Overlay Image %1").arg(*n);
    }
    // setCurrentText() emits no activated signal, so the coordinates are refreshed by calling
    // targetChosen() directly.
    m_target->setCurrentText(chosen.left(TargetMaxLength));
    targetChosen();
}

void SlotEditorDialog::fitForFingers(int scale)
{
    const int height = dialoglook::TouchTarget * scale;
    // Integer arithmetic: a height of 48 gives 32-pixel indicators and, below, a 72-pixel-wide
    // browse button.
    const int indicator = height * 2 / 3;
    const auto controls = m_tabs->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // The line edit inside an editable combo is skipped, because the combo itself gets the
        // minimum height.
        if (qobject_cast<QLineEdit *>(control) && qobject_cast<QComboBox *>(control->parentWidget()))
            continue;
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            // A style sheet of its own would drop the dialog's font size, so it names it again.
            box->setStyleSheet(
                QStringLiteral("QCheckBox { font-size: %1px; } QCheckBox::indicator { width: %2px; "
                               "height: %2px; }")
                    .arg(dialoglook::FontPixels * scale)
                    .arg(indicator));
        }
        // QAbstractButton covers check boxes as well as push buttons, so check boxes get both the
        // style sheet and the touch height.
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ||
            qobject_cast<QAbstractButton *>(control))
            control->setMinimumHeight(height);
    }
    m_browse->setFixedWidth(height * 3 / 2);
}

QRect SlotEditorDialog::previewArea() const
{
    const int left = number(m_left);
    const int top = number(m_top);
    // In size mode the fields already hold width and height. Otherwise they hold right and bottom,
    // so left 10 and right 58 give width 48. A right edge left of the left edge gives width 0
    // rather than a negative size.
    const int width = sizeMode() ? number(m_third) : number(m_third) - left;
    const int height = sizeMode() ? number(m_fourth) : number(m_fourth) - top;
    return QRect(left, top, std::max(0, width), std::max(0, height));
}

void SlotEditorDialog::togglePreview()
{
    if (m_preview && m_preview->isVisible()) {
        m_preview->hide();
        return;
    }
    // The frame is created on first use and then reused for each show and hide.
    if (!m_preview)
        m_preview = new PreviewFrame(this);
    // The area is moved down by the top of the screen's work area before the frame is shown around
    // it.
    m_preview->showAround(previewArea().translated(0, screenGeometry().workTop));
}

void SlotEditorDialog::done(int result)
{
    // done() runs for both OK and Cancel, so the preview frame is hidden whichever way the dialog
    // closes.
    if (m_preview)
        m_preview->hide();
    QDialog::done(result);
}

sloteditor::EditorState SlotEditorDialog::state() const
{
    sloteditor::EditorState s;
    s.left = number(m_left);
    s.top = number(m_top);
    s.third = number(m_third);
    s.fourth = number(m_fourth);
    s.largeIcon = m_large->isChecked();
    s.smallIcon = m_small->isChecked();
    s.customImage = m_custom->isChecked();
    s.hasCaption = m_hasCaption->isChecked();
    s.disabled = m_disable->isChecked();
    s.locked = m_lock->isChecked();
    s.caption = m_caption->currentText();
    s.target = m_target->currentText();
    s.color = color();
    s.font = {number(m_fontHeight), number(m_fontWidth),
              m_weight->currentIndex() >= 0 ? sloteditor::Weights[size_t(m_weight->currentIndex())] : 0};
    // Right is tested first; with neither box checked the alignment is left.
    s.alignment = m_alignRight->isChecked()    ? SlotRecord::AlignRight
                  : m_alignCenter->isChecked() ? SlotRecord::AlignCenter
                                               : SlotRecord::AlignLeft;
    // Either the loaded record's layer or, when no record could be read, the layer the caller
    // passed in.
    s.layer = m_input.layerForNew;
    return s;
}

sloteditor::EditorResult SlotEditorDialog::result() const
{
    // The rules in sloteditor also receive the original edges and the icon sizes, because the
    // fields alone may show only a width and height.
    return sloteditor::editorResult(state(), m_input.edges, m_input.icons);
}

} // namespace kyr
