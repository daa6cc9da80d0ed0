/*
 * Shows the given settings applets as a wrapping icon grid between a title strip and an OK bar.
 * fill() adds one item per applet in order, so a list row indexes m_applets directly. A click, or
 * Return or Enter on the current row, goes through openApplet, which starts the desktop file
 * through the launcher and shows an error when that fails. Escape and OK close the window.
 */
#include "utilities/Tweakbox/TweakboxWindow.h"

#include "platform/AskService.h"
#include "platform/FileIcons.h"
#include "platform/Launcher.h"
#include "platform/Screen.h"
#include "utilities/UtilityLook.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kyr::utilities {

namespace {

const QString Title = QStringLiteral("Tweakbox");
constexpr int CellWidth = 72;
constexpr int CellHeight = 64;

// An empty name, or an absolute file that does not exist, gives the fallback. Anything else is a
// theme icon name, with the fallback when the theme lacks it.
QIcon appletIcon(const QString &icon, const QIcon &fallback)
{
    if (icon.isEmpty())
        return fallback;
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo::exists(icon) ? QIcon(icon) : fallback;
    return QIcon::fromTheme(icon, fallback);
}

} // namespace

TweakboxWindow::TweakboxWindow(const QList<SettingsApplet> &applets, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_applets(applets), m_scale(lookScale())
{
    setObjectName(QStringLiteral("Tweakbox"));
    setWindowTitle(Title);
    useIconTheme();
    applyLook(this, m_scale);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("appletList"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setWordWrap(true);
    m_list->setFrameStyle(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    // The icon size follows the screen width, while the grid cell is the 72x64 base times the
    // scale, for example 144x128 at scale 2.
    const int icon = largeIconSize(screenGeometry().width());
    m_list->setIconSize(QSize(icon, icon));
    m_list->setGridSize(QSize(CellWidth, CellHeight) * m_scale);
    // The filter sees Return, Enter and Escape before the list handles them.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openApplet(m_list->row(item)); });

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTitleStrip(Title, m_scale, this));
    column->addWidget(m_list, 1);
    column->addWidget(makeButtonBar({ok}, {}, m_scale, this));
    fill();
    // An empty rectangle leaves the window at its default geometry.
    const QRect place = fullScreenRect();
    if (!place.isEmpty())
        setGeometry(place);
}

void TweakboxWindow::fill()
{
    const QIcon fallback = QIcon::fromTheme(QStringLiteral("preferences-system"),
                                            style()->standardIcon(QStyle::SP_ComputerIcon));
    for (const SettingsApplet &applet : m_applets) {
        auto *item = new QListWidgetItem(appletIcon(applet.icon, fallback), applet.name, m_list);
        item->setToolTip(applet.comment);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

bool TweakboxWindow::openApplet(int row)
{
    // Also covers currentRow(), which is -1 when no row is current.
    if (row < 0 || row >= m_applets.size())
        return false;
    const SettingsApplet &applet = m_applets[row];
    if (launcher().start(applet.path))
        return true;
    askService().tell(this, Title, QStringLiteral("\"%1\" could not be opened.").arg(applet.name),
                      AskIcon::Error);
    return false;
}

bool TweakboxWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openApplet(m_list->currentRow());
            // Returning true keeps the list from handling the key as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kyr::utilities
