// The bearer token for signing in where a provider takes no passwords (XOAUTH2, OAUTHBEARER):
// the token itself from the environment, or the first line printed by an integrator's command
// (a device-code flow, a keyring lookup, a cloud secret). The token is never passed to the
// command, never kept beyond the send, and never written into an error text.
#pragma once

#include "secret.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::cdo {

struct TokenSource {
    Secret token;   // $TESSAREL_SMTP_OAUTH2_TOKEN
    Secret command; // $TESSAREL_SMTP_TOKEN_COMMAND
    bool Configured() const { return !token.empty() || !command.empty(); }
    // The two variables as they are now, or as they were when the library took them out of
    // the environment (secretenv.h); a variable set but empty counts as unset.
    static TokenSource FromEnvironment();
};

// Splits a command line into words as a POSIX shell would, without running one: blanks
// separate words, '...' keeps everything literally, "..." keeps everything but \" \\ \$ \`
// and an escaped line break, a backslash outside quotes keeps the next character. Nothing is
// expanded: $, `, *, ~, ; and | are plain characters. Throws CdoError(E_INVALIDARG) for an
// unclosed quote or a trailing backslash.
std::vector<std::string> SplitCommandLine(std::string_view text);

// The token of the source: the variable's value when set, else the first line of the command's
// standard output (a final CR removed). The command runs without a shell, its standard input
// empty, its standard error the caller's, in the caller's environment less the secret
// variables (it has no use for the password, and is run only when no token is set), and is
// stopped (with everything it started in its process group) when it has not ended within
// `limit`. The first line counts once the command has ended, whether or not a child it left
// behind still holds its output open; whatever it left in its process group is ended then. Throws
// CdoError(CDO_E_LOGON_FAILURE, "token command") when it cannot start, ends with a non-zero status
// or a signal, runs out of time, or prints no usable token; the text names the program and its
// status, never what it printed.
Secret ObtainBearerToken(const TokenSource& source, std::chrono::seconds limit);

} // namespace tessarel::cdo
