#pragma once

#include <QString>

namespace kyr {

// The owner's full name from a password-database entry: the GECOS field up to its first comma, else the
// login name.
QString ownerFromPasswordEntry(const QString &gecos, const QString &login);

// The user's name as the owner items show it; empty when the password database has no entry for the user.
// With the fake device $KYR_FAKE_OWNER, else "Owner".
QString ownerName();

} // namespace kyr
