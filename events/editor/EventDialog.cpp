/*
 * Edits one event action, made of a target and an event type, in a modal full-screen dialog. The
 * constructor fills the editable target box, which offers the page entry as a choice, and fills
 * the event box from EditorEventTypes; action() reads both back. accept() checks the action and
 * asks before replacing another file with the same name. It then saves through saveAction with the
 * edited path and asks the desktop to register again. It closes only after all of that succeeds;
 * any refusal or failure returns with the dialog still open.
 */
#include "events/editor/EventDialog.h"

#include "events/editor/EditorLook.h"
#include "events/model/EventFiles.h"
#include "filebrowser/FileBrowserClient.h"
#include "platform/AskService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr::events {

namespace {

const QString NewTitle = QStringLiteral("New System Event");
const QString EditTitle = QStringLiteral("Edit System Event");
const QString PageEntry = QStringLiteral("Virtual Page ");
const QString ProgramsFilter = QStringLiteral("*.exe");
const QString BrowseTitle = QStringLiteral("Open");
constexpr int TitleLeft = 10;
constexpr int RuleRight = 230;
constexpr int Margin = 10;
constexpr int BrowseWidth = 24;

} // namespace

EventDialog::EventDialog(QWidget *owner, QString root, QString editedPath, const EventAction &action)
    : QDialog(owner), m_root(std::move(root)), m_editedPath(std::move(editedPath))
{
    const QString title = m_editedPath.isEmpty() ? NewTitle : EditTitle;
    setObjectName(QStringLiteral("EventDialog"));
    setWindowTitle(title);
    setModal(true);
    placeFullScreen(this);
    const int scale = editorScale();

    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("targetBox"));
    m_target->setEditable(true);
    // Typed text stays as edit text and is never added as an item, so the list holds only the page
    // entry.
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->addItem(PageEntry);
    // This matches the length that readEventTarget reads a target line with.
    m_target->lineEdit()->setMaxLength(int(MaxTargetUnits));
    // Set after addItem, which put the page entry in the edit field; a new action therefore starts
    // with an empty field.
    m_target->setEditText(action.target);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setFixedWidth(BrowseWidth * scale);
    connect(browse, &QPushButton::clicked, this, &EventDialog::browse);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target, 1);
    targetRow->addWidget(browse);

    m_event = new QComboBox(this);
    m_event->setObjectName(QStringLiteral("eventBox"));
    for (EventType type : EditorEventTypes)
        m_event->addItem(eventLabel(type), int(type));
    // findData gives -1 when the action's type is not offered, and qMax then selects the first
    // event.
    m_event->setCurrentIndex(qMax(0, m_event->findData(int(action.type))));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Execute"), targetRow);
    form->addRow(QStringLiteral("Event"), m_event);
    form->setContentsMargins(Margin * scale, Margin * scale, Margin * scale, 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setContentsMargins(Margin * scale, 0, Margin * scale, 0);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &EventDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EventDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, Margin * scale);
    column->addWidget(new TitleStrip(title, TitleLeft, TitleLeft, RuleRight, this));
    column->addLayout(form);
    column->addStretch(1);
    column->addWidget(buttons);
}

EventAction EventDialog::action() const
{
    // The type is read from the item data stored in the constructor, not parsed from the label.
    return {m_target->currentText(), EventType(m_event->currentData().toInt())};
}

void EventDialog::browse()
{
    QString path = m_target->currentText();
    // A relative or empty target gives the chooser no starting path.
    if (!QFileInfo(path).isAbsolute())
        path.clear();
    // The box takes path only when the chooser returns true.
    if (chooseWithFileBrowser(this, path, ProgramsFilter, BrowseTitle))
        m_target->setEditText(path);
}

bool EventDialog::confirmReplacing(const QString &path)
{
    // Saving over the file being edited, or to a name not yet taken, needs no question.
    if (path == m_editedPath || !QFile::exists(path))
        return true;
    const QString text = QStringLiteral("An action named \"%1\" is already set for %2. Replace it?")
                             .arg(eventName(QFileInfo(path).fileName()), eventLabel(action().type));
    return askService().ask(this, windowTitle(), text, AskButtons::YesNo, AskIcon::Warning) == Answer::Yes;
}

void EventDialog::accept()
{
    const EventAction edited = action();
    // The order is check, then confirm, then write, so no file is touched until the action is
    // valid and the user agrees.
    const ActionProblem problem = checkAction(edited);
    if (problem != ActionProblem::None) {
        askService().tell(this, windowTitle(), problemText(problem), AskIcon::Warning);
        return;
    }
    if (!confirmReplacing(actionFile(m_root, edited)))
        return;
    QString error;
    if (!saveAction(m_root, edited, m_editedPath, &error)) {
        askService().tell(this, windowTitle(), QStringLiteral("The event could not be saved: %1").arg(error),
                          AskIcon::Error);
        return;
    }
    // The desktop is asked only after the file is written, so whatever it registers sees the saved
    // action.
    askDesktopToRegisterAgain();
    QDialog::accept();
}

} // namespace kyr::events
