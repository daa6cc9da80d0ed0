/*
 * Builds and runs the full-screen, frameless file chooser, a modal dialog. The constructor builds
 * the widgets, fills the Type box with every Kinds entry (selecting the one the filter starts
 * with) and the Name box with root places, plus directive words for the Programs kind, then lists
 * the start folder. Every navigation (a tap on a selected entry, Return, a Name box item, the up
 * button) goes through enterFolder, which checks the path length before refill lists the folder
 * under m_filter. So m_folder always fits a path buffer, and confirm stores m_chosen before
 * accepting.
 */
#include "filebrowser/FileBrowserDialog.h"

#include "common/Paths.h"
#include "filebrowser/FileBrowserModel.h"
#include "library/widgets/DialogLook.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/Screen.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kyr::filebrowser {

namespace {

const QString WindowTitle = QStringLiteral("File Browser");

// Sizes in pixels of a 240-pixel-wide screen; wider screens multiply them.
using dialoglook::FontPixels;
using dialoglook::Margin;
using dialoglook::RowSpacing;
constexpr int LabelGap = 6;
constexpr int SmallIcon = 16;
constexpr int UpButtonWidth = 32;
constexpr int MinimumBoxChars = 8;

// Shows the wait cursor while the list is filled.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

FileBrowserDialog::FileBrowserDialog(QWidget *owner, const QString &start, const QString &filter,
                                     const QString &title)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_folder(folderFromText(start)), m_filter(filter)
{
    setObjectName(QStringLiteral("FileBrowser"));
    setWindowTitle(WindowTitle);
    setModal(true);
    useIconTheme();
    const QRect place = dialoglook::fullScreenRect();
    // Every size below is multiplied by this scale; with scale 2 the font is 2 × FontPixels.
    m_scale = dialogScale(place.width());

    buildWidgets(title);
    const int kind = startingKind(filter);
    fillTypeBox(kind);
    // Directive words join the Name box only when the starting kind is Programs.
    fillNameBox(kind == int(Kind::Programs));
    // A start too long for a path buffer falls back to the root, so m_folder fits before the first
    // refill.
    if (!fitsPathBuffer(m_folder))
        m_folder = QString::fromUtf16(RootFolder);
    refill();
    // An empty screen rectangle keeps the size the layouts give.
    if (!place.isEmpty())
        setGeometry(place);
}

void FileBrowserDialog::buildWidgets(const QString &title)
{
    QFont base = font();
    base.setPixelSize(FontPixels * m_scale);
    setFont(base);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Needed for the white Window colour to be painted on the frameless dialog.
    setAutoFillBackground(true);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(Margin * m_scale, 0, Margin * m_scale, RowSpacing * m_scale);
    fields->setHorizontalSpacing(LabelGap * m_scale);
    fields->setVerticalSpacing(RowSpacing * m_scale);
    // Only the box column stretches, so the labels keep their width.
    fields->setColumnStretch(1, 1);

    m_typeBox = new QComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("typeBox"));
    m_nameBox = new QComboBox(this);
    // Long folder names must not widen the window past the screen.
    for (QComboBox *box : {m_typeBox, m_nameBox}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(MinimumBoxChars);
    }
    m_nameBox->setObjectName(QStringLiteral("nameBox"));
    m_nameBox->setEditable(true);
    // Typed text never becomes an item; the list keeps only the roots and directive words.
    m_nameBox->setInsertPolicy(QComboBox::NoInsert);
    m_nameBox->setMaxVisibleItems(12);
    fields->addWidget(new QLabel(QStringLiteral("Type:"), this), 0, 0);
    fields->addWidget(m_typeBox, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    fields->addWidget(m_nameBox, 1, 1);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fileList"));
    m_list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_list->setViewMode(QListView::ListMode);
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(QSize(SmallIcon, SmallIcon) * m_scale);
    m_list->setSpacing(m_scale);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle);
    // Presses are hit-tested in viewport coordinates, while keys arrive at the list itself, so
    // both need the filter.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, m_scale, TitleStrip::Kind::Chooser, this));
    column->addSpacing(RowSpacing * m_scale);
    column->addLayout(fields);
    column->addWidget(m_list, 1);
    column->addWidget(buildButtonBar());

    connect(m_typeBox, &QComboBox::activated, this, [this](int index) { chooseKind(index); });
    connect(m_nameBox, &QComboBox::activated, this, [this](int index) { chooseName(index); });
    // itemClicked comes after the release, when the press has already changed the selection, so
    // the flag recorded at press time decides: the first tap selects, the second opens.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (m_pressOnSelected)
            openEntry(item);
        m_pressOnSelected = false;
    });
}

QWidget *FileBrowserDialog::buildButtonBar()
{
    auto *bar = new ButtonBar(m_scale, this);
    m_ok = bar->addButton(QStringLiteral("OK"), QStringLiteral("okButton"));
    // Return in the Name box confirms.
    m_ok->setDefault(true);
    m_up = new QToolButton(bar);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_up->setToolTip(QStringLiteral("Up one folder"));
    m_up->setAutoRaise(true);
    m_up->setIconSize(QSize(SmallIcon, SmallIcon) * m_scale);
    m_up->setIcon(QIcon::fromTheme(
        QStringLiteral("go-up-symbolic"),
        QIcon::fromTheme(QStringLiteral("go-up"), style()->standardIcon(QStyle::SP_FileDialogToParent))));
    m_up->setMinimumWidth(UpButtonWidth * m_scale);
    bar->row()->addWidget(m_up);
    m_cancel = bar->addButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), true);
    // Keeps Return from ever cancelling.
    m_cancel->setAutoDefault(false);

    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_up, &QToolButton::clicked, this, [this] { goUp(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

void FileBrowserDialog::fillTypeBox(int kind)
{
    for (const KindEntry &entry : Kinds)
        m_typeBox->addItem(QString::fromLatin1(entry.text));
    // The kind is used as a row index, so it must follow the order of Kinds.
    m_typeBox->setCurrentIndex(kind);
}

void FileBrowserDialog::fillNameBox(bool withDirectives)
{
    QStringList places{QDir::homePath(), dataRoot()};
    places += removableMedia();
    m_nameBox->addItems(rootEntries(places));
    if (withDirectives)
        m_nameBox->addItems(directiveWords());
}

bool FileBrowserDialog::enterFolder(const QString &folder)
{
    // The length check is made on the normalised text, the same text that is stored.
    const QString clean = folderFromText(folder);
    if (!fitsPathBuffer(clean)) {
        askService().tell(this, WindowTitle,
                          QStringLiteral("The path of this folder is longer than %1 characters, so it "
                                         "cannot be opened here.")
                              .arg(MaxPath - 1),
                          AskIcon::Warning);
        return false;
    }
    // m_folder changes only after the check above.
    m_folder = clean;
    refill();
    return true;
}

void FileBrowserDialog::refill()
{
    // The cursor is restored when the guard leaves scope, on every path out of refill.
    WaitCursor wait;
    // The Name box shows the folder, so OK with no file picked returns the folder.
    m_nameBox->setEditText(m_folder);
    m_list->clear();
    // Keeps a press recorded on the old list from opening an entry of the new one.
    m_pressOnSelected = false;
    for (const Entry &entry : listFolder(m_folder, m_filter)) {
        const QIcon icon =
            entry.folder ? m_icons.folder() : m_icons.file(QFileInfo(childPath(m_folder, entry.name)));
        new QListWidgetItem(icon, entry.name, m_list);
    }
}

void FileBrowserDialog::openEntry(const QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = childPath(m_folder, item->text());
    // Folders are entered; a file is only placed in the Name box, selected so typing replaces it,
    // and is not confirmed.
    if (QFileInfo(path).isDir()) {
        enterFolder(path);
        return;
    }
    m_nameBox->setEditText(path);
    m_nameBox->lineEdit()->selectAll();
}

void FileBrowserDialog::chooseKind(int index)
{
    // Also guards the -1 that a box without a current item gives.
    if (index < 0 || index >= KindCount)
        return;
    // The Type box replaces the filter passed in, and the current folder is listed again under it.
    m_filter = QString::fromLatin1(Kinds[index].filter);
    refill();
}

void FileBrowserDialog::chooseName(int index)
{
    if (index >= 0)
        enterFolder(m_nameBox->itemText(index));
}

void FileBrowserDialog::goUp()
{
    enterFolder(parentFolder(m_folder));
}

void FileBrowserDialog::confirm()
{
    const QString text = m_nameBox->currentText();
    if (text.isEmpty()) {
        // An empty name ends the dialog as Cancel would, so the caller gets nothing.
        reject();
        return;
    }
    // One unit of the buffer is kept for the terminator, hence MaxPath - 1 in the message.
    if (!fitsPathBuffer(text)) {
        askService().tell(
            this, WindowTitle,
            QStringLiteral("This name is longer than %1 characters. Choose a shorter one.").arg(MaxPath - 1),
            AskIcon::Warning);
        return;
    }
    // Set before accept so chosenText is ready when exec returns.
    m_chosen = text;
    accept();
}

bool FileBrowserDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_list->viewport()) {
        // A tap opens an entry only when it lands on the entry that is already selected.
        const auto *press = static_cast<QMouseEvent *>(event);
        const QListWidgetItem *item = m_list->itemAt(press->position().toPoint());
        // A press on an unselected entry only selects it, and the click that follows does not open
        // it.
        m_pressOnSelected = item && item->isSelected();
    } else if (event->type() == QEvent::KeyPress && watched == m_list) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed so that they open the current entry instead of reaching
        // the default OK button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openEntry(m_list->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileBrowserDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimising ends exec as a rejection, so it counts as a cancel.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        reject();
}

} // namespace kyr::filebrowser
