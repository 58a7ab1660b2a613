// Addresses for the mail tests: a loopback port nothing listens on, and an address of this
// machine that is not loopback.
#pragma once

#include <string>

namespace tessarel::test {

// A port on 127.0.0.1 that was just free: nothing listens on it.
int ClosedPort();
// An IPv4 address of this machine that is not loopback, or empty.
std::string OutsideAddress();

} // namespace tessarel::test
