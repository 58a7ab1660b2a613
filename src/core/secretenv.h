// The secrets that the environment may bring: the SMTP password (read by the command-line tool
// and the example hosts), the bearer token, the command that prints one, and the password of
// the key that signs evidence packages. No process that
// this one starts needs them: the web engine's helpers parse a page made from outside data,
// and neither the local mail transport nor the token command has any use for them. So they
// are taken out of the environment into this process's keeping before the web engine first
// starts, and every child is started with an environment without them.
#pragma once

#include "secret.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::secrets {

// The variables, each holding a secret or the way to one.
inline constexpr std::array<std::string_view, 4> kVariables = {
    "TESSAREL_SMTP_PASSWORD", "TESSAREL_SMTP_OAUTH2_TOKEN", "TESSAREL_SMTP_TOKEN_COMMAND",
    "TESSAREL_SIGN_PASSWORD"};

// Whether an environment entry ("NAME=value", or "NAME" alone) sets one of kVariables.
bool IsSecretEntry(std::string_view entry);

// Moves every one of kVariables that is set into this process's keeping and removes it from
// the environment, overwriting the value where the environment held it (so /proc/PID/environ
// no longer shows it either); one set again later replaces the kept value at the next call. Call it
// on the thread that starts the web engine, before it does: the engine's processes inherit the
// environment as it is when they start.
void TakeFromEnvironment();

// The value of one of kVariables as the mail component reads it at send time: the
// environment's when set there, else the kept one; nullopt when neither has it. The only
// place that reads them from the environment.
std::optional<Secret> Value(std::string_view variable);

// The value of one of kVariables as Value gives it, taken out of the environment (overwritten
// there) and out of this process's keeping: the caller holds the only copy.
std::optional<Secret> Take(std::string_view variable);

// Overwrites every kept value and forgets it; runs at exit too.
void Forget();

// A copy of the environment without kVariables, as the envp of a posix_spawn or execve. Build
// it before the spawn, on the spawning thread; the pointers stay valid while it lives.
class ChildEnvironment {
public:
    ChildEnvironment();
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;
    // Null-terminated; owned by this object.
    char* const* Get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

} // namespace tessarel::secrets
