/*
 * Moves the variables of kVariables from the process environment into one lock-guarded store,
 * hands out copies, wipes them, and builds an environment for child processes without them.
 * TakeFromEnvironment fills the store, Value falls back to it when the environment has nothing,
 * and Forget empties it. A slot in the store has the same index as its variable in kVariables.
 */
#include "secretenv.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

extern char** environ;

namespace tessarel::secrets {
namespace {

struct Kept {
    std::mutex lock;
    std::array<std::optional<std::string>, kVariables.size()> values;
};

// Never destroyed: a send on a worker thread or an exit handler may still read it while the
// process exits; Forget wipes the values at exit instead.
Kept& Store() {
    // A function-local static is initialised once even when threads race here, so Forget is
    // registered a single time.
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

} // namespace

bool IsSecretEntry(std::string_view entry) {
    // For an entry without '=', find gives npos and substr keeps the whole entry as the name.
    return IndexOf(entry.substr(0, entry.find('='))).has_value();
}

void Wipe(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

void TakeFromEnvironment() {
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        const std::string name(kVariables[i]);
        const char* value = std::getenv(name.c_str());
        if (!value)
            continue;
        if (kept.values[i])
            Wipe(*kept.values[i]);
        // Copied before unsetenv, since the pointer from getenv leads into the entry being
        // removed.
        kept.values[i] = value;
        ::unsetenv(name.c_str());
    }
}

std::optional<std::string> Value(std::string_view variable) {
    const std::optional<std::size_t> index = IndexOf(variable);
    if (!index)
        return std::nullopt;
    if (const char* value = std::getenv(std::string(variable).c_str()))
        return std::string(value);
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    return kept.values[*index];
}

void Forget() {
    Kept& kept = Store();
    const std::lock_guard guard(kept.lock);
    for (std::optional<std::string>& value : kept.values) {
        if (value)
            Wipe(*value);
        value.reset();
    }
}

ChildEnvironment::ChildEnvironment() {
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!IsSecretEntry(*entry))
            m_entries.emplace_back(*entry);
    }
    // Pointers are taken only after m_entries is complete: a growing vector moves its strings, and
    // short ones hold their text inside themselves.
    m_pointers.reserve(m_entries.size() + 1);
    for (std::string& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

} // namespace tessarel::secrets
