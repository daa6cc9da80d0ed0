#pragma once

#include <QString>
#include <QtGlobal>

namespace kyr {

// How many wrong PINs were entered in a row and until when the PIN pad waits. Kept in a file beside the
// PIN's hash ("pin.tries", 0600), so that ending and starting the program again does not give fresh tries.
// "%d %lld\n": the wrong PINs since the last right one or the last wait, and the end of the wait in
// milliseconds since the epoch (0: no wait). UTF-16LE like the other configuration files.
struct PinAttempts
{
    static constexpr int MaxFailures = 5;
    static constexpr qint64 WaitMilliseconds = 30 * 1000;

    int failures = 0;
    qint64 waitUntil = 0;

    // "pin.tries" in the folder of the PIN's file.
    static QString filePathBeside(const QString &pinFilePath);
    // A missing, short or damaged file gives no failures and no wait.
    static PinAttempts read(const QString &path);
    // Atomic, with the rights 0600; false when it could not be written.
    [[nodiscard]] bool write(const QString &path) const;

    // What is left of the wait at now (milliseconds since the epoch); never more than a whole wait, so a
    // clock set back cannot make the pad wait longer.
    qint64 waitLeft(qint64 now) const;
    // Wrong PINs that may still be entered before the pad waits.
    int triesLeft() const { return MaxFailures - failures; }

    // A wrong PIN: the fifth in a row starts the wait and the count begins again after it.
    void recordFailure(qint64 now);
    void recordSuccess() { *this = PinAttempts{}; }

    friend bool operator==(const PinAttempts &, const PinAttempts &) = default;
};

} // namespace kyr
