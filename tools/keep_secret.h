// For the commands that hold the SMTP password or a token: from the call on, no core file may
// carry it, nor another process of the same user read it out of this one (ptrace,
// /proc/PID/mem).
#pragma once

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tessarel::tool {

inline void KeepSecretsInProcess() {
    ::prctl(PR_SET_DUMPABLE, 0);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

} // namespace tessarel::tool
