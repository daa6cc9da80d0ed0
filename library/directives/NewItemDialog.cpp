/*
 * Two full-screen dialogs collect a new appointment or a new task, and two functions show one and
 * write its record to a store. Each dialog creates its widgets as its own children, so they are
 * deleted with it, and the record accessors read them only when called. runUntilWritten drives
 * both: it shows the dialog modally, writes on acceptance, and after a failed write shows the
 * error and then the same dialog again.
 */
#include "library/directives/NewItemDialog.h"

#include "platform/AskService.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kyr {

namespace {

// The next whole hour from now.
QDateTime nextHour()
{
    const QDateTime now = kyr::now();
    // Minutes and seconds are dropped before the hour is added: 14:37 gives 15:00, and 23:20 gives
    // 00:00 of the next day.
    return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    // The box is parented to the dialog, which deletes it; OK accepts and Cancel rejects, and
    // either ends exec().
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void makeFullScreen(QDialog *dialog)
{
    dialog->setWindowState(Qt::WindowFullScreen);
}

void tellFailure(QWidget *parent, const QString &caption, const QString &error)
{
    askService().tell(parent, caption, error, AskIcon::Error);
}

} // namespace

NewAppointmentDialog::NewAppointmentDialog(QWidget *parent)
    : QDialog(parent), m_subject(new QLineEdit(this)), m_location(new QLineEdit(this)),
      m_start(new QDateTimeEdit(nextHour(), this)), m_end(new QDateTimeEdit(nextHour().addSecs(3600), this)),
      m_allDay(new QCheckBox(tr("All day"), this))
{
    setWindowTitle(tr("New Appointment"));
    m_subject->setPlaceholderText(tr("Subject"));
    m_start->setCalendarPopup(true);
    m_end->setCalendarPopup(true);
    auto *form = new QFormLayout;
    form->addRow(tr("Subject:"), m_subject);
    form->addRow(tr("Location:"), m_location);
    form->addRow(tr("Starts:"), m_start);
    form->addRow(tr("Ends:"), m_end);
    form->addRow(QString(), m_allDay);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(okCancel(this));
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &NewAppointmentDialog::startChanged);
    connect(m_allDay, &QCheckBox::toggled, this, &NewAppointmentDialog::allDayChanged);
    makeFullScreen(this);
}

void NewAppointmentDialog::startChanged()
{
    // The end follows the start so that a moved appointment keeps its length and never ends first.
    if (m_end->dateTime() < m_start->dateTime())
        m_end->setDateTime(m_start->dateTime().addSecs(3600));
}

void NewAppointmentDialog::allDayChanged(bool allDay)
{
    // Only the display changes: both edits keep their times, and appointment() returns them along
    // with the all-day flag.
    const QString format = allDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm");
    m_start->setDisplayFormat(format);
    m_end->setDisplayFormat(format);
}

NewAppointment NewAppointmentDialog::appointment() const
{
    // Subject and location are trimmed; an empty subject is passed on as it is.
    return {m_subject->text().trimmed(), m_location->text().trimmed(), m_start->dateTime(), m_end->dateTime(),
            m_allDay->isChecked()};
}

NewTaskDialog::NewTaskDialog(QWidget *parent)
    : QDialog(parent), m_subject(new QLineEdit(this)), m_hasStart(new QCheckBox(tr("Starts:"), this)),
      m_start(new QDateEdit(kyr::now().date(), this)), m_hasDue(new QCheckBox(tr("Due:"), this)),
      m_due(new QDateEdit(kyr::now().date(), this)), m_priority(new QComboBox(this))
{
    setWindowTitle(tr("New Task"));
    m_subject->setPlaceholderText(tr("Subject"));
    m_start->setCalendarPopup(true);
    m_due->setCalendarPopup(true);
    // The date edits are disabled at first; the toggled connections below enable each one exactly
    // while its box is checked.
    m_start->setEnabled(false);
    m_due->setEnabled(false);
    // The item data, not the row number, becomes the task's priority: choosing High gives 1.
    m_priority->addItem(tr("Normal"), 0);
    m_priority->addItem(tr("High"), 1);
    m_priority->addItem(tr("Low"), 9);
    connect(m_hasStart, &QCheckBox::toggled, m_start, &QWidget::setEnabled);
    connect(m_hasDue, &QCheckBox::toggled, m_due, &QWidget::setEnabled);
    auto *form = new QFormLayout;
    form->addRow(tr("Subject:"), m_subject);
    form->addRow(m_hasStart, m_start);
    form->addRow(m_hasDue, m_due);
    form->addRow(tr("Priority:"), m_priority);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(okCancel(this));
    makeFullScreen(this);
}

NewTask NewTaskDialog::task() const
{
    NewTask task;
    task.subject = m_subject->text().trimmed();
    // An unticked box leaves that date as NewTask's default, whatever the disabled edit shows.
    if (m_hasStart->isChecked())
        task.start = m_start->date();
    if (m_hasDue->isChecked())
        task.due = m_due->date();
    task.priority = m_priority->currentData().toInt();
    return task;
}

// Until the dialog is cancelled or its record is written.
template <typename Dialog, typename Write>
bool runUntilWritten(Dialog &dialog, const Write &write)
{
    // Each pass shows the same dialog again, so the entries survive a failed write; only a
    // rejection ends the loop with false.
    while (dialog.exec() == QDialog::Accepted) {
        QString error;
        if (write(&error))
            return true;
        // The dialog's title serves as the caption of the error message.
        tellFailure(&dialog, dialog.windowTitle(), error);
    }
    return false;
}

bool addAppointmentWithDialog(QWidget *owner, const QString &storePath)
{
    NewAppointmentDialog dialog(owner);
    // The lambda reads the record anew on each attempt, so corrections made after a failed write
    // are the ones that get written.
    return runUntilWritten(
        dialog, [&](QString *error) { return addAppointment(storePath, dialog.appointment(), error); });
}

bool addTaskWithDialog(QWidget *owner, const QString &storePath)
{
    NewTaskDialog dialog(owner);
    return runUntilWritten(dialog, [&](QString *error) { return addTask(storePath, dialog.task(), error); });
}

} // namespace kyr
