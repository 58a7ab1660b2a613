#include "secretenv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace tessarel::secrets {
namespace {

struct Kept {
    std::mutex lock;
    std::array<std::optional<Secret>, kVariables.size()> values;
};

// Never destroyed: a send on a worker thread or an exit handler may still read it while the
// process exits; Forget wipes the values at exit instead.
Kept& Store() {
    static Kept* kept = [] {
        std::atexit(Forget);
        return new Kept;
    }();
    return *kept;
}

std::optional<std::size_t> IndexOf(std::string_view variable) {
    const auto it = std::find(kVariables.begin(), kVariables.end(), variable);
    if (it == kVariables.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - kVariables.begin());
}

// The one place a secret variable is read from the environment. remove: taken out of it too,
// overwritten first where the environment keeps it (the block stays after unsetenv, and
// /proc/PID/environ shows the initial ones).
std::optional<Secret> FromEnvironment(std::string_view variable, bool remove) {
    const std::string name(variable);
    char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    std::optional<Secret> secret(std::in_place, value);
    if (remove) {
        WipeMemory(value, std::strlen(value));
        ::unsetenv(name.c_str());
    }
    return secret;
}

} // namespace

bool IsSecretEntry(std::string_view entry) {
    return IndexOf(entry.substr(0, entry.find('='))).has_value();
}

void TakeFromEnvironment() {
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    for (std::size_t i = 0; i < kVariables.size(); ++i)
        if (std::optional<Secret> value = FromEnvironment(kVariables[i], true))
            kept.values[i] = std::move(value);
}

std::optional<Secret> Value(std::string_view variable) {
    const std::optional<std::size_t> index = IndexOf(variable);
    if (!index)
        return std::nullopt;
    if (std::optional<Secret> value = FromEnvironment(variable, false))
        return value;
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    return kept.values[*index];
}

std::optional<Secret> Take(std::string_view variable) {
    const std::optional<std::size_t> index = IndexOf(variable);
    if (!index)
        return std::nullopt;
    std::optional<Secret> value = FromEnvironment(variable, true);
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    if (!value)
        value = std::move(kept.values[*index]);
    kept.values[*index].reset();
    return value;
}

void Forget() {
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    for (std::optional<Secret>& value : kept.values)
        value.reset();
}

ChildEnvironment::ChildEnvironment() {
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!IsSecretEntry(*entry))
            m_entries.emplace_back(*entry);
    }
    m_pointers.reserve(m_entries.size() + 1);
    for (std::string& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

} // namespace tessarel::secrets
