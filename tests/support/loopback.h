// What the loopback interface of the machine running the tests offers.
#pragma once

namespace sl::test {

// True when a socket can be bound on ::1 (containers without IPv6 cannot).
bool Ipv6LoopbackAvailable();

}  // namespace sl::test
