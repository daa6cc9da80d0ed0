#pragma once

#include <QString>

namespace kyr {

// "<data root>User/Config/touch.dat": how the shell answers touch beyond the pen rules of the desktop,
// "%d %d %d\n": swipe between pages, on-screen keyboard, locked. UTF-16LE text like the other
// configuration files; a missing file gives the defaults, a short one leaves the values it does not reach,
// and numbers outside their ranges are brought back to the defaults.
struct TouchSettings
{
    enum Keyboard
    {
        KeyboardAutomatic = 0, // shown when the machine has no physical keyboard
        KeyboardAlways = 1,
        KeyboardNever = 2,
    };

    int swipePages = 1; // 1: a horizontal swipe on the desktop goes to the next or previous page
    int keyboard = KeyboardAutomatic;
    int locked = 0; // 1: changes to the shell ask for the PIN first (it needs a PIN set)

    static QString filePath(const QString &dataRoot);
    static TouchSettings read(const QString &path);
    [[nodiscard]] bool write(const QString &path, QString *errorText = nullptr) const;

    friend bool operator==(const TouchSettings &, const TouchSettings &) = default;
};

} // namespace kyr
