/*
 * Builds the launcher's settings dialog from the appearance stored in the theme folder, with tabs
 * for spacing and background, font, and colours, plus a button bar. The constructor reads that
 * appearance into m_start, and each tab builder seeds its controls from it. appearance() copies
 * m_start and overwrites the fields the controls edit, so any other stored field is kept.
 * confirm() writes the result and accepts; chooseBackground copies a picked image into the theme
 * folder. The palette popup and the sound toggle change only the controls and m_tapSound until OK.
 */
#include "launcher/AppearanceDialog.h"

#include "common/AtomicFile.h"
#include "common/Format.h"
#include "filebrowser/FileBrowserClient.h"
#include "launcher/DialogLook.h"
#include "launcher/model/LauncherTexts.h"
#include "library/Language.h"
#include "platform/AskService.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kyr {

// Opaque colours in the order the popup lays them out; pickColour and showPalette index by
// position, so reordering changes which swatch sets which colour.
const std::array<QRgb, LauncherPaletteSize> LauncherPalette = {
    qRgb(0, 0, 0),       qRgb(64, 0, 0),      qRgb(128, 0, 0),     qRgb(128, 64, 64),   qRgb(255, 0, 0),
    qRgb(255, 128, 128), qRgb(255, 255, 128), qRgb(255, 255, 0),   qRgb(255, 128, 64),  qRgb(255, 128, 0),
    qRgb(128, 64, 0),    qRgb(128, 128, 0),   qRgb(128, 128, 64),  qRgb(0, 64, 0),      qRgb(0, 128, 0),
    qRgb(0, 255, 0),     qRgb(128, 255, 0),   qRgb(128, 255, 128), qRgb(0, 255, 128),   qRgb(0, 255, 64),
    qRgb(0, 128, 128),   qRgb(0, 128, 64),    qRgb(0, 64, 64),     qRgb(128, 128, 128), qRgb(64, 128, 128),
    qRgb(0, 0, 128),     qRgb(0, 0, 255),     qRgb(0, 64, 128),    qRgb(0, 255, 255),   qRgb(128, 255, 255),
    qRgb(0, 128, 255),   qRgb(0, 128, 192),   qRgb(128, 128, 255), qRgb(0, 0, 160),     qRgb(0, 0, 64),
    qRgb(192, 192, 192), qRgb(64, 0, 64),     qRgb(64, 0, 64),     qRgb(128, 0, 128),   qRgb(128, 0, 64),
    qRgb(128, 128, 192), qRgb(255, 128, 192), qRgb(255, 128, 255), qRgb(255, 0, 255),   qRgb(255, 0, 128),
    qRgb(128, 0, 255),   qRgb(64, 0, 128),    qRgb(255, 255, 255),
};

namespace {

// Caption of the error messages this dialog shows.
const QString Caption = QStringLiteral("KYRLauncher");
constexpr int Margin = 4;
constexpr int SwatchWidth = 100;
constexpr int SwatchHeight = 25;
// Upper bounds of the spin boxes; all of them start at 0.
constexpr int MaxSpacing = 400;
constexpr int MaxFontHeight = 200;
constexpr int MaxFontWeight = 1000;
// 64 << 20 is 67,108,864 bytes (64 MiB), the largest picture chooseBackground will copy.
constexpr qint64 MaxBackgroundBytes = qint64(64) << 20;

QString launcherText(int number)
{
    // When the language gives no text for this number, the built-in text is used.
    const QString found = languageText(number);
    return found.isEmpty() ? defaultLauncherText(number) : found;
}

QIcon swatchIcon(QColor colour, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel on the right and bottom so the whole border lies inside
    // the pixmap: columns 0 to 49 on a 50-pixel swatch.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

AppearanceDialog::AppearanceDialog(QWidget *owner, const QString &themeFolder)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_themeFolder(themeFolder),
      m_start(readAppearance(appearanceFilePath(themeFolder)))
{
    setObjectName(QStringLiteral("appearanceDialog"));
    setWindowTitle(QStringLiteral("Launcher Settings"));
    setModal(true);
    const QRect place = dialoglook::fullScreenRect();
    // m_scale multiplies every margin and swatch size below and is derived from the full-screen
    // width.
    m_scale = dialoglook::scaleFor(place.width());
    dialoglook::applyBase(this, m_scale);
    // The sound setting has no widget value of its own; it lives in m_tapSound until appearance()
    // copies it out.
    m_tapSound = m_start.tapSound;

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildSpacingTab(), launcherText(TextSpacingTab));
    m_tabs->addTab(buildFontTab(), launcherText(TextFontTab));
    m_tabs->addTab(buildColoursTab(), launcherText(TextColoursTab));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Margin * m_scale);
    column->addWidget(new DialogTitle(QStringLiteral("Launcher Settings"), m_scale, this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(Margin * m_scale, 0, Margin * m_scale, 0);
    body->addWidget(m_tabs);
    column->addLayout(body, 1);
    column->addWidget(buildButtonBar());
    // These updates must come after the tabs and button bar are built, because they write to
    // m_textSwatch, m_transparencyLabel and m_tapSoundButton, which are null until then.
    updateSwatches();
    updateTransparencyLabel();
    updateTapSoundButton();
    // An empty rectangle leaves the dialog at its layout size.
    if (!place.isEmpty())
        setGeometry(place);
}

QSpinBox *AppearanceDialog::spinBox(const QString &name, int maximum, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, maximum);
    // Stored values outside the range are clamped: 500 with a maximum of 400 shows 400, and -3
    // shows 0. OK then writes the clamped value.
    box->setValue(qBound(0, value, maximum));
    return box;
}

QWidget *AppearanceDialog::buildSpacingTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_vertical = spinBox(QStringLiteral("verticalSpacing"), MaxSpacing, m_start.verticalSpacing);
    m_horizontal = spinBox(QStringLiteral("horizontalSpacing"), MaxSpacing, m_start.horizontalSpacing);
    form->addRow(QStringLiteral("Vertical Icon Spacing"), m_vertical);
    form->addRow(QStringLiteral("Horizontal Icon Spacing"), m_horizontal);

    m_backgroundPicture = new QCheckBox(QStringLiteral("Background Image"), page);
    m_backgroundPicture->setObjectName(QStringLiteral("backgroundPicture"));
    m_backgroundPicture->setChecked(m_start.usesBackgroundPicture());
    auto *browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(QStringLiteral("browseButton"));
    connect(browse, &QPushButton::clicked, this, [this] { chooseBackground(); });
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_backgroundPicture, 1);
    pictureRow->addWidget(browse);
    form->addRow(pictureRow);

    m_transparencyLabel = new QLabel(page);
    m_transparencyLabel->setObjectName(QStringLiteral("transparencyLabel"));
    m_transparency = new QSlider(Qt::Horizontal, page);
    m_transparency->setObjectName(QStringLiteral("transparency"));
    m_transparency->setRange(0, LauncherAppearance::MaxTransparency);
    m_transparency->setValue(m_start.boundedTransparency());
    connect(m_transparency, &QSlider::valueChanged, this, [this] { updateTransparencyLabel(); });
    form->addRow(m_transparencyLabel);
    form->addRow(m_transparency);
    return page;
}

QWidget *AppearanceDialog::buildFontTab()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    m_fonts = new QListWidget(page);
    m_fonts->setObjectName(QStringLiteral("fontList"));
    m_fonts->addItems(QFontDatabase::families());
    // MatchFixedString compares without case, so a stored "arial" selects "Arial".
    const QList<QListWidgetItem *> face = m_fonts->findItems(m_start.face, Qt::MatchFixedString);
    if (face.isEmpty() && !m_start.face.isEmpty()) {
        // A face this machine lacks stays chosen, so that OK does not change it.
        m_fonts->insertItem(0, m_start.face);
        m_fonts->setCurrentRow(0);
    } else if (!face.isEmpty()) {
        m_fonts->setCurrentItem(face.front());
    }
    column->addWidget(m_fonts, 1);
    auto *form = new QFormLayout;
    m_fontHeight = spinBox(QStringLiteral("fontHeight"), MaxFontHeight, m_start.fontHeight);
    m_fontWidth = spinBox(QStringLiteral("fontWidth"), MaxFontHeight, m_start.fontWidth);
    m_fontWeight = spinBox(QStringLiteral("fontWeight"), MaxFontWeight, m_start.fontWeight);
    form->addRow(QStringLiteral("Height"), m_fontHeight);
    form->addRow(QStringLiteral("Width"), m_fontWidth);
    form->addRow(QStringLiteral("Weight"), m_fontWeight);
    column->addLayout(form);
    return page;
}

QWidget *AppearanceDialog::buildColoursTab()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Colour parts in red, green, blue order, matching names and the m_text and m_background
    // arrays.
    const std::array<int, 3> text = {m_start.textRed, m_start.textGreen, m_start.textBlue};
    const std::array<int, 3> background = {m_start.backgroundRed, m_start.backgroundGreen,
                                           m_start.backgroundBlue};
    const char *names[] = {"Red", "Green", "Blue"};
    m_textSwatch = new QToolButton(page);
    m_textSwatch->setObjectName(QStringLiteral("textColour"));
    m_textSwatch->setText(QStringLiteral("Text"));
    m_textSwatch->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_backgroundSwatch = new QToolButton(page);
    m_backgroundSwatch->setObjectName(QStringLiteral("backgroundColour"));
    m_backgroundSwatch->setText(QStringLiteral("Background"));
    m_backgroundSwatch->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    grid->addWidget(m_textSwatch, 0, 0, 1, 2);
    grid->addWidget(m_backgroundSwatch, 0, 2, 1, 2);
    // Row 0 holds the two swatches; rows 1 to 3 hold one label and spin box per channel, text in
    // columns 0 and 1 and background in columns 2 and 3.
    for (int i = 0; i < 3; ++i) {
        m_text[size_t(i)] = spinBox(QStringLiteral("text") + QLatin1String(names[i]), 255, text[size_t(i)]);
        m_background[size_t(i)] =
            spinBox(QStringLiteral("background") + QLatin1String(names[i]), 255, background[size_t(i)]);
        grid->addWidget(new QLabel(QLatin1String(names[i]), page), i + 1, 0);
        grid->addWidget(m_text[size_t(i)], i + 1, 1);
        grid->addWidget(new QLabel(QLatin1String(names[i]), page), i + 1, 2);
        grid->addWidget(m_background[size_t(i)], i + 1, 3);
        connect(m_text[size_t(i)], &QSpinBox::valueChanged, this, [this] { updateSwatches(); });
        connect(m_background[size_t(i)], &QSpinBox::valueChanged, this, [this] { updateSwatches(); });
    }
    m_clearText = new QCheckBox(QStringLiteral("Clear Text Background"), page);
    m_clearText->setObjectName(QStringLiteral("clearText"));
    m_clearText->setChecked(m_start.clearLabels());
    grid->addWidget(m_clearText, 4, 0, 1, 4);
    // Stretching the empty row 5 pushes the controls to the top of the tab.
    grid->setRowStretch(5, 1);
    connect(m_textSwatch, &QToolButton::clicked, this, [this] { showPalette(true, m_textSwatch); });
    connect(m_backgroundSwatch, &QToolButton::clicked, this,
            [this] { showPalette(false, m_backgroundSwatch); });
    return page;
}

QWidget *AppearanceDialog::buildButtonBar()
{
    QWidget *bar = dialoglook::makeButtonBar(this, m_scale);
    auto *ok = new QPushButton(QStringLiteral("OK"), bar);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *about = new QPushButton(QStringLiteral("About"), bar);
    about->setObjectName(QStringLiteral("aboutButton"));
    m_tapSoundButton = new QToolButton(bar);
    m_tapSoundButton->setObjectName(QStringLiteral("tapSoundButton"));
    m_tapSoundButton->setAutoRaise(true);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(Margin * m_scale, m_scale, Margin * m_scale, m_scale);
    row->addWidget(ok);
    row->addWidget(about);
    row->addStretch(1);
    row->addWidget(m_tapSoundButton);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(about, &QPushButton::clicked, this, [this] { showAbout(); });
    connect(m_tapSoundButton, &QToolButton::clicked, this, [this] {
        // Any value other than TapSoundOff, including an unexpected stored one, toggles to
        // TapSoundOff.
        m_tapSound = m_tapSound == LauncherAppearance::TapSoundOff ? LauncherAppearance::TapSoundOn
                                                                   : LauncherAppearance::TapSoundOff;
        updateTapSoundButton();
    });
    return bar;
}

void AppearanceDialog::updateTapSoundButton()
{
    const bool on = m_tapSound == LauncherAppearance::TapSoundOn;
    m_tapSoundButton->setText(on ? QStringLiteral("Sound: on") : QStringLiteral("Sound: off"));
    m_tapSoundButton->setIcon(
        QIcon::fromTheme(on ? QStringLiteral("audio-volume-high") : QStringLiteral("audio-volume-muted")));
    m_tapSoundButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void AppearanceDialog::updateTransparencyLabel()
{
    // A slider value of 35 shows, printf-style, as "Transparency (35%)".
    m_transparencyLabel->setText(formatChecked(u"Transparency (%d%%)", {qint64(m_transparency->value())}));
}

void AppearanceDialog::updateSwatches()
{
    // Swatches are half the base size times the scale: 100 by 25 pixels at scale 2, and 50 by 12
    // at scale 1 because of integer division.
    const QSize size(SwatchWidth * m_scale / 2, SwatchHeight * m_scale / 2);
    const auto colourOf = [](const std::array<QSpinBox *, 3> &boxes) {
        return QColor(boxes[0]->value(), boxes[1]->value(), boxes[2]->value());
    };
    m_textSwatch->setIconSize(size);
    m_backgroundSwatch->setIconSize(size);
    m_textSwatch->setIcon(swatchIcon(colourOf(m_text), size));
    m_backgroundSwatch->setIcon(swatchIcon(colourOf(m_background), size));
}

void AppearanceDialog::pickColour(bool text, int paletteIndex)
{
    // An index outside the palette is ignored and leaves the boxes unchanged.
    if (paletteIndex < 0 || paletteIndex >= LauncherPaletteSize)
        return;
    const QColor colour(LauncherPalette[size_t(paletteIndex)]);
    const std::array<QSpinBox *, 3> &boxes = text ? m_text : m_background;
    // Each setValue emits valueChanged, which redraws the swatches through the connections made in
    // buildColoursTab.
    boxes[0]->setValue(colour.red());
    boxes[1]->setValue(colour.green());
    boxes[2]->setValue(colour.blue());
}

void AppearanceDialog::showPalette(bool text, QWidget *anchor)
{
    // The palette as a popup of swatches, as many columns as the screen holds.
    auto *popup = new QFrame(this, Qt::Popup);
    // The popup deletes itself when closed, whether a swatch closed it or a click outside
    // dismissed it, so repeated opening does not pile up frames.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("palette"));
    popup->setFrameStyle(QFrame::Box);
    auto *grid = new QGridLayout(popup);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    const QSize swatch(SwatchWidth * m_scale / 2, SwatchHeight * m_scale / 2);
    // The column count comes from the dialog width: at 800 pixels and scale 2, (800 - 8) / (100 +
    // 2) gives 7 columns, so the 48 swatches fill 7 rows. qMax keeps at least one column on a
    // narrow dialog.
    const int columns = qMax(1, (width() - 8) / (swatch.width() + 2));
    for (int i = 0; i < LauncherPaletteSize; ++i) {
        auto *button = new QToolButton(popup);
        button->setObjectName(QStringLiteral("swatch%1").arg(i));
        button->setAutoRaise(true);
        button->setIconSize(swatch);
        button->setIcon(swatchIcon(QColor(LauncherPalette[size_t(i)]), swatch));
        grid->addWidget(button, i / columns, i % columns);
        // The captured popup is still alive when the lambda runs, because the popup owns the
        // button and is deleted only after it closes.
        connect(button, &QToolButton::clicked, this, [this, popup, text, i] {
            pickColour(text, i);
            popup->close();
        });
    }
    popup->adjustSize();
    // The popup opens just below the anchor's bottom-left corner and is then clamped to the
    // screen. qMax keeps each upper bound at or above the lower one when the popup is larger than
    // the screen.
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QRect screen = dialoglook::fullScreenRect();
    if (!screen.isEmpty()) {
        at.setX(qBound(screen.left(), at.x(), qMax(screen.left(), screen.right() - popup->width())));
        at.setY(qBound(screen.top(), at.y(), qMax(screen.top(), screen.bottom() - popup->height())));
    }
    popup->move(at);
    popup->show();
}

LauncherAppearance AppearanceDialog::appearance() const
{
    // Starting from m_start keeps every stored field the dialog has no control for.
    LauncherAppearance a = m_start;
    a.textRed = m_text[0]->value();
    a.textGreen = m_text[1]->value();
    a.textBlue = m_text[2]->value();
    a.backgroundRed = m_background[0]->value();
    a.backgroundGreen = m_background[1]->value();
    a.backgroundBlue = m_background[2]->value();
    a.fontHeight = m_fontHeight->value();
    a.fontWidth = m_fontWidth->value();
    a.fontWeight = m_fontWeight->value();
    // Check boxes are stored as 1 or 0.
    a.backgroundPicture = m_backgroundPicture->isChecked() ? 1 : 0;
    a.tapSound = m_tapSound;
    a.horizontalSpacing = m_horizontal->value();
    a.verticalSpacing = m_vertical->value();
    a.reserved = 0;
    a.clearTextBackground = m_clearText->isChecked() ? 1 : 0;
    a.transparency = m_transparency->value();
    // Without a current item the stored face is kept.
    if (const QListWidgetItem *face = m_fonts->currentItem())
        a.face = face->text();
    return a;
}

bool AppearanceDialog::confirm()
{
    // The launcher theme folder is created first so the file has a place to go; a failure here is
    // not checked and shows up as a write error below.
    QDir().mkpath(launcherThemeFolder(m_themeFolder));
    QString error;
    if (!writeAppearance(appearanceFilePath(m_themeFolder), appearance(), &error)) {
        askService().tell(this, Caption,
                          QStringLiteral("The launcher's settings could not be saved: %1").arg(error),
                          AskIcon::Error);
        return false;
    }
    // written() turns true only here, after a successful write.
    m_written = true;
    accept();
    return true;
}

void AppearanceDialog::chooseBackground()
{
    QString chosen = launcherThemeFolder(m_themeFolder);
    // chosen starts as the launcher theme folder so the browser opens there; on success it holds
    // the user's choice.
    if (!chooseWithFileBrowser(this, chosen, QStringLiteral("*.bmp"), QStringLiteral("Background Image")))
        return;
    // A folder or directive word returned by the browser is ignored.
    if (!QFileInfo(chosen).isFile())
        return;
    if (askService().ask(this, launcherText(TextBackgroundCaption), launcherText(TextBackgroundQuestion),
                         AskButtons::YesNo, AskIcon::Question) != Answer::Yes)
        return;
    // Whatever its format, the picture is kept as "Background.png" (pictures load by their content); the
    // old one is replaced only once the copy is whole.
    const QString destination = launcherThemeFolder(m_themeFolder) + QStringLiteral("/Background.png");
    QFile source(chosen);
    QString error;
    // Files over the size limit are refused before reading; the rest are read whole into memory
    // and written in one step.
    if (!source.open(QIODevice::ReadOnly) || source.size() > MaxBackgroundBytes ||
        !writeFileAtomically(destination, source.readAll(), &error)) {
        askService().tell(this, Caption, QStringLiteral("The picture could not be copied. %1").arg(error),
                          AskIcon::Error);
        return;
    }
    // The box is ticked only after a complete copy; the setting itself is saved only by OK.
    m_backgroundPicture->setChecked(true);
}

void AppearanceDialog::showAbout()
{
    askService().tell(this, QStringLiteral("About"), QStringLiteral("KYRLauncher\nVersion 3.1"));
}

} // namespace kyr
