// One line typed at the terminal without echo: the passwords of mail and export.
#pragma once

#include "secret.h"

#include <optional>
#include <string>

namespace tessarel::tool {

// One line of standard input (its "\r\n" or "\n" dropped). When standard input is a terminal,
// prompt (printable already) is shown on standard error with echo off while the line is typed;
// a signal that ends the tool meanwhile gives the terminal its echo back first. nullopt when
// input ends before anything was read.
std::optional<Secret> ReadSecretLine(const std::string& prompt);

} // namespace tessarel::tool
