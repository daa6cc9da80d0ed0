/*
 * Backs the kiosk lock. It decides whether the shell is locked, runs the PIN pad with a checker
 * bound to this gate, and counts wrong PINs in an attempts file beside the PIN store. Every check
 * rereads the counts, taking them from an in-memory table of counts that could not be written when
 * one exists there, and from the file otherwise. The wait therefore lasts across restarts when the
 * file is writable and at least for the run when it is not. tryPin refuses to test a PIN while a
 * wait runs, resets the count after a right PIN and records a failure after a wrong one.
 */
#include "library/widgets/LockGate.h"

#include "common/Paths.h"
#include "common/config/TouchConfig.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <QHash>
#include <QLoggingCategory>

namespace kyr {

namespace {

Q_LOGGING_CATEGORY(lcLock, "kyr.lock")

qint64 nowMs()
{
    return now().toMSecsSinceEpoch();
}

// Counts that could not be written (a configuration folder the user may not write): the program keeps
// them, so that at least while it runs the wait cannot be escaped by failing to save it.
QHash<QString, PinAttempts> &unsavedAttempts()
{
    static QHash<QString, PinAttempts> attempts;
    return attempts;
}

PinAttempts readAttempts(const QString &path)
{
    // An in-memory entry is newer than the file, because it exists only when writing failed, so it
    // wins.
    const auto unsaved = unsavedAttempts().constFind(path);
    return unsaved != unsavedAttempts().constEnd() ? *unsaved : PinAttempts::read(path);
}

void keepAttempts(const QString &path, const PinAttempts &attempts)
{
    // After a successful write the file holds the latest counts and the in-memory entry is
    // dropped.
    if (attempts.write(path)) {
        unsavedAttempts().remove(path);
        return;
    }
    qCWarning(lcLock) << "the count of wrong PINs could not be written to" << path;
    unsavedAttempts().insert(path, attempts);
}

} // namespace

LockGate::LockGate() : LockGate(dataRoot()) {}

// The member order matters: m_pins is built from m_dataRoot, and m_attemptsPath from the PIN
// file's path. Each initializer relies on the one before it.
LockGate::LockGate(QString root)
    : m_dataRoot(root.isEmpty() ? dataRoot() : std::move(root)), m_pins(configFile(m_dataRoot, u"pin.hash")),
      m_attemptsPath(PinAttempts::filePathBeside(m_pins.filePath()))
{}

bool LockGate::isLocked() const
{
    // Locked only when the flag is exactly 1 and a PIN is set, so turning the flag on without a
    // PIN never locks anyone out.
    return TouchSettings::read(TouchSettings::filePath(m_dataRoot)).locked == 1 && m_pins.isSet();
}

bool LockGate::unlockFor(QWidget *owner, const QString &action)
{
    if (!isLocked())
        return true;
    PinPad pad(QStringLiteral("Locked"), QStringLiteral("Enter the PIN to %1.").arg(action), owner);
    // The lambdas capture this; the pad is local to this call, so the gate outlives it.
    pad.setChecker({[this](const QString &pin) { return tryPin(pin); }, [this] { return waitLeft(); },
                    [this] { return triesLeft(); }});
    const bool unlocked = pad.exec() == QDialog::Accepted;
    qCInfo(lcLock) << (unlocked ? "unlocked to" : "stayed locked for") << action;
    return unlocked;
}

PinPad::Verdict LockGate::tryPin(const QString &pin)
{
    PinAttempts attempts = readAttempts(m_attemptsPath);
    const qint64 at = nowMs();
    // During a wait the PIN is neither tested nor counted, so guessing cannot continue in the
    // background.
    if (attempts.waitLeft(at) > 0)
        return PinPad::Verdict::Waiting;
    if (m_pins.check(pin)) {
        // The count is reset only when something was counted, so a right PIN does not cause a
        // write each time.
        if (attempts != PinAttempts{})
            keepAttempts(m_attemptsPath, PinAttempts{});
        return PinPad::Verdict::Right;
    }
    attempts.recordFailure(at);
    keepAttempts(m_attemptsPath, attempts);
    return PinPad::Verdict::Wrong;
}

qint64 LockGate::waitLeft() const
{
    return readAttempts(m_attemptsPath).waitLeft(nowMs());
}

int LockGate::triesLeft() const
{
    return readAttempts(m_attemptsPath).triesLeft();
}

bool unlockFor(QWidget *owner, const QString &action)
{
    // A fresh gate on each call, so the current data root and settings are read every time.
    return LockGate().unlockFor(owner, action);
}

} // namespace kyr
