/*
 * Hands every caller one clock: a test's override when set, else a fake running from $KYR_FAKE_NOW
 * on the fake device, else the system clock. The choice is made again on each call.
 */
#include "platform/Clock.h"

#include "platform/Folders.h"

namespace kyr {

namespace {

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A fake clock that starts at $KYR_FAKE_NOW and runs on from there.
class OffsetClock : public Clock
{
public:
    // The offset is measured once, when defaultClock() is first called; with a start two hours
    // ahead it is 7,200,000 ms, so the fake runs at real speed.
    explicit OffsetClock(const QDateTime &start) : m_offsetMs(QDateTime::currentDateTime().msecsTo(start)) {}
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_offsetMs); }

private:
    qint64 m_offsetMs;
};

const Clock *defaultClock()
{
    static const SystemClock system;
    static const QDateTime fakeStart =
        QDateTime::fromString(qEnvironmentVariable("KYR_FAKE_NOW"), Qt::ISODate);
    static const OffsetClock fake(fakeStart);
    return usingFakeDevice() && fakeStart.isValid() ? static_cast<const Clock *>(&fake) : &system;
}

const Clock *& override()
{
    static const Clock *clock = nullptr;
    return clock;
}

} // namespace

const Clock &clock()
{
    return override() ? *override() : *defaultClock();
}

QDateTime now()
{
    return clock().now();
}

void setClockForTesting(const Clock *clock)
{
    override() = clock;
}

} // namespace kyr
