/*
 * Turns text into a quoted, printable form. Both overloads ask Escape first, then fall back to a
 * numeric escape or the character itself; they differ in that bytes from 0x80 up are kept while
 * such UTF-16 units are escaped.
 */
#include "visible.h"

#include <cstdio>

namespace tessarel::test {
namespace {

// The escape for a unit, or an empty text when it stands for itself.
std::string Escape(unsigned c) {
    switch (c) {
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return {};
    }
}

} // namespace

std::string Visible(std::string_view bytes) {
    std::string out = "\"";
    for (const char ch : bytes) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character.
        const auto c = static_cast<unsigned char>(ch);
        if (std::string e = Escape(c); !e.empty()) {
            out += e;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Visible(std::u16string_view units) {
    std::string out = "\"";
    for (const char16_t c : units) {
        if (std::string e = Escape(c); !e.empty()) {
            out += e;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace tessarel::test
