// A test seam: a hook that makes a named step throw, so that the fault tests can show that an
// exception on every road ends in a message and not in std::terminate. Only code linked into
// the process can set it (libtessarel.so exports nothing but its two functions); production
// code never does, and no input from outside reaches it.
#pragma once

namespace tessarel::seam {

using FaultHook = void (*)(const char* where);
extern FaultHook g_faultHook;

// Calls the hook, when one is set, with the name of the step about to run.
inline void FaultPoint(const char* where) {
    if (g_faultHook)
        g_faultHook(where);
}

} // namespace tessarel::seam
