/*
 * Builds a custody log in memory and checks a finished one. Append escapes the values through
 * JsonString, hashes the line without its line feed and keeps the hash for the next line's link;
 * CheckCustody walks the text and recomputes the same hashes. Both sides share the two prefixes
 * and must agree on the bytes hashed, or logs written here no longer pass the check.
 */
#include "custody.h"

#include "digest.h"

#include <cstdio>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace tessarel::evidence {
namespace {

// The chain's link comes first on every line, so that it is found at a fixed place: a value
// cannot forge it, since every quote inside a value is escaped.
constexpr std::string_view kFirst = "{\"previous\":null,";
constexpr std::string_view kLinked = "{\"previous\":\"";

std::string UserName() {
    const uid_t uid = ::geteuid();
    // getpwuid_r puts the strings that pw points to in this buffer, so the name is copied into the
    // result before buf goes away.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_name)
        return pw.pw_name;
    return std::to_string(uid);
}

std::string HostName() {
    char name[256] = {};
    // One byte less than the array keeps the last zero in place, so a name that fills the buffer
    // is still terminated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    return name;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The string value of "key" in a line written by CustodyLog; empty when absent.
std::string FieldOf(std::string_view line, std::string_view key) {
    // The leading comma and bare quotes cannot come from inside a value, where quotes are escaped.
    // For "action", the comma is the one that ends the line's prefix.
    const std::string marker = "," + JsonString(key) + ":\"";
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + marker.size();
    // Stops at the first quote and decodes no escapes, so it suits plain values such as a hex
    // hash.
    const std::size_t end = line.find('"', start);
    return end == std::string_view::npos ? std::string()
                                         : std::string(line.substr(start, end - start));
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void CustodyLog::Append(std::string_view action,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string line = m_last.empty() ? std::string(kFirst) : std::string(kLinked) + m_last + "\",";
    line += "\"action\":" + JsonString(action);
    line += ",\"user\":" + JsonString(UserName());
    line += ",\"host\":" + JsonString(HostName());
    line += ",\"time\":" + JsonString(UtcNow());
    for (const auto& [key, value] : fields)
        line += "," + JsonString(key) + ":" + JsonString(value);
    line += "}";
    // Hashed before the line feed is added, just as CheckCustody hashes each line without it.
    m_last = Sha256Hex(line);
    m_text += line + "\n";
}

CustodyCheck CheckCustody(std::string_view text) {
    CustodyCheck check;
    // With a final line feed assured, the find in the loop always succeeds.
    if (text.empty() || text.back() != '\n') {
        check.why = "the last line is not ended by a line feed";
        return check;
    }
    std::string previous;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++check.lines;
        const std::string where = "line " + std::to_string(check.lines);
        // An empty previous marks the first line, the only one that may hold null. The tests on
        // later lines run left to right, so a short line fails before a substr could start past
        // its end.
        if (previous.empty()) {
            if (line.substr(0, kFirst.size()) != kFirst) {
                check.why = where + " should begin the chain";
                return check;
            }
        } else if (line.substr(0, kLinked.size()) != kLinked ||
                   line.substr(kLinked.size(), previous.size()) != previous ||
                   line.substr(kLinked.size() + previous.size(), 2) != "\",") {
            check.why =
                where + " does not hold the SHA-256 of line " + std::to_string(check.lines - 1);
            return check;
        }
        // The prefix has matched, so the line is not empty and back() is allowed.
        if (line.back() != '}') {
            check.why = where + " is not a JSON object";
            return check;
        }
        // A later "signed" line overwrites an earlier one, so the last one counts.
        if (FieldOf(line, "action") == "signed")
            check.signerSha256 = FieldOf(line, "certificate-sha256");
        previous = Sha256Hex(line);
    }
    check.ok = true;
    check.lastHash = previous;
    return check;
}

} // namespace tessarel::evidence
