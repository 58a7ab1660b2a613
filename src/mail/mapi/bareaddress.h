// Whether a text can stand in a header as one bare address (local-part@domain, RFC 5322 3.4.1),
// shared by the mail message component and the plug-in.
#pragma once

#include <string_view>
#include <type_traits>

namespace tessarel::mail {

// An address goes into To, Cc, From and Sender as it stands: an unquoted special (RFC 5322
// 3.2.3) would change what the header says to its reader ("a,b@x" is two recipients there,
// "team:a@x" a group, "a(b)@x" a comment) while the envelope holds one address. Refused too:
// control characters, white space outside quotes, angle brackets anywhere, a second "@".
// Quoted local parts and a domain literal ("a@[192.0.2.1]") are kept. Lenient otherwise: a
// local name without "@" passes, as do 8-bit characters.
template <typename Char> bool IsBareAddress(std::basic_string_view<Char> address) {
    if (address.empty())
        return false;
    auto special = [](Char c) {
        switch (c) {
        case '(':
        case ')':
        case '[':
        case ']':
        case ':':
        case ';':
        case ',':
        case '\\':
            return true;
        default:
            return false;
        }
    };
    bool quoted = false;
    int ats = 0;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const Char c = address[i];
        const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
        if (unit < 0x20 || unit == 0x7F || c == '<' || c == '>')
            return false;
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == ' ' || c == '\t') {
            return false;
        } else if (c == '@') {
            if (++ats > 1)
                return false;
            if (i + 1 < address.size() && address[i + 1] == '[') {
                // The domain literal, up to and with its "]", ends the address.
                const std::basic_string_view<Char> literal = address.substr(i + 2);
                if (literal.size() < 2 || literal.back() != ']')
                    return false;
                for (const Char d : literal.substr(0, literal.size() - 1)) {
                    const auto u = static_cast<std::make_unsigned_t<Char>>(d);
                    if (u <= 0x20 || u == 0x7F || d == '<' || d == '>' || d == '[' || d == ']' ||
                        d == '\\')
                        return false;
                }
                return true;
            }
        } else if (special(c)) {
            return false;
        }
    }
    return !quoted;
}

} // namespace tessarel::mail
