#pragma once

namespace kyr {

// True when the machine has a network address: an interface that is up and running, not the loopback,
// with an IPv4 or IPv6 address. Only asks the kernel (no name lookup), so it never blocks.
bool networkConnected();

} // namespace kyr
