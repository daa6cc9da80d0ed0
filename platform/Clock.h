#pragma once

#include <QDateTime>

namespace kyr {

// The one clock every program reads, so that tests can set the time. With the fake device the clock
// starts at $KYR_FAKE_NOW (ISO 8601, local time) when that is set.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The clock in use.
const Clock &clock();
QDateTime now();

// A clock a test sets and moves by hand.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime value) { m_now = std::move(value); }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

// Replaces the clock in use (nullptr goes back to the default one); the caller keeps ownership.
void setClockForTesting(const Clock *clock);

} // namespace kyr
