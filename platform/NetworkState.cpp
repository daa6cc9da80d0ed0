#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace kyr {

bool networkConnected()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool connected = false;
    for (const ifaddrs *entry = list; entry && !connected; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        const unsigned flags = entry->ifa_flags;
        const int family = entry->ifa_addr->sa_family;
        connected = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
                    (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return connected;
}

} // namespace kyr
