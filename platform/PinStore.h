#pragma once

#include <QString>
#include <QStringView>

namespace kyr {

// The shell's own PIN (never the login password): kept only as a yescrypt hash in a file of the user's data
// root with 0600 rights. A missing or unreadable file, or one that holds no hash, means no PIN is set.
// The kiosk lock and Settings use it; KYRLib's password functions are built on it.
class PinStore
{
public:
    explicit PinStore(QString filePath);

    // "<data root>User/Config/pin.hash".
    static QString defaultPath();

    bool isSet() const;
    // True when pin is the PIN that is set; false when none is set. Compared in constant time.
    [[nodiscard]] bool check(QStringView pin) const;
    // Replaces the PIN: oldPin must be the one set (empty when none is set); an empty newPin removes the
    // PIN. False, and nothing changed, when oldPin is wrong or the file cannot be written.
    [[nodiscard]] bool change(QStringView oldPin, QStringView newPin);

    const QString &filePath() const { return m_filePath; }

private:
    QByteArray storedHash() const;

    QString m_filePath;
};

// A yescrypt hash of text with a fresh salt ("$y$..."); empty when hashing fails.
QByteArray hashPin(QStringView pin);
// Whether pin hashes to hash (constant-time comparison of the results).
bool pinMatches(QStringView pin, const QByteArray &hash);

} // namespace kyr
