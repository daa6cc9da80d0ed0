#pragma once

struct sockaddr;

namespace kyr {

// Whether an address of an interface counts as a network address: the interface is up, is not a loopback
// interface, and the address is IPv4 outside 127.0.0.0/8 or IPv6 other than ::1 and link-local (which
// every interface has, network or not).
bool isNetworkAddress(unsigned int interfaceFlags, const sockaddr *address);

// True when any interface has a network address (getifaddrs: local, never waits for a resolver). With the
// fake device, $KYR_FAKE_NETWORK=1.
bool hasNetworkAddress();

} // namespace kyr
