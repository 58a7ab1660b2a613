#include "export_prompt.h"

#include "printable.h"
#include "secret_prompt.h"
#include "secretenv.h"

#include <unistd.h>

namespace tessarel::tool {

std::optional<Secret> SigningPassword(const std::string& what) {
    // Out of the environment: no later child and no /proc/PID/environ shows it.
    if (std::optional<Secret> p = secrets::Take("TESSAREL_SIGN_PASSWORD"))
        return p;
    if (::isatty(STDIN_FILENO) != 1)
        return std::nullopt;
    // An empty line at the prompt is an empty password, as for an end of input there.
    std::optional<Secret> typed = ReadSecretLine("Password for " + Printable(what) + ": ");
    if (!typed)
        return Secret();
    return typed;
}

} // namespace tessarel::tool
