// The owner's name, the shell's PIN and the network test.
#include "library/include/KYRLib.h"
#include "platform/Network.h"
#include "platform/Owner.h"
#include "platform/PinStore.h"

#include <QString>

namespace {

QStringView viewOf(const char16_t *text)
{
    return text ? QStringView(text) : QStringView();
}

// The length of a caller's text, looking at no more than limit units.
int boundedLength(const char16_t *buffer, int limit)
{
    int length = 0;
    while (length < limit && buffer[length] != 0)
        ++length;
    return length;
}

} // namespace

extern "C" {

// When the owner name is empty, the buffer is left untouched and its current text length is
// returned, counting at most limit units. Otherwise the name is cut to limit - 1 units plus a
// terminator. For example, limit 5 and a nine-unit name give four units and return 4.
int KYR_GetOwnerName(char16_t *buffer, int limit)
{
    if (!buffer || limit <= 0)
        return 0;
    const QString name = kyr::ownerName();
    if (name.isEmpty())
        return boundedLength(buffer, limit);
    const int length = int(std::min<qsizetype>(name.size(), limit - 1));
    std::copy_n(name.utf16(), length, buffer);
    buffer[length] = 0;
    return length;
}

int KYR_IsPasswordSet(void)
{
    return kyr::PinStore(kyr::PinStore::defaultPath()).isSet() ? 1 : 0;
}

// A null password is checked as an empty text.
int KYR_CheckPassword(const char16_t *password)
{
    return kyr::PinStore(kyr::PinStore::defaultPath()).check(viewOf(password)) ? 1 : 0;
}

// Each call builds a fresh store on the default path, so nothing is cached between calls.
int KYR_SetPassword(const char16_t *oldPassword, const char16_t *newPassword)
{
    kyr::PinStore store(kyr::PinStore::defaultPath());
    return store.change(viewOf(oldPassword), viewOf(newPassword)) ? 1 : 0;
}

int KYR_NetworkAccess(void)
{
    return kyr::hasNetworkAddress() ? 1 : 0;
}

} // extern "C"
