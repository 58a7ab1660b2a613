// data/custody.jsonl: one JSON object a line per action on the report (composed, exported,
// signed), each holding the SHA-256 of the line before it, so that a line edited, dropped or
// moved breaks the chain up to the hash that bag-info.txt (and with it the signature) holds.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarel::evidence {

inline constexpr char kCustodyFile[] = "data/custody.jsonl";

class CustodyLog {
public:
    // Appends a line: the previous line's hash, the action, the user and host, the UTC time
    // (RFC 3339) and the fields given, all as JSON strings.
    void Append(std::string_view action,
                const std::vector<std::pair<std::string, std::string>>& fields = {});
    // The lines, each ended by LF.
    const std::string& Text() const { return m_text; }
    // The SHA-256 (hex) of the last line without its LF; empty when there is none.
    const std::string& LastHash() const { return m_last; }

private:
    std::string m_text;
    std::string m_last;
};

// The result of checking a custody log's chain.
struct CustodyCheck {
    bool ok = false;
    std::string why;      // when not ok: the line and what is wrong
    std::string lastHash; // the last line's hash
    std::size_t lines = 0;
    // The value of "certificate-sha256" of the last "signed" line; empty when none.
    std::string signerSha256;
};

// Checks that every line names the hash of the line before it (the first names none).
CustodyCheck CheckCustody(std::string_view text);

// text as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

} // namespace tessarel::evidence
