#pragma once

#include "pim/IcsStore.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QComboBox;

namespace kyr {

// A new appointment: subject, place, start and end or whole days. The dialog edits the record; whoever
// shows it writes the record (addAppointmentWithDialog).
class NewAppointmentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewAppointmentDialog(QWidget *parent = nullptr);

    NewAppointment appointment() const;

private:
    void startChanged();
    void allDayChanged(bool allDay);

    QLineEdit *m_subject;
    QLineEdit *m_location;
    QDateTimeEdit *m_start;
    QDateTimeEdit *m_end;
    QCheckBox *m_allDay;
};

// A new task: subject, optional start and due dates, priority. The dialog edits the record; whoever shows
// it writes the record (addTaskWithDialog).
class NewTaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewTaskDialog(QWidget *parent = nullptr);

    NewTask task() const;

private:
    QLineEdit *m_subject;
    QCheckBox *m_hasStart;
    QDateEdit *m_start;
    QCheckBox *m_hasDue;
    QDateEdit *m_due;
    QComboBox *m_priority;
};

// Shows the dialog until the user cancels or the new item is in the store. A write that fails says why and
// shows the dialog again with what the user entered. True when an item was added.
bool addAppointmentWithDialog(QWidget *owner, const QString &storePath = calendarStorePath());
bool addTaskWithDialog(QWidget *owner, const QString &storePath = tasksStorePath());

} // namespace kyr
