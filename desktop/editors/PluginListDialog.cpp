/*
 * Holds two dialogs: a list of plug-in names with Properties and Options buttons, and a two-tab
 * properties dialog for one plug-in's record (shown, page, top, colour). The list reaches the host
 * only through the PluginListContext callbacks that pluginListContext builds. Properties opens the
 * second dialog through editPluginProperties, which reads the record on construction, writes or
 * removes it after OK and then calls context.applied. m_written turns true once any such edit is
 * stored, and showPluginList returns it whether the list itself ends with OK or Cancel.
 */
#include "desktop/editors/PluginListDialog.h"

#include "desktop/editors/ColorPicker.h"
#include "desktop/editors/ListTexts.h"
#include "desktop/editors/model/PluginSettings.h"
#include "desktop/plugins/PluginHost.h"
#include "library/widgets/DialogLook.h"
#include "platform/AskService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr {

using namespace listtexts;

namespace {

// Upper bound of each colour channel; red alone goes down to -1, the others to 0.
constexpr int MaxColor = 255;

// Sets the title, lays a zero-margin column with the title strip over the dialog and returns it
// for the caller's body and buttons.
QVBoxLayout *frame(QDialog &dialog, const QString &title, int scale)
{
    dialog.setWindowTitle(title);
    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(dialoglook::RowSpacing * scale);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, &dialog));
    return column;
}

// Cancel is wired to reject here; OK comes back through ok unconnected, so each dialog chooses:
// the list accepts at once, the properties dialog goes through finish().
ButtonBar *okCancel(QDialog &dialog, int scale, QPushButton **ok)
{
    auto *bar = new ButtonBar(scale, &dialog);
    *ok = bar->addButton(text(Ok, "OK"), QStringLiteral("ok"));
    QObject::connect(bar->addButton(text(Cancel, "Cancel"), QStringLiteral("cancel"), true),
                     &QPushButton::clicked, &dialog, &QDialog::reject);
    return bar;
}

// The formatted-numbers hint, unlike digits only, lets the keyboard offer the minus sign the red
// field needs for -1.
QLineEdit *numberField(QWidget *parent, const char *name, int minimum, int maximum, int height)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(new QIntValidator(minimum, maximum, field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(height);
    return field;
}

// The validator lets out-of-range text stand while editing, so every read clamps: green "300"
// gives 255, and empty text gives toInt's 0.
int fieldValue(const QLineEdit *field, int minimum, int maximum)
{
    return std::clamp(field->text().toInt(), minimum, maximum);
}

} // namespace

PluginListDialog::PluginListDialog(PluginListContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("pluginList"));
    const int scale = dialoglook::makeFullScreen(*this);
    const int height = dialoglook::TouchTarget * scale;
    QVBoxLayout *column = frame(*this, text(PluginsTitle, "Plug-ins"), scale);
    auto *body = new QVBoxLayout;
    const int margin = dialoglook::Margin * scale;
    body->setContentsMargins(margin, 0, margin, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("plugins"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sorted without regard to case, then exact duplicates dropped; names differing only in case
    // both stay.
    QStringList names = m_context.plugins;
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        auto *item = new QListWidgetItem(name, m_list);
        // Width 0: only the touch-sized row height is asked for.
        item->setSizeHint(QSize(0, height));
    }
    body->addWidget(m_list, 1);
    if (names.isEmpty()) {
        auto *none = new QLabel(text(NoPlugins, "No plug-ins are installed."), this);
        none->setWordWrap(true);
        body->addWidget(none);
    }
    m_properties = new QPushButton(text(Properties, "Properties"), this);
    m_properties->setObjectName(QStringLiteral("properties"));
    m_options = new QPushButton(text(Options, "Options"), this);
    m_options->setObjectName(QStringLiteral("options"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_properties, m_options}) {
        button->setMinimumHeight(height);
        buttons->addWidget(button);
    }
    body->addLayout(buttons);
    column->addLayout(body, 1);
    QPushButton *ok = nullptr;
    column->addWidget(okCancel(*this, scale, &ok));
    // OK only closes the list; every store has already happened in editPluginProperties.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, &PluginListDialog::selectionChanged);
    // Activating an item opens its properties as the button does.
    connect(m_list, &QListWidget::itemActivated, this, &PluginListDialog::properties);
    connect(m_properties, &QPushButton::clicked, this, &PluginListDialog::properties);
    connect(m_options, &QPushButton::clicked, this, &PluginListDialog::options);
    // On an empty list setCurrentRow(-1) changes nothing and emits nothing, so selectionChanged is
    // called by hand to leave both buttons disabled.
    m_list->setCurrentRow(names.isEmpty() ? -1 : 0);
    selectionChanged();
}

QString PluginListDialog::currentName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->text() : QString();
}

void PluginListDialog::selectionChanged()
{
    const QString name = currentName();
    m_properties->setEnabled(!name.isEmpty());
    // Both callbacks are tested before hasOptions is called, so Options is never enabled without a
    // showOptions to run.
    m_options->setEnabled(!name.isEmpty() && m_context.hasOptions && m_context.showOptions &&
                          m_context.hasOptions(name));
}

void PluginListDialog::properties()
{
    const QString name = currentName();
    // Set only when the file was written or removed; a later failure or Cancel leaves it true.
    if (!name.isEmpty() && editPluginProperties(this, m_context, name))
        m_written = true;
}

void PluginListDialog::options()
{
    const QString name = currentName();
    // The enabled test repeats selectionChanged's checks, so showOptions is not called unset or
    // for a plug-in without options.
    if (name.isEmpty() || !m_options->isEnabled())
        return;
    m_context.showOptions(name, this);
    // Brings the list back to the front after the plug-in's options.
    raise();
    activateWindow();
}

PluginPropertiesDialog::PluginPropertiesDialog(const QString &name, const QString &themeFolder,
                                               int currentPage, QWidget *parent)
    : QDialog(parent), m_name(name)
{
    setObjectName(QStringLiteral("pluginProperties"));
    const int scale = dialoglook::makeFullScreen(*this);
    QVBoxLayout *column = frame(*this, name, scale);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 %2px; }")
                              .arg(dialoglook::TouchTarget * scale)
                              .arg(dialoglook::Margin * scale));
    m_tabs->addTab(buildPlacePage(name, themeFolder, scale), text(FirstTab, "Coordinates"));
    m_tabs->addTab(buildColorPage(scale), text(ColorTab, "Color"));
    column->addWidget(m_tabs, 1);
    QPushButton *ok = nullptr;
    column->addWidget(okCancel(*this, scale, &ok));
    connect(ok, &QPushButton::clicked, this, &PluginPropertiesDialog::finish);
    // Runs last: it fills widgets from both pages, and its setText calls recolour the swatch
    // through colorEdited.
    load(themeFolder, currentPage);
}

QWidget *PluginPropertiesDialog::buildPlacePage(const QString &name, const QString &themeFolder, int scale)
{
    const int height = dialoglook::TouchTarget * scale;
    auto *page = new QWidget;
    // The tab widget's style sheet would give the page the application's font instead of the dialog's.
    page->setFont(font());
    auto *form = new QFormLayout(page);
    // Long labels push their field onto the next line rather than squeezing it.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_shown = new QCheckBox(name, page);
    m_shown->setObjectName(QStringLiteral("shown"));
    m_shown->setMinimumHeight(height);
    // A style sheet of its own would drop the dialog's font size, so it names it again.
    m_shown->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: %1px; } QCheckBox::indicator { width: %2px; height: %2px; }")
            .arg(dialoglook::FontPixels * scale)
            .arg(height * 2 / 3));
    connect(m_shown, &QCheckBox::clicked, this, &PluginPropertiesDialog::shownClicked);
    form->addRow(m_shown);
    m_page = new QComboBox(page);
    m_page->setObjectName(QStringLiteral("page"));
    // Editable so any page number can be typed; NoInsert keeps typed text out of the list, and
    // parsePage reads currentText later.
    m_page->setEditable(true);
    m_page->setInsertPolicy(QComboBox::NoInsert);
    m_page->setMinimumHeight(height);
    for (const int number : pluginsettings::pageChoices(themeFolder))
        m_page->addItem(QString::number(number));
    // All is always the last item; load() selects it by count() - 1.
    m_page->addItem(text(AllPages, "All"));
    form->addRow(text(VirtualPage, "Virtual Page:"), m_page);
    m_top = numberField(page, "top", 0, PluginFile::MaxTop, height);
    form->addRow(text(TopPosition, "Top Vertical Position:"), m_top);
    return page;
}

QWidget *PluginPropertiesDialog::buildColorPage(int scale)
{
    const int height = dialoglook::TouchTarget * scale;
    auto *page = new QWidget;
    // The tab widget's style sheet would give the page the application's font instead of the dialog's.
    page->setFont(font());
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_swatch = new QPushButton(page);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setMinimumHeight(height);
    connect(m_swatch, &QPushButton::clicked, this, &PluginPropertiesDialog::pickColor);
    form->addRow(text(TextColor, "Text Color"), m_swatch);
    m_red = numberField(page, "red", -1, MaxColor, height);
    m_green = numberField(page, "green", 0, MaxColor, height);
    m_blue = numberField(page, "blue", 0, MaxColor, height);
    form->addRow(text(Red, "Red"), m_red);
    form->addRow(text(Green, "Green"), m_green);
    form->addRow(text(Blue, "Blue"), m_blue);
    for (QLineEdit *field : {m_red, m_green, m_blue})
        connect(field, &QLineEdit::textChanged, this, &PluginPropertiesDialog::colorEdited);
    return page;
}

void PluginPropertiesDialog::load(const QString &themeFolder, int currentPage)
{
    // No file means the plug-in is not shown: the box is unticked, the page defaults to the
    // current page and the rest to 0.
    const std::optional<PluginFile> file = pluginsettings::read(themeFolder, m_name);
    m_shown->setChecked(file.has_value());
    const int page = file ? file->page : currentPage;
    // Clears the selection first, so the first item does not stay selected while the edit text
    // names another page or one not in the list.
    m_page->setCurrentIndex(-1);
    if (page == PluginFile::AllPages)
        m_page->setCurrentIndex(m_page->count() - 1);
    else
        m_page->setEditText(QString::number(page));
    m_top->setText(QString::number(file ? file->top : 0));
    // Each setText emits textChanged, so the swatch follows the loaded colour.
    m_red->setText(QString::number(file ? file->red : 0));
    m_green->setText(QString::number(file ? file->green : 0));
    m_blue->setText(QString::number(file ? file->blue : 0));
    // setChecked does not emit clicked, so the enabled states are set by hand.
    shownClicked();
}

void PluginPropertiesDialog::shownClicked()
{
    const bool on = m_shown->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{m_page, m_top, m_swatch, m_red, m_green, m_blue})
        control->setEnabled(on);
}

void PluginPropertiesDialog::pickColor()
{
    const std::optional<ColorTriple> chosen = pickPaletteColor(m_swatch);
    // No colour picked: the fields stay as they are.
    if (!chosen)
        return;
    // The default colour is the page's text colour; the file keeps green and blue at 0 for it.
    m_red->setText(QString::number(chosen->red));
    m_green->setText(QString::number(chosen->isDefault() ? 0 : chosen->green));
    m_blue->setText(QString::number(chosen->isDefault() ? 0 : chosen->blue));
}

void PluginPropertiesDialog::colorEdited()
{
    // Clamped as result() clamps, so the swatch shows the colour OK would store.
    const ColorTriple color{fieldValue(m_red, -1, MaxColor), fieldValue(m_green, 0, MaxColor),
                            fieldValue(m_blue, 0, MaxColor)};
    showColorOnSwatch(*m_swatch, color);
}

std::optional<PluginFile> PluginPropertiesDialog::result() const
{
    // Unticked yields nothing, which editPluginProperties turns into removing the file.
    if (!m_shown->isChecked())
        return std::nullopt;
    PluginFile file;
    file.name = m_name;
    file.red = fieldValue(m_red, -1, MaxColor);
    file.green = fieldValue(m_green, 0, MaxColor);
    file.blue = fieldValue(m_blue, 0, MaxColor);
    // finish() refuses OK while the box is ticked and this text does not parse.
    file.page = pluginsettings::parsePage(m_page->currentText()).value_or(PluginFile::FirstPage);
    file.top = fieldValue(m_top, 0, PluginFile::MaxTop);
    return file;
}

void PluginPropertiesDialog::finish()
{
    // A page that is neither a page number nor "All" would store a plug-in that never shows.
    if (m_shown->isChecked() && !pluginsettings::parsePage(m_page->currentText())) {
        // Switches to the tab holding the page field before the warning.
        m_tabs->setCurrentIndex(0);
        askService().tell(this, m_name, text(BadPage, "The virtual page must be All or a page from 1 to 99."),
                          AskIcon::Warning);
        return;
    }
    accept();
}

bool editPluginProperties(QWidget *owner, const PluginListContext &context, const QString &name)
{
    PluginPropertiesDialog dialog(name, context.themeFolder, context.currentPage, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::optional<PluginFile> file = dialog.result();
    QString error;
    // A record is written and no record removes the file; error is passed to both and shown if
    // they fail.
    const bool done = file ? pluginsettings::write(context.themeFolder, *file, &error)
                           : pluginsettings::remove(context.themeFolder, name, &error);
    // On failure the message is shown and false returned, so the list's m_written stays as it was.
    if (!done) {
        askService().tell(owner, text(ErrorCaption, "Error"), error, AskIcon::Error);
        return false;
    }
    // applied runs whenever it is set, after a removal as well, since it is tested before file;
    // the warning appears only when a file was written.
    if (context.applied && !context.applied(name) && file)
        askService().tell(owner, text(PluginCaption, "Plug-in"),
                          text(NoItemWindow, "The plug-in could not make its item."), AskIcon::Warning);
    return true;
}

PluginListContext pluginListContext(PluginHost &host, const QString &themeFolder, int currentPage)
{
    PluginListContext context;
    context.themeFolder = themeFolder;
    context.currentPage = currentPage;
    context.plugins = host.knownNames();
    // The callbacks hold host by reference, so it must outlive the context and every dialog given
    // it; themeFolder is copied.
    context.hasOptions = [&host](const QString &name) { return host.hasOptions(name); };
    context.showOptions = [&host](const QString &name, QWidget *owner) { host.showOptions(name, owner); };
    context.applied = [&host, themeFolder](const QString &name) { return host.apply(themeFolder, name); };
    return context;
}

bool showPluginList(QWidget *owner, const PluginListContext &context)
{
    PluginListDialog dialog(context, owner);
    // The result of exec is ignored: Cancel on the list undoes nothing that Properties already
    // stored.
    dialog.exec();
    return dialog.hasWritten();
}

} // namespace kyr
