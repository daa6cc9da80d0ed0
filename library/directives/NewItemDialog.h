#pragma once

#include "pim/IcsStore.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QComboBox;

namespace kyr {

// A new appointment for the calendar store: subject, place, start and end or whole days.
class NewAppointmentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewAppointmentDialog(QWidget *parent = nullptr, QString storePath = calendarStorePath());

    NewAppointment appointment() const;

    void accept() override;

private:
    void startChanged();
    void allDayChanged(bool allDay);

    QString m_storePath;
    QLineEdit *m_subject;
    QLineEdit *m_location;
    QDateTimeEdit *m_start;
    QDateTimeEdit *m_end;
    QCheckBox *m_allDay;
};

// A new task for the tasks store: subject, optional start and due dates, priority.
class NewTaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewTaskDialog(QWidget *parent = nullptr, QString storePath = tasksStorePath());

    NewTask task() const;

    void accept() override;

private:
    QString m_storePath;
    QLineEdit *m_subject;
    QCheckBox *m_hasStart;
    QDateEdit *m_start;
    QCheckBox *m_hasDue;
    QDateEdit *m_due;
    QComboBox *m_priority;
};

} // namespace kyr
