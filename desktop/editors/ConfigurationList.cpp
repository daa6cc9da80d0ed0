/*
 * Builds the full-screen "Configure" grid. Fixed editor entries come first, but only those whose
 * action is set; after them come the add-ins found in the setup's folders. Each list item stores
 * its index into m_entries, and a tap or activate() looks that entry up. run() then either calls
 * the role's action or starts the add-in, through startAddIn when set or the platform launcher
 * otherwise. Folders the scan refused are kept, so openConfigurationList can warn about them
 * before the dialog runs modally.
 */
#include "desktop/editors/ConfigurationList.h"

#include "desktop/editors/ConfigureTexts.h"
#include "library/widgets/DialogLook.h"
#include "platform/AskService.h"
#include "platform/FileIcons.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcConfigure, "kyr.editors")

using configlist::Entry;
using configlist::Role;

// The folder name is joined to each root by plain concatenation; no separator is added here.
const QString AddInsFolder = QStringLiteral("Add-Ins");

// Icons of the editors from the icon theme, with a picture of Qt's own where the theme has none.
QIcon roleIcon(Role role)
{
    struct Choice
    {
        const char *name;
        QStyle::StandardPixmap fallback;
    };
    // This is the choice used for any role that no case below matches.
    Choice choice{"preferences-system", QStyle::SP_FileDialogDetailedView};
    switch (role) {
    case Role::CalendarPanel:
        choice = {"x-office-calendar", QStyle::SP_FileDialogContentsView};
        break;
    case Role::TasksPanel:
        choice = {"task-due", QStyle::SP_FileDialogListView};
        break;
    case Role::MenuStyle:
        choice = {"preferences-desktop-theme", QStyle::SP_FileDialogListView};
        break;
    case Role::Slots:
        choice = {"preferences-desktop-display", QStyle::SP_FileDialogDetailedView};
        break;
    case Role::Plugins:
        choice = {"application-x-addon", QStyle::SP_ComputerIcon};
        break;
    case Role::Settings:
        choice = {"preferences-system", QStyle::SP_DesktopIcon};
        break;
    case Role::AddIn:
        choice = {"application-x-executable", QStyle::SP_FileIcon};
        break;
    }
    // QIcon::fromTheme returns the style's standard icon when the theme has no icon of that name.
    return QIcon::fromTheme(QString::fromLatin1(choice.name), qApp->style()->standardIcon(choice.fallback));
}

// Columns at least three finger-widths wide share the dialog's width; a cell is high enough for the icon and
// two lines of text.
QSize cellSize(int icon, int scale)
{
    // Example at scale 1: with an available width of 1000 and a minimum of 300, there are 3
    // columns and each cell is 333 wide.
    const int minimumWidth =
        std::max(icon + 2 * dialoglook::Margin * scale, 3 * dialoglook::TouchTarget * scale);
    // The list's frame and a vertical scroll bar when the entries do not fit.
    const int available =
        dialoglook::fullScreenRect().width() - qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    // At least one column, so a screen narrower than one cell still gets a grid one cell wide.
    const int columns = std::max(1, available / minimumWidth);
    // The height is the icon plus three font lines, which leaves room for two wrapped lines of
    // text under the icon.
    return {std::max(minimumWidth, available / columns), icon + 3 * dialoglook::FontPixels * scale};
}

QString withArgument(QString text, const QString &value)
{
    // Every "%s" in the text is replaced. The text is taken by value, so the caller's string is
    // left unchanged.
    return text.replace(QStringLiteral("%s"), value);
}

} // namespace

ConfigurationListDialog::ConfigurationListDialog(const ConfigurationListSetup &setup,
                                                 ConfigurationActions actions, QWidget *parent)
    : QDialog(parent), m_actions(std::move(actions))
{
    // The returned scale multiplies every size in the dialog, including the grid cells below.
    const int scale = dialoglook::makeFullScreen(*this);
    const QString title = editorText(texts::Configure, "Configure");
    // The icon theme must be in use before roleIcon looks icons up by name.
    useIconTheme();
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entries"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    // A tap runs the entry: nothing stays selected or marked as current.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Cells wrap to the width instead of scrolling sideways; cellSize already leaves room for a
    // vertical bar.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int icon = largeIconSize(screenGeometry().size.width());
    m_list->setIconSize(QSize(icon, icon));
    m_list->setGridSize(cellSize(icon, scale));
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, &ConfigurationListDialog::entryTapped);

    // A fixed entry is listed only when actionFor finds a non-empty action for its role.
    for (const Entry &entry : configlist::fixedEntries(editorText, setup.showMenuStyle)) {
        if (actionFor(entry.role))
            addEntry(entry, roleIcon(entry.role));
    }
    const configlist::AddInScan scan = configlist::scanAddIns(setup.addInFolders);
    // The refused folders are stored for refusedFolders(), which openConfigurationList reads
    // before exec.
    m_refused = scan.refusedFolders;
    for (const Entry &entry : scan.entries) {
        const QIcon fileIcon = fileIcons().forPath(entry.path);
        // When the file has no icon of its own, the generic add-in icon is used.
        addEntry(entry, fileIcon.isNull() ? roleIcon(Role::AddIn) : fileIcon);
    }

    // With no current item, the first entry does not start out highlighted.
    m_list->setCurrentItem(nullptr);

    auto *bar = new ButtonBar(scale, this);
    // OK is the only button; accepting closes the list.
    connect(bar->addButton(editorText(texts::Ok, "OK"), QStringLiteral("ok")), &QPushButton::clicked, this,
            &QDialog::accept);
    column->addWidget(bar);
}

// This single lookup both decides which fixed entries are listed and finds what a tap runs.
// Add-ins have no action here, because they are started by path.
const ConfigurationActions::Action *ConfigurationListDialog::actionFor(Role role) const
{
    const ConfigurationActions::Action *action = nullptr;
    switch (role) {
    case Role::CalendarPanel:
        action = &m_actions.calendarPanel;
        break;
    case Role::TasksPanel:
        action = &m_actions.tasksPanel;
        break;
    case Role::MenuStyle:
        action = &m_actions.menuStyle;
        break;
    case Role::Slots:
        action = &m_actions.slotsList;
        break;
    case Role::Plugins:
        action = &m_actions.pluginsList;
        break;
    case Role::Settings:
        action = &m_actions.settings;
        break;
    case Role::AddIn:
        break;
    }
    // An empty std::function counts as no action, so the role is neither listed nor run.
    return action && *action ? action : nullptr;
}

void ConfigurationListDialog::addEntry(const Entry &entry, const QIcon &icon)
{
    // The item is owned by m_list.
    auto *item = new QListWidgetItem(icon, entry.text, m_list);
    // The item carries the index of its entry: a tap acts on the entry's role, never on the text shown.
    item->setData(Qt::UserRole, int(m_entries.size()));
    // The index is read before push_back, so item data and the vector position always match; for
    // example, the third entry added carries 2.
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_entries.push_back(entry);
}

bool ConfigurationListDialog::activate(int row)
{
    // QListWidget::item returns null for a row past the end, which gives false.
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return false;
    entryTapped(item);
    return true;
}

void ConfigurationListDialog::entryTapped(QListWidgetItem *item)
{
    const int index = item->data(Qt::UserRole).toInt();
    // The bounds check means an item whose data is not a valid index does nothing.
    if (index >= 0 && index < int(m_entries.size()))
        run(m_entries[size_t(index)]);
    // Back from the editor, the same entry can be tapped again.
    m_list->setCurrentItem(nullptr);
}

void ConfigurationListDialog::run(const Entry &entry)
{
    // A fixed role runs its action with the list as owner; if the action is missing, nothing
    // happens.
    if (entry.role != Role::AddIn) {
        if (const ConfigurationActions::Action *action = actionFor(entry.role))
            (*action)(this);
        return;
    }
    // startAddIn takes precedence when set; otherwise the launcher starts the path with no
    // arguments.
    const bool started =
        m_actions.startAddIn ? m_actions.startAddIn(entry.path) : launcher().start(entry.path, {});
    // On failure the warning is both logged and shown, with "%s" replaced by the entry's displayed
    // text.
    if (!started) {
        qCWarning(lcConfigure) << "cannot start add-in" << entry.path;
        askService().tell(
            this, editorText(texts::AddInsCaption, "Add-Ins"),
            withArgument(editorText(texts::AddInNotStarted, "%s could not be started."), entry.text),
            AskIcon::Warning);
    }
}

// Returns up to two folders: the program folder's, then the data root's. An empty root adds
// nothing.
QStringList addInFolders()
{
    QStringList folders;
    const QString program = programFolder();
    if (!program.isEmpty())
        folders << program + AddInsFolder;
    const QString data = dataRoot();
    // The data root is skipped when it equals the program folder, so the same folder is never
    // scanned twice.
    if (!data.isEmpty() && data != program)
        folders << data + AddInsFolder;
    return folders;
}

void openConfigurationList(QWidget *owner, const ConfigurationListSetup &setup,
                           const ConfigurationActions &actions)
{
    // Constructing the dialog runs the add-in scan, so the refused folders are known before it is
    // shown.
    ConfigurationListDialog dialog(setup, actions, owner);
    for (const QString &folder : dialog.refusedFolders()) {
        askService().tell(owner, editorText(texts::AddInsCaption, "Add-Ins"),
                          withArgument(editorText(texts::AddInsRefused,
                                                  "The add-ins in %s are not started: anyone can change "
                                                  "that folder."),
                                       folder),
                          AskIcon::Warning);
    }
    // The dialog lives on the stack and blocks here until OK.
    dialog.exec();
}

} // namespace kyr
