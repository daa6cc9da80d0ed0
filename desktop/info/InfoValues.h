#pragma once

#include "platform/Battery.h"
#include "platform/Memory.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace kyr {

// The values the information items show, read when an item is drawn. The desktop reads them from the
// machine; tests give fixed ones.
class InfoValues
{
public:
    virtual ~InfoValues() = default;

    virtual QString ownerName() = 0;
    virtual QDate today() = 0;
    virtual QLocale locale() = 0;
    virtual int dateOrder() = 0; // 1: month before day
    virtual MemoryState memory() = 0;
    virtual BatteryState battery() = 0;
    virtual int unreadMail() = 0; // -1 when there is no mail store
    virtual int taskCount() = 0;
    virtual int overdueCount() = 0;
    virtual int appointmentCount() = 0;
    virtual int currentPage() = 0;
    // Language text number n (the battery states and the task and appointment counts).
    virtual QString languageText(int number) = 0;
};

} // namespace kyr
