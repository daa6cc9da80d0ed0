/*
 * Finds the owner's display name in the password database. ownerName looks up the entry for the
 * real user id with the reentrant getpwuid_r, and ownerFromPasswordEntry picks the full name from
 * it or falls back to the login.
 */
#include "platform/Owner.h"

#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kyr {

namespace {

constexpr size_t DefaultEntryBytes = 16384;

} // namespace

QString ownerFromPasswordEntry(const QString &gecos, const QString &login)
{
    // Only the part before the first comma counts, so "Full Name,Room 4,," gives "Full Name"; a
    // blank first part gives the login.
    const QString fullName = gecos.section(u',', 0, 0).trimmed();
    return fullName.isEmpty() ? login : fullName;
}

QString ownerName()
{
    if (usingFakeDevice())
        return qEnvironmentVariable("KYR_FAKE_OWNER", QStringLiteral("Owner"));
    // sysconf gives -1 when the system suggests no size, and the fixed 16384 bytes are used then.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : DefaultEntryBytes);
    passwd entry{};
    passwd *found = nullptr;
    // An error, including a buffer that is too small, and a missing entry both give an empty name.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return ownerFromPasswordEntry(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""),
                                  QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""));
}

} // namespace kyr
