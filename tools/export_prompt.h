// The password of a signing key: TESSAREL_SIGN_PASSWORD, else one line typed at the terminal,
// never echoed.
#pragma once

#include "secret.h"

#include <optional>
#include <string>

namespace tessarel::tool {

// The password for the key file what; nullopt when the environment has none and standard
// input is not a terminal (a batch job must not hang at a prompt nobody sees).
std::optional<Secret> SigningPassword(const std::string& what);

} // namespace tessarel::tool
