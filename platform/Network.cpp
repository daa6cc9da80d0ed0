#include "platform/Network.h"

#include "platform/Folders.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace kyr {

namespace {

constexpr uint32_t LoopbackNet = 0x7F000000;
constexpr uint32_t LoopbackMask = 0xFF000000;

struct IfAddrsList
{
    ifaddrs *first = nullptr;
    ~IfAddrsList()
    {
        if (first)
            freeifaddrs(first);
    }
};

} // namespace

bool isNetworkAddress(unsigned int interfaceFlags, const sockaddr *address)
{
    if (!address || !(interfaceFlags & IFF_UP) || (interfaceFlags & IFF_LOOPBACK))
        return false;
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        const uint32_t host = ntohl(v4->sin_addr.s_addr);
        return host != 0 && (host & LoopbackMask) != LoopbackNet;
    }
    if (address->sa_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
        return !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) && !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

bool hasNetworkAddress()
{
    if (usingFakeDevice())
        return qEnvironmentVariable("KYR_FAKE_NETWORK") == QLatin1String("1");
    IfAddrsList list;
    if (getifaddrs(&list.first) != 0)
        return false;
    for (const ifaddrs *entry = list.first; entry; entry = entry->ifa_next) {
        if (isNetworkAddress(entry->ifa_flags, entry->ifa_addr))
            return true;
    }
    return false;
}

} // namespace kyr
