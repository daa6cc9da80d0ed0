/*
 * Builds a full-screen, four-tab dialog that shows a SettingsValues record with one control per
 * field, and reads the controls back into a copy of that record when OK is pressed. The
 * constructor first takes the scale from makeFullScreen, then builds the tabs, because the
 * checkBox, comboBox and imageRow helpers size every control from m_scale. values() starts from
 * the record the dialog was given, so fields that have no control pass through unchanged. accept()
 * hands the result to the commit function and closes only when it agrees. Some controls act at
 * once: the image browse buttons, the tweakbox calibration prompt, Help, and the lock box, which
 * may store a PIN straight away.
 */
#include "settings/SettingsDialog.h"

#include "common/Format.h"
#include "common/protocol/ProgramNames.h"
#include "common/protocol/TaskbarProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "filebrowser/FileBrowserClient.h"
#include "library/widgets/DialogLook.h"
#include "library/widgets/LockGate.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/MessageBus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr::settings {

namespace {

using dialoglook::Margin;
using dialoglook::TouchTarget;

// The same caption serves as the window title, the title strip's text and the caption of every
// message box the dialog raises.
const QString Caption = QStringLiteral("KYR Settings");
// dayList offers the days 0 to 28, which is 29 entries, or 30 with the leading "--".
constexpr int MaxDaysAhead = 28;
// A weight box position maps to a stored weight through this array: position 0 ("Default") stores
// 0. A stored weight that is not in the array selects nothing, and values() then stores 0.
constexpr std::array<int, 4> Weights = {0, FontTriple::WeightNormal, FontTriple::WeightBold,
                                        FontTriple::WeightHeavy};
// The two sorted lists keep their positions: the first entry is stored as 0.
const QStringList DateFormats = {QStringLiteral("Day/Month"), QStringLiteral("Month/Day")};
// These lists are indexed by the stored position. A position outside a list selects nothing, and
// positionOr then keeps the stored number.
const QStringList ItemDisplays = {QStringLiteral("Application"), QStringLiteral("Default")};
// In the order of TouchSettings::Keyboard.
const QStringList KeyboardModes = {QStringLiteral("Without a keyboard"), QStringLiteral("Always"),
                                   QStringLiteral("Never")};
// These are only suggestions for an editable box: the stored time picture is whatever text the box
// holds, typed or picked.
const QStringList TimeFormats = {QStringLiteral("h:mm"), QStringLiteral("h:mmt"), QStringLiteral("h:mm tt"),
                                 QStringLiteral("HH:mm")};
// Both arrays are indexed by StartMenuSettings::Part, so the label at each index and the object
// name at the same index describe the same part.
constexpr std::array<const char *, StartMenuSettings::PartCount> StartMenuPartNames = {
    "Start Items", "Programs", "Settings", "New", "Search", "Run", "Shutdown"};
constexpr const char *StartMenuPartObjects[StartMenuSettings::PartCount] = {
    "startItems", "programs", "settings", "newItems", "search", "run", "shutdown"};

// With withNoLimit the list is "--", "0" … "28", so position p means p−1 days and position 0 means
// no limit. Without it, a position equals its number of days.
QStringList dayList(bool withNoLimit)
{
    QStringList days;
    if (withNoLimit)
        days << QStringLiteral("--");
    for (int day = 0; day <= MaxDaysAhead; ++day)
        days << QString::number(day);
    return days;
}

// The device's font families, sorted; a stored face that is not installed here stays in the list, so
// that OK alone does not lose it.
QStringList fontFaces(const QString &stored)
{
    QStringList faces;
    // Families whose names start with '@' are left out of the list.
    for (const QString &family : QFontDatabase::families()) {
        if (!family.startsWith(u'@'))
            faces << family;
    }
    if (!stored.isEmpty() && !faces.contains(stored))
        faces << stored;
    faces.sort(Qt::CaseInsensitive);
    // Removing duplicates after the sort only drops exact repeats; names that differ only in case
    // both stay.
    faces.removeDuplicates();
    return faces;
}

// A list position to store: the one selected, or the stored value when nothing is (a stored position
// beyond the list selects nothing and stays as it was).
int positionOr(const QComboBox *box, int stored)
{
    return box->currentIndex() < 0 ? stored : box->currentIndex();
}

// Gives the folder a file chooser opens in. An empty field gives "<data root>Themes". Otherwise
// the field goes through substitutePercentS with the data root, and the result is used as is when
// it names a folder, or its parent folder when it names a file.
QString startFolderFor(const QString &field, const QString &dataRoot)
{
    const QFileInfo info(substitutePercentS(field, dataRoot));
    if (field.isEmpty())
        return dataRoot + QStringLiteral("Themes");
    return info.isDir() ? info.filePath() : info.path();
}

} // namespace

QString helpFileForTab(const QString &dataRoot, int tab)
{
    // Tabs are counted from zero here but help files from one: tab 0 opens "Settings - Tab 1.txt".
    return dataRoot + QStringLiteral("Help/Language/English/Settings - Tab %1.txt").arg(tab + 1);
}

SettingsDialog::SettingsDialog(const SettingsValues &values, const QString &dataRoot, Commit commit,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_start(values), m_dataRoot(dataRoot),
      m_commit(std::move(commit)), m_chooser(chooseWithFileBrowser)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(Caption);
    // Must come before any tab is built, because every control size below is multiplied by this
    // scale.
    m_scale = dialoglook::makeFullScreen(*this);
    // The window is painted with a white background by filling it from its own palette.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Without scroll buttons the tab bar never scrolls, so all four tab labels have to fit across
    // the screen.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(scrolled(buildConfigureTab()), QStringLiteral("Configure"));
    m_tabs->addTab(scrolled(buildDefaultsTab()), QStringLiteral("Defaults"));
    m_tabs->addTab(scrolled(buildPimTab()), QStringLiteral("PIM"));
    m_tabs->addTab(scrolled(buildStartMenuTab()), QStringLiteral("Start Menu"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 %2px; }")
                              .arg(TouchTarget * m_scale)
                              .arg(Margin * m_scale));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(Caption, m_scale, TitleStrip::Kind::Program, this));
    column->addWidget(m_tabs, 1);
    column->addWidget(buildButtonBar());
    // The toggled signal fires only on a change, so the enabled state of the start menu part boxes
    // has to be set once here for the starting value.
    updateStartMenuBoxes();
}

QWidget *SettingsDialog::scrolled(QWidget *page)
{
    return dialoglook::scrolling(page, this);
}

QCheckBox *SettingsDialog::checkBox(const QString &text, const QString &name, bool ticked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(ticked);
    box->setMinimumHeight(TouchTarget * m_scale);
    // The tick mark is two thirds of a touch target: a touch target of 36 pixels gives a 24-pixel
    // indicator.
    const int indicator = (TouchTarget * m_scale) * 2 / 3;
    // A style sheet of its own would drop the dialog's font size, so it names it again.
    box->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: %1px; } QCheckBox::indicator { width: %2px; height: %2px; }")
            .arg(dialoglook::FontPixels * m_scale)
            .arg(indicator));
    return box;
}

QComboBox *SettingsDialog::comboBox(const QStringList &items, const QString &name, int position,
                                    QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    // A position outside the list becomes −1, which selects nothing. values() then keeps the
    // stored number through positionOr instead of reading a position.
    box->setCurrentIndex(position >= 0 && position < items.size() ? position : -1);
    box->setMinimumHeight(TouchTarget * m_scale);
    return box;
}

// The page's layout must be a QVBoxLayout, because it is cast without a check. The row adds a
// label, the text field and a "..." button named after the field with "Browse" added; the function
// returns the field.
QLineEdit *SettingsDialog::imageRow(const QString &label, const QString &name, const QString &text,
                                    QWidget *page, const std::function<void()> &browse)
{
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(new QLabel(label, page));
    auto *field = new QLineEdit(text, page);
    field->setObjectName(name);
    field->setMaxLength(DesktopImageSetting::MaxLine);
    field->setMinimumHeight(TouchTarget * m_scale);
    auto *button = new QPushButton(QStringLiteral("..."), page);
    button->setObjectName(name + QStringLiteral("Browse"));
    // The browse button is one and a half touch targets wide and one touch target high.
    button->setFixedSize(TouchTarget * m_scale * 3 / 2, TouchTarget * m_scale);
    connect(button, &QPushButton::clicked, this, browse);
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    layout->addLayout(row);
    return field;
}

QWidget *SettingsDialog::buildConfigureTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(Margin * m_scale, Margin * m_scale, Margin * m_scale, Margin * m_scale);
    m_taskbarImage = imageRow(QStringLiteral("Taskbar Image"), QStringLiteral("taskbarImage"),
                              m_start.taskbarImage, page, [this] { chooseTaskbarImage(); });
    // An empty taskbar field shows "No taskbar" in grey, which is what an empty value means here.
    m_taskbarImage->setPlaceholderText(QStringLiteral("No taskbar"));
    m_desktopImage = imageRow(QStringLiteral("Desktop Image"), QStringLiteral("desktopImage"),
                              m_start.desktopImage, page, [this] { chooseDesktopImage(); });
    m_loadAtStartup = checkBox(QStringLiteral("Load KYR at startup"), QStringLiteral("loadAtStartup"),
                               m_start.loadAtStartup, page);
    layout->addWidget(m_loadAtStartup);
    addTouchRows(page);
    layout->addStretch(1);
    return page;
}

// Touch beyond the pen rules: swiping between pages, the on-screen keyboard and the lock.
void SettingsDialog::addTouchRows(QWidget *page)
{
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    const TouchSettings &touch = m_start.touch;
    m_swipePages = checkBox(QStringLiteral("Swipe between pages"), QStringLiteral("swipePages"),
                            touch.swipePages != 0, page);
    layout->addWidget(m_swipePages);
    layout->addWidget(new QLabel(QStringLiteral("On-screen keyboard"), page));
    m_keyboard = comboBox(KeyboardModes, QStringLiteral("keyboard"), touch.keyboard, page);
    layout->addWidget(m_keyboard);
    m_locked = checkBox(QStringLiteral("Locked"), QStringLiteral("locked"), touch.locked != 0, page);
    layout->addWidget(m_locked);
    // This connection uses toggled, so lockToggled also runs when the code changes the box; the
    // revert in lockToggled blocks signals so it does not call itself again.
    connect(m_locked, &QCheckBox::toggled, this, &SettingsDialog::lockToggled);
}

QWidget *SettingsDialog::buildDefaultsTab()
{
    const DefaultsSettings &defaults = m_start.defaults;
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(Margin * m_scale, Margin * m_scale, Margin * m_scale, Margin * m_scale);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    const QStringList faces = fontFaces(defaults.faceName);
    // An empty face name is never added to the list, so indexOf gives −1, nothing is selected, and
    // values() stores an empty face name.
    m_font = comboBox(faces, QStringLiteral("font"), int(faces.indexOf(defaults.faceName)), page);
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_font->setMinimumContentsLength(1);
    form->addRow(QStringLiteral("Font"), m_font);

    // QSpinBox clamps a stored size outside 0 to MaxPixels into that range, so OK saves the
    // clamped value.
    auto spin = [this, page](const QString &name, int value) {
        auto *box = new QSpinBox(page);
        box->setObjectName(name);
        box->setRange(0, FontTriple::MaxPixels);
        box->setValue(value);
        box->setMinimumHeight(TouchTarget * m_scale);
        // Arrows wide enough for a finger; a style sheet of its own names the font size again.
        box->setStyleSheet(QStringLiteral("QSpinBox { font-size: %1px; } QSpinBox::up-button, "
                                          "QSpinBox::down-button { width: %2px; }")
                               .arg(dialoglook::FontPixels * m_scale)
                               .arg(TouchTarget * m_scale));
        return box;
    };
    m_fontHeight = spin(QStringLiteral("fontHeight"), defaults.fontHeight);
    m_fontWidth = spin(QStringLiteral("fontWidth"), defaults.fontWidth);
    form->addRow(QStringLiteral("Height"), m_fontHeight);
    form->addRow(QStringLiteral("Width"), m_fontWidth);
    const auto weight = std::find(Weights.begin(), Weights.end(), defaults.fontWeight);
    m_fontWeight = comboBox({QStringLiteral("Default"), QStringLiteral("Normal"), QStringLiteral("Bold"),
                             QStringLiteral("Heavy")},
                            QStringLiteral("fontWeight"),
                            weight == Weights.end() ? -1 : int(weight - Weights.begin()), page);
    form->addRow(QStringLiteral("Weight"), m_fontWeight);

    m_clearType =
        checkBox(QStringLiteral("ClearType"), QStringLiteral("clearType"), defaults.clearType == 1, page);
    // The record stores "no launcher" and "no tweakbox" flags, so a ticked box means a stored 0.
    m_useLauncher = checkBox(QStringLiteral("Use KYR Application Launcher"), QStringLiteral("useLauncher"),
                             defaults.noLauncher == 0, page);
    m_useTweakbox = checkBox(QStringLiteral("Use KYR Tweakbox"), QStringLiteral("useTweakbox"),
                             defaults.noTweakbox == 0, page);
    // This uses clicked rather than toggled, so only the user's own tap can start the calibration
    // question.
    connect(m_useTweakbox, &QCheckBox::clicked, this, [this](bool ticked) { tweakboxToggled(ticked); });
    form->addRow(m_clearType);
    form->addRow(m_useLauncher);
    form->addRow(m_useTweakbox);
    return page;
}

QWidget *SettingsDialog::buildPimTab()
{
    const PimSettings &pim = m_start.pim;
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(Margin * m_scale, Margin * m_scale, Margin * m_scale, Margin * m_scale);
    m_dateFormat = comboBox(DateFormats, QStringLiteral("dateFormat"), pim.dateOrder, page);
    form->addRow(QStringLiteral("Date Format"), m_dateFormat);
    m_calendarDays = comboBox(dayList(false), QStringLiteral("calendarDays"), pim.calendarDaysAhead, page);
    form->addRow(QStringLiteral("Calendar"), m_calendarDays);
    // The record holds days (-1: no limit); the list's positions are those days plus one.
    m_tasksDays = comboBox(dayList(true), QStringLiteral("tasksDays"), pim.tasksDaysAhead + 1, page);
    form->addRow(QStringLiteral("Tasks"), m_tasksDays);
    auto *note = new QLabel(QStringLiteral("days ahead (0=Today)"), page);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    m_itemDisplay = comboBox(ItemDisplays, QStringLiteral("itemDisplay"), pim.itemDisplay, page);
    form->addRow(QStringLiteral("Item Display"), m_itemDisplay);
    // The box starts with nothing selected, and the stored picture is then set as its edit text.
    // NoInsert keeps typed pictures out of the list, and the length cap matches the record's
    // limit.
    m_timeFormat = comboBox(TimeFormats, QStringLiteral("timeFormat"), -1, page);
    m_timeFormat->setEditable(true);
    m_timeFormat->setInsertPolicy(QComboBox::NoInsert);
    m_timeFormat->lineEdit()->setMaxLength(PimSettings::MaxTimePicture);
    m_timeFormat->setEditText(pim.timePicture);
    form->addRow(QStringLiteral("Time Format"), m_timeFormat);
    m_hidePrivate =
        checkBox(QStringLiteral("Hide Private"), QStringLiteral("hidePrivate"), pim.privateItems == 0, page);
    form->addRow(m_hidePrivate);
    return page;
}

QWidget *SettingsDialog::buildStartMenuTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(Margin * m_scale, Margin * m_scale, Margin * m_scale, Margin * m_scale);
    layout->setSpacing(0);
    m_useStartMenu = checkBox(QStringLiteral("Use KYR Start Menu"), QStringLiteral("useStartMenu"),
                              m_start.defaults.noKyrStartMenu == 0, page);
    // Turning the start menu off disables the part boxes but keeps their ticks, and values() still
    // saves them.
    connect(m_useStartMenu, &QCheckBox::toggled, this, [this] { updateStartMenuBoxes(); });
    layout->addWidget(m_useStartMenu);
    for (int part = 0; part < StartMenuSettings::PartCount; ++part) {
        m_startMenuParts[size_t(part)] = checkBox(
            QLatin1String(StartMenuPartNames[size_t(part)]), QLatin1String(StartMenuPartObjects[part]),
            m_start.startMenu.shows(StartMenuSettings::Part(part)), page);
        // Part boxes are indented by half a touch target so they read as belonging under the start
        // menu box.
        m_startMenuParts[size_t(part)]->setContentsMargins(TouchTarget * m_scale / 2, 0, 0, 0);
        layout->addWidget(m_startMenuParts[size_t(part)]);
    }
    layout->addStretch(1);
    return page;
}

QWidget *SettingsDialog::buildButtonBar()
{
    auto *bar = new ButtonBar(m_scale, this);
    connect(bar->addButton(QStringLiteral("Help"), QStringLiteral("helpButton")), &QPushButton::clicked, this,
            [this] { showHelp(); });
    QPushButton *ok = bar->addButton(QStringLiteral("OK"), QStringLiteral("okButton"), true);
    ok->setDefault(true);
    // QDialog::accept is virtual, so this connection runs SettingsDialog::accept and with it the
    // commit check.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bar->addButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), true),
            &QPushButton::clicked, this, &QDialog::reject);
    // The style's wide buttons would not fit three in a row on a 240-pixel screen.
    for (QPushButton *button : bar->findChildren<QPushButton *>()) {
        // Every button gets at least two touch targets of width, and its horizontal policy becomes
        // Preferred so the bar can shrink the buttons to that width.
        button->setMinimumWidth(TouchTarget * m_scale * 2);
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    return bar;
}

SettingsValues SettingsDialog::values() const
{
    // Starting from the record the dialog was given keeps every field without a control, such as
    // the rest of each part's data, as it was.
    SettingsValues values = m_start;
    values.taskbarImage = m_taskbarImage->text();
    values.desktopImage = m_desktopImage->text();
    values.loadAtStartup = m_loadAtStartup->isChecked();

    DefaultsSettings &defaults = values.defaults;
    defaults.noKyrStartMenu = m_useStartMenu->isChecked() ? 0 : 1;
    defaults.fontHeight = m_fontHeight->value();
    defaults.fontWidth = m_fontWidth->value();
    const int weight = m_fontWeight->currentIndex();
    // Position 2 ("Bold") stores Weights[2], which is FontTriple::WeightBold; no selection stores
    // 0.
    defaults.fontWeight = weight < 0 ? 0 : Weights.at(size_t(weight));
    defaults.noTweakbox = m_useTweakbox->isChecked() ? 0 : 1;
    defaults.noLauncher = m_useLauncher->isChecked() ? 0 : 1;
    defaults.clearType = m_clearType->isChecked() ? 1 : 0;
    defaults.faceName = m_font->currentIndex() < 0 ? QString() : m_font->currentText();

    PimSettings &pim = values.pim;
    pim.dateOrder = positionOr(m_dateFormat, pim.dateOrder);
    pim.calendarDaysAhead = positionOr(m_calendarDays, pim.calendarDaysAhead);
    // The list position is the number of days plus one. Position 0 ("--") gives −1, meaning no
    // limit, and position 6 gives 5. With nothing selected, the stored value goes in and comes out
    // unchanged.
    pim.tasksDaysAhead = positionOr(m_tasksDays, pim.tasksDaysAhead + 1) - 1;
    pim.itemDisplay = positionOr(m_itemDisplay, pim.itemDisplay);
    pim.privateItems = m_hidePrivate->isChecked() ? 0 : -1;
    // For an editable box, currentText is the edit line's text, typed or picked from the list.
    pim.timePicture = m_timeFormat->currentText();

    for (int part = 0; part < StartMenuSettings::PartCount; ++part)
        values.startMenu.parts[size_t(part)] = m_startMenuParts[size_t(part)]->isChecked() ? 1 : 0;

    values.touch.swipePages = m_swipePages->isChecked() ? 1 : 0;
    values.touch.keyboard = positionOr(m_keyboard, values.touch.keyboard);
    values.touch.locked = m_locked->isChecked() ? 1 : 0;
    return values;
}

void SettingsDialog::accept()
{
    // Without a commit function OK always closes. When the commit refuses, the dialog stays open
    // with the user's edits.
    if (!m_commit || m_commit(values()))
        QDialog::accept();
}

void SettingsDialog::chooseTaskbarImage()
{
    QString path = startFolderFor(m_taskbarImage->text(), m_dataRoot);
    // The chooser receives the start folder in path and writes the chosen file back into it.
    // Cancelling leaves the field as it was.
    if (!m_chooser || !m_chooser(this, path, QStringLiteral("*.bmp"), QStringLiteral("Taskbar Image")))
        return;
    // The filter offers .bmp files, but this check is what decides: a folder, or a file without an
    // image extension, is refused with a warning and the field stays unchanged.
    if (!hasImageExtension(path) || QFileInfo(path).isDir()) {
        askService().tell(this, Caption,
                          QStringLiteral("Choose a .png or .bmp picture as the taskbar image."),
                          AskIcon::Warning);
        return;
    }
    m_taskbarImage->setText(path);
}

void SettingsDialog::chooseDesktopImage()
{
    QString path = startFolderFor(m_desktopImage->text(), m_dataRoot);
    if (!m_chooser || !m_chooser(this, path, QStringLiteral("*.bmp"), QStringLiteral("Desktop Image")))
        return;
    // The same check as for the taskbar image: folders and files without an image extension are
    // refused, and the field keeps its old text.
    if (!hasImageExtension(path) || QFileInfo(path).isDir()) {
        askService().tell(this, Caption,
                          QStringLiteral("Choose a .png or .bmp picture as the desktop image; a folder "
                                         "cannot be shown."),
                          AskIcon::Warning);
        return;
    }
    m_desktopImage->setText(path);
}

void SettingsDialog::updateStartMenuBoxes()
{
    for (QCheckBox *box : m_startMenuParts)
        box->setEnabled(m_useStartMenu->isChecked());
}

void SettingsDialog::tweakboxToggled(bool ticked)
{
    // Only unticking the tweakbox asks anything, and only while a taskbar window exists to receive
    // the calibration request.
    const QString taskbar = QString::fromUtf16(programs::TaskbarClass);
    if (ticked || !bus::windowExists(taskbar))
        return;
    const Answer answer =
        askService().ask(this, QStringLiteral("Calibrate"),
                         QStringLiteral("Would you like to calibrate the internal control panel?"),
                         AskButtons::YesNo, AskIcon::Question);
    // Yes posts TaskbarCalibrate to the taskbar window as a MessageUser message; No does nothing.
    if (answer == Answer::Yes)
        bus::post(taskbar, MessageUser, TaskbarCalibrate);
}

void SettingsDialog::showHelp()
{
    const int tab = m_tabs->currentIndex();
    const QString file = helpFileForTab(m_dataRoot, tab);
    // A help text not yet copied into the data root is read from the shipped data.
    const QString shipped = helpFileForTab(programFolder() + QStringLiteral("data/"), tab);
    // The help counts as present when the data-root copy or the shipped copy exists. In either
    // case the Help program receives the data-root path. When neither exists, or the program
    // cannot be started, the user gets a notice.
    const bool installed = QFileInfo::exists(file) || QFileInfo::exists(shipped);
    if (!installed || !launcher().start(programFolder() + QString::fromUtf16(programs::Help), {file}))
        askService().tell(this, Caption, QStringLiteral("Help is not installed."), AskIcon::Information);
}

// The lock needs a PIN: ticking it without one offers to set one; unticking it while the saved settings
// are locked asks for the PIN. A refusal puts the box back.
void SettingsDialog::lockToggled(bool ticked)
{
    // Ticking keeps the tick when a PIN already exists or one is set now. Unticking keeps the
    // change only when unlockFor accepts the PIN. Anything else reverts the box.
    LockGate gate(m_dataRoot);
    const bool keep = ticked ? gate.pins().isSet() || offerPin(gate.pins())
                             : gate.unlockFor(this, QStringLiteral("turn the lock off"));
    if (keep)
        return;
    // Blocking signals stops this revert from running lockToggled a second time.
    const QSignalBlocker blocker(m_locked);
    m_locked->setChecked(!ticked);
}

// The new PIN is entered twice on the pad and stored at once, before OK: the lock only takes effect with
// the settings saved.
bool SettingsDialog::offerPin(PinStore &pins)
{
    // Each step can stop the offer and return false: answering No, cancelling either pad, a PIN
    // that is too short, two entries that differ, or a failed save.
    if (askService().ask(this, Caption, QStringLiteral("Locking needs a PIN. Set one now?"),
                         AskButtons::YesNo, AskIcon::Question) != Answer::Yes)
        return false;
    const QString title = QStringLiteral("Set PIN");
    const std::optional<QString> first = PinPad::enter(
        this, title, QStringLiteral("Enter a new PIN of at least %1 digits.").arg(LockGate::MinPinDigits));
    if (!first)
        return false;
    // The length counts the characters entered, so with a minimum of 4 digits, a three-digit entry
    // is refused before it is asked for a second time.
    if (first->size() < LockGate::MinPinDigits) {
        askService().tell(
            this, Caption,
            QStringLiteral("A PIN needs at least %1 digits. No PIN was set.").arg(LockGate::MinPinDigits),
            AskIcon::Warning);
        return false;
    }
    const std::optional<QString> second =
        PinPad::enter(this, title, QStringLiteral("Enter the new PIN again."));
    if (!second)
        return false;
    if (*second != *first) {
        askService().tell(this, Caption, QStringLiteral("The two PINs differ. No PIN was set."),
                          AskIcon::Warning);
        return false;
    }
    // The PIN is set from an empty old PIN. A failed save names the PIN file in the warning and
    // leaves the lock unticked.
    if (!pins.change({}, *first)) {
        askService().tell(this, Caption,
                          QStringLiteral("The PIN could not be saved in %1.").arg(pins.filePath()),
                          AskIcon::Warning);
        return false;
    }
    return true;
}

} // namespace kyr::settings
