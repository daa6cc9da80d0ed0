#include "library/widgets/LockGate.h"

#include "common/Paths.h"
#include "common/config/TouchConfig.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <QLoggingCategory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcLock, "kyr.lock")

qint64 nowMs()
{
    return now().toMSecsSinceEpoch();
}

} // namespace

LockGate::LockGate() : LockGate(dataRoot()) {}

LockGate::LockGate(QString root)
    : m_dataRoot(root.isEmpty() ? dataRoot() : std::move(root)), m_pins(configFile(m_dataRoot, u"pin.hash")),
      m_attemptsPath(PinAttempts::filePathBeside(m_pins.filePath()))
{}

bool LockGate::isLocked() const
{
    return TouchSettings::read(TouchSettings::filePath(m_dataRoot)).locked == 1 && m_pins.isSet();
}

bool LockGate::unlockFor(QWidget *owner, const QString &action)
{
    if (!isLocked())
        return true;
    PinPad pad(QStringLiteral("Locked"), QStringLiteral("Enter the PIN to %1.").arg(action), owner);
    pad.setChecker({[this](const QString &pin) { return tryPin(pin); }, [this] { return waitLeft(); },
                    [this] { return triesLeft(); }});
    const bool unlocked = pad.exec() == QDialog::Accepted;
    qCInfo(lcLock) << (unlocked ? "unlocked to" : "stayed locked for") << action;
    return unlocked;
}

PinPad::Verdict LockGate::tryPin(const QString &pin)
{
    PinAttempts attempts = PinAttempts::read(m_attemptsPath);
    const qint64 at = nowMs();
    if (attempts.waitLeft(at) > 0)
        return PinPad::Verdict::Waiting;
    if (m_pins.check(pin)) {
        if (attempts != PinAttempts{} && !PinAttempts{}.write(m_attemptsPath))
            qCWarning(lcLock) << "the count of wrong PINs could not be reset in" << m_attemptsPath;
        return PinPad::Verdict::Right;
    }
    attempts.recordFailure(at);
    // Without the count written the wait could be escaped: the PIN still counts as wrong.
    if (!attempts.write(m_attemptsPath))
        qCWarning(lcLock) << "the count of wrong PINs could not be written to" << m_attemptsPath;
    return PinPad::Verdict::Wrong;
}

qint64 LockGate::waitLeft() const
{
    return PinAttempts::read(m_attemptsPath).waitLeft(nowMs());
}

int LockGate::triesLeft() const
{
    return PinAttempts::read(m_attemptsPath).triesLeft();
}

bool unlockFor(QWidget *owner, const QString &action)
{
    return LockGate().unlockFor(owner, action);
}

} // namespace kyr
