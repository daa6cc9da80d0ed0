#pragma once

#include "library/widgets/PinPad.h"
#include "library/widgets/model/PinAttempts.h"
#include "platform/PinStore.h"

#include <QString>

class QWidget;

namespace kyr {

// The kiosk lock. While "locked" is on in touch.dat and a PIN is set, whatever changes the shell (the
// desktop's and the taskbar's hold menus, moves, the property editors, Settings, Unload, restoring a theme
// package) asks for the PIN first on the PIN pad. The PIN opens the one action asked for: a hold's menu
// and the command chosen from it, with the editor it opens or the move it starts; the next action asks
// again. Five wrong PINs in a row make the pad wait 30 seconds, counted in a file beside the PIN so that a
// restart does not reset them. Taps that only open items never ask.
//
// The lock keeps people who use the device from changing it; it is not a boundary against its owner: a
// user who can write the data root or run programs can turn it off.
class LockGate
{
public:
    // A new PIN has at least this many digits.
    static constexpr int MinPinDigits = 4;

    // The gate of a data root (ending in "/"); the current one by default or when root is empty.
    LockGate();
    explicit LockGate(QString dataRoot);

    // "locked" is on and a PIN is set: changes ask for the PIN.
    bool isLocked() const;
    // True when the action may go on: the shell is not locked, or the right PIN was entered. action names
    // what the PIN is asked for ("change the desktop").
    [[nodiscard]] bool unlockFor(QWidget *owner, const QString &action);

    // The pad's side, also used directly by tests: tries pin against the stored PIN, counting wrong ones.
    PinPad::Verdict tryPin(const QString &pin);
    qint64 waitLeft() const;
    int triesLeft() const;

    const QString &attemptsPath() const { return m_attemptsPath; }
    PinStore &pins() { return m_pins; }

private:
    QString m_dataRoot;
    PinStore m_pins;
    QString m_attemptsPath;
};

// The gate of the current data root.
[[nodiscard]] bool unlockFor(QWidget *owner, const QString &action);

} // namespace kyr
