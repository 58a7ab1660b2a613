// RFC 3161 time-stamps: asked of an authority over HTTP(S), and checked in a package.
#pragma once

#include <string>
#include <string_view>

namespace tessarel::evidence {

// Asks the authority at url (http or https) for a time-stamp token over data (SHA-256, a fresh
// nonce, its certificate asked for). The reply is kept only when it is granted, answers this
// request's nonce and stamps data's imprint. Returns the token's DER; throws EvidenceError
// naming what failed (not reached, an HTTP status, a refusal, a wrong nonce or imprint).
// timeoutSeconds bounds the whole exchange.
std::string RequestTimestamp(const std::string& url, std::string_view data,
                             long timeoutSeconds = 30);

} // namespace tessarel::evidence
