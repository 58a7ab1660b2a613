// The header block of a generated message, checked line by line: a text from outside (subject,
// display name, address) must never end a header early and start one of its own (RFC 5322
// 2.2: a header field is one line, continued only by lines that start with white space).
#pragma once

#include "fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace tessarel::fuzz {

// `eol` is "\r\n" (SMTP) or "\n" (the sendmail interface). Returns the header block.
inline std::string CheckHeaderBlock(const std::string& message, std::string_view eol,
                                    std::initializer_list<std::string_view> allowed) {
    const std::string blank = std::string(eol) + std::string(eol);
    const std::size_t end = message.find(blank);
    FUZZ_CHECK(end != std::string::npos, "no end of the header block:\n" + Show(message));
    const std::string block = message.substr(0, end + eol.size());

    std::map<std::string, int> seen;
    std::size_t from = 0;
    while (from < block.size()) {
        const std::size_t stop = block.find(eol, from);
        const std::string line = block.substr(from, stop - from);
        from = stop + eol.size();
        // A CR or LF inside a line is a line end for some reader on the way.
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos,
                   "bare CR or LF in header line " + Show(line) + "\nheaders:\n" + Show(block));
        FUZZ_CHECK(line.size() <= 998, "header line longer than 998 octets: " + Show(line));
        // RFC 2047 2: an encoded word is at most 75 characters; readers may refuse or misread
        // a longer one.
        for (std::size_t at = line.find("=?"); at != std::string::npos;
             at = line.find("=?", at + 2)) {
            const std::size_t q1 = line.find('?', at + 2);
            const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('?', q1 + 1);
            const std::size_t close = q2 == std::string::npos ? q2 : line.find("?=", q2 + 1);
            if (close == std::string::npos || q2 != q1 + 2)
                continue;
            const std::string_view word = std::string_view(line).substr(at, close + 2 - at);
            // Only printable ASCII without white space makes an encoded word, and only as a
            // whole word (RFC 2047 5) outside an address: "=?" inside a bare address is not one.
            const char before = at == 0 ? ' ' : line[at - 1];
            const char after = close + 2 < line.size() ? line[close + 2] : ' ';
            const std::size_t open = line.rfind('<', at);
            const bool inAngle = open != std::string::npos && line.find('>', open) > at;
            if (std::any_of(word.begin(), word.end(),
                            [](char c) { return c <= ' ' || c >= 0x7F; }) ||
                std::string_view(" \t(\"").find(before) == std::string_view::npos ||
                std::string_view(" \t)\",").find(after) == std::string_view::npos || inAngle)
                continue;
            FUZZ_CHECK(word.size() <= 75, "encoded word of " + std::to_string(word.size()) +
                                              " characters: " + Show(line) + "\nheaders:\n" +
                                              Show(block, 4000));
            at = close;
        }
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t'))
            continue;
        const std::size_t colon = line.find(':');
        FUZZ_CHECK(colon != std::string::npos && colon > 0,
                   "not a header line: " + Show(line) + "\nheaders:\n" + Show(block));
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        FUZZ_CHECK(std::find(allowed.begin(), allowed.end(), name) != allowed.end(),
                   "unexpected header " + Show(line) + "\nheaders:\n" + Show(block));
        FUZZ_CHECK(++seen[name] == 1, "header twice: " + Show(line) + "\nheaders:\n" + Show(block));
    }
    FUZZ_CHECK(seen["subject"] == 1, "no Subject header:\n" + Show(block));
    return block;
}

// White space runs as one space, none at the ends: what unfolding and encoded-word decoding
// may change in a header's text without changing what it says.
inline std::string Collapse(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

} // namespace tessarel::fuzz
