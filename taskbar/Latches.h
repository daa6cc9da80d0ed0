#pragma once

#include "platform/Keys.h"

#include <QString>

namespace kyr {

// The sticky Control and Shift keys. A latch holds its key down on the display until the next latch
// operation lets it go. A held modifier that outlives the taskbar would stay stuck in the user's session,
// so every key held is written to a small marker file first: the taskbar lets them go when it ends (also
// on SIGTERM and SIGINT), and when it was killed the next start lets go what the marker names.
class Latches
{
public:
    explicit Latches(const QString &markerPath);
    ~Latches();

    // "<data root>User/Config/latches.held".
    static QString markerPath(const QString &dataRoot);
    // Lets go the keys a taskbar that was killed left down and removes the marker; true when it found one.
    static bool releaseLeftOver(const QString &markerPath);

    // The latch operation for Control or Shift: a modifier that is down is let go first (Control, then
    // Shift, then Alt); only when none is down the key's latch is set and its key pressed.
    void operate(Key key);
    bool isSet(Key key) const;
    // Lets go every latched key and removes the marker.
    void releaseAll();

private:
    bool writeMarker() const;

    QString m_marker;
    bool m_control = false;
    bool m_shift = false;
};

} // namespace kyr
