#pragma once

#include "pim/PimItems.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <vector>

struct icalcomponent_impl;

namespace kyr::pim {

// A parsed iCalendar file. Owns libical's tree.
class IcsCalendar
{
public:
    IcsCalendar() = default;
    IcsCalendar(IcsCalendar &&) noexcept = default;
    IcsCalendar &operator=(IcsCalendar &&) noexcept = default;

    // Parses iCalendar text; an empty text is an empty calendar; isValid() is false for text that is not
    // iCalendar at all.
    static IcsCalendar parse(const QByteArray &text, const QString &file);

    bool isValid() const { return m_valid; }
    const QString &file() const { return m_file; }

    // The open and completed tasks, in file order; recurrences are not expanded.
    std::vector<TaskItem> tasks() const;

    // The appointments and occurrences of recurring ones that end after from and start before to, in
    // file order. Occurrences are expanded from RRULE and RDATE, less EXDATE; an occurrence that another
    // component of the same UID replaces (RECURRENCE-ID) is read from that component instead.
    void appointments(const QDateTime &from, const QDateTime &to, std::vector<Appointment> &out) const;

    // Every category named in the file.
    QStringList categories() const;

    // The components below the calendars, in file order.
    struct Component
    {
        QByteArray kind; // "VEVENT", "VTODO" or "OTHER"
        QString uid;
        qint64 recurrenceId = 0; // UTC seconds; 0 when none
        bool recurring = false;
        bool allDay = false;
    };
    std::vector<Component> components() const;

private:
    struct Deleter
    {
        void operator()(icalcomponent_impl *component) const;
    };
    std::unique_ptr<icalcomponent_impl, Deleter> m_root;
    QString m_file;
    bool m_valid = false;
};

} // namespace kyr::pim
