#include "platform/NetworkState.h"

#include <QSocketNotifier>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kyr {

namespace {

constexpr size_t NotificationBuffer = 8192;

} // namespace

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

NetworkWatch::NetworkWatch(QObject *parent) : QObject(parent)
{
    m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_socket < 0)
        return;
    sockaddr_nl address = {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NetworkWatch::readNotifications);
}

NetworkWatch::~NetworkWatch()
{
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

void NetworkWatch::readNotifications()
{
    // The content does not matter: any change of a link or an address is a reason to look again.
    char buffer[NotificationBuffer];
    while (::recv(m_socket, buffer, sizeof buffer, 0) > 0) {
    }
    emit changed(networkConnected());
}

} // namespace kyr
