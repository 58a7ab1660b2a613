#include "printable.h"

#include "files.h"

#include <cstdio>

namespace tessarel::tool {

std::string Printable(std::string_view text) {
    std::string utf8(text);
    // Bytes that are not UTF-8 first, so that what follows walks whole characters.
    if (std::string escaped = EscapedIfNotUtf8(utf8); !escaped.empty())
        utf8 = std::move(escaped);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else if (b == 0xc2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) < 0xa0) {
            // U+0080 to U+009F: the second byte is 0x80 to 0x9F (the text is UTF-8 by now).
            const auto c = static_cast<unsigned char>(utf8[++i]);
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

void Tell(const std::string& text) {
    std::fprintf(stderr, "tessarel: %s\n", Printable(text).c_str());
    std::fflush(stderr);
}

} // namespace tessarel::tool
