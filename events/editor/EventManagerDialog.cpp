/*
 * Lists every event action found under the root, one row per event file, and lets the user add,
 * edit or remove them. Each row keeps its file path and event type in item data roles, and
 * selectedPath and selectedType read them back for Edit and Remove. An EventDialog does the adding
 * and editing, and the list is refilled from disk whenever that dialog is accepted. Remove deletes
 * the file after a question, drops the row in place and asks the desktop to register again. Edit
 * and Remove are enabled only while a row is selected.
 */
#include "events/editor/EventManagerDialog.h"

#include "events/editor/EditorLook.h"
#include "events/editor/EventDialog.h"
#include "events/model/EventFiles.h"
#include "library/Language.h"
#include "platform/AskService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kyr::events {

namespace {

const QString WindowTitle = QStringLiteral("Event Manager");
const QString HeaderTitle = QStringLiteral("System Event Manager");
constexpr int TitleLeft = 4;
constexpr int ListMargin = 10;
constexpr int ListHeight = 110;
constexpr int EventColumnWidth = 85;
constexpr int ExecuteColumnSpare = 107;
constexpr int BaseScreenWidth = 240;
constexpr int ButtonMinimumWidth = 40;
constexpr int PathRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;
// Numbers passed to languageText; the English fallbacks in removeAction are used when it returns
// empty text.
constexpr int RemoveQuestionText = 506;
constexpr int RemoveCaptionText = 505;

QString languageOr(int number, const QString &fallback)
{
    const QString text = languageText(number);
    return text.isEmpty() ? fallback : text;
}

// The path and the type go into column 0's data. A recorded failure puts a warning icon and the
// same tooltip on both columns.
QTreeWidgetItem *rowItem(const EventRow &row, QStyle *style)
{
    auto *item = new QTreeWidgetItem({row.name, eventLabel(row.type)});
    item->setData(0, PathRole, row.path);
    item->setData(0, TypeRole, int(row.type));
    if (row.failure) {
        item->setIcon(0, style->standardIcon(QStyle::SP_MessageBoxWarning));
        const QString tip = QStringLiteral("Failed when it last ran: %1").arg(*row.failure);
        item->setToolTip(0, tip);
        item->setToolTip(1, tip);
    }
    return item;
}

} // namespace

EventManagerDialog::EventManagerDialog(QString root, QWidget *owner) : QDialog(owner), m_root(std::move(root))
{
    setObjectName(QStringLiteral("EventManager"));
    setWindowTitle(WindowTitle);
    placeFullScreen(this);
    const int scale = editorScale();

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("eventList"));
    m_list->setHeaderLabels({QStringLiteral("Execute"), QStringLiteral("Event")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setFixedHeight(ListHeight * scale);
    // The width comes from placeFullScreen's geometry and never drops below the base width; at
    // scale 1 on a 240-pixel screen, column 0 is 133 and column 1 is 85.
    const int screenWidth = qMax(width(), BaseScreenWidth * scale);
    m_list->setColumnWidth(0, screenWidth - ExecuteColumnSpare * scale);
    m_list->setColumnWidth(1, EventColumnWidth * scale);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &EventManagerDialog::selectionChanged);

    auto *add = new QPushButton(QStringLiteral("New"), this);
    add->setObjectName(QStringLiteral("newButton"));
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    connect(add, &QPushButton::clicked, this, &EventManagerDialog::newAction);
    connect(m_edit, &QPushButton::clicked, this, &EventManagerDialog::editAction);
    connect(m_remove, &QPushButton::clicked, this, &EventManagerDialog::removeAction);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, m_edit, m_remove}) {
        // Three buttons share the row on the narrowest screens too.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(ButtonMinimumWidth * scale);
        buttons->addWidget(button, 1);
    }

    auto *body = new QVBoxLayout;
    body->setContentsMargins(ListMargin * scale, 0, ListMargin * scale, ListMargin * scale);
    body->addWidget(m_list);
    body->addLayout(buttons);
    body->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new TitleStrip(HeaderTitle, TitleLeft, 0, 0, this));
    column->addLayout(body);
    // Called last, because selectionChanged touches the Edit and Remove buttons created above.
    refill();
}

void EventManagerDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // reject() closes the dialog, and the finished signal connected in main then ends the program.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        reject();
}

void EventManagerDialog::refill()
{
    m_list->clear();
    for (const EventRow &row : listEventRows(m_root))
        m_list->addTopLevelItem(rowItem(row, style()));
    // The buttons are updated explicitly because a refilled list starts with no selection.
    selectionChanged();
}

void EventManagerDialog::selectionChanged()
{
    const bool selected = !selectedPath().isEmpty();
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
}

QString EventManagerDialog::selectedPath() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.front()->data(0, PathRole).toString();
}

EventType EventManagerDialog::selectedType() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    // With no selection this returns Wakeup; editAction calls it only once a path is selected.
    return items.isEmpty() ? Wakeup : EventType(items.front()->data(0, TypeRole).toInt());
}

void EventManagerDialog::newAction()
{
    EventDialog dialog(this, m_root, QString(), EventAction{});
    if (dialog.exec() == QDialog::Accepted)
        refill();
}

void EventManagerDialog::editAction()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    EventDialog dialog(this, m_root, path,
                       EventAction{readEventTarget(path).value_or(QString()), selectedType()});
    if (dialog.exec() == QDialog::Accepted)
        refill();
}

void EventManagerDialog::removeAction()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    const QString question =
        languageOr(RemoveQuestionText, QStringLiteral("Remove the selected event action?"));
    const QString caption = languageOr(RemoveCaptionText, QStringLiteral("Remove Event"));
    if (askService().ask(this, caption, question, AskButtons::YesNo, AskIcon::Question) != Answer::Yes)
        return;
    QString error;
    if (!removeEventFile(path, &error)) {
        askService().tell(this, caption, error, AskIcon::Error);
        return;
    }
    // The row is deleted in place instead of refilling; deleting the item takes it out of the
    // tree.
    delete m_list->selectedItems().front();
    // The selection is gone with the row, so Edit and Remove are disabled again.
    selectionChanged();
    // The runner watches only events that still have actions.
    askDesktopToRegisterAgain();
}

} // namespace kyr::events
