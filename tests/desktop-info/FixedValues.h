#pragma once

#include "desktop/info/InfoValues.h"

#include <QHash>

namespace kyr::test {

// Information values fixed by a test, with the shipped English texts for the battery and count words.
struct FixedValues : InfoValues
{
    QString owner = QStringLiteral("Ann Example");
    QDate date{2005, 3, 5};
    int order = 1;
    MemoryState memoryState{300.5, 1024};
    BatteryState batteryState{BatteryState::Discharging, 80};
    int unread = 2;
    int tasks = 3;
    int overdue = 0;
    int appointments = 1;
    int page = 7;
    // Numbers 55 to 61 are battery words; 62 to 67 are singular and plural count texts whose %d
    // placeholders take the counts.
    QHash<int, QString> texts{{55, "charging"},
                              {56, "no battery"},
                              {57, "unknown"},
                              {58, "high"},
                              {59, "medium"},
                              {60, "low"},
                              {61, "very low"},
                              {62, "%d Task"},
                              {63, "%d Tasks"},
                              {64, "%d Task, %d Overdue"},
                              {65, "%d Tasks, %d Overdue"},
                              {66, "%d Appointment"},
                              {67, "%d Appointments"}};

    QString ownerName() override { return owner; }
    QDate today() override { return date; }
    QLocale locale() override { return QLocale(QLocale::English, QLocale::UnitedStates); }
    int dateOrder() override { return order; }
    MemoryState memory() override { return memoryState; }
    BatteryState battery() override { return batteryState; }
    int unreadMail() override { return unread; }
    int taskCount() override { return tasks; }
    int overdueCount() override { return overdue; }
    int appointmentCount() override { return appointments; }
    int currentPage() override { return page; }
    QString languageText(int number) override { return texts.value(number); }
};

} // namespace kyr::test
