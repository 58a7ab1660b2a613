// Addresses for the mail tests: a loopback port nothing listens on, and an address of this
// machine that is not loopback.
#pragma once

#include <string>

namespace tessarel::test {

// A port on 127.0.0.1 that nothing listens on: held bound, not listening, by this process until
// it ends, so that no server started meanwhile can take it. A connection to it is refused.
int ClosedPort();
// An IPv4 address of this machine that is not loopback, or empty.
std::string OutsideAddress();

} // namespace tessarel::test
