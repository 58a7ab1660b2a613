// RFC 2047 encoded words for the header texts that the mail layers write themselves (the
// subject and display names), shared by the mail message component and the plug-in.
//
// Not left to GMime 3.2: for long runs without white space it writes words longer than the 75
// characters of RFC 2047 2, and "B" words with padding in the middle of a run, which readers
// that join adjacent words before decoding (GMime's own among them) turn into text with
// characters missing.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::mail {

// Text that GMime writes as it stands (or quotes, for a display name): printable ASCII, no "=?"
// that a reader would take for an encoded word, no word too long for a line.
inline bool IsPlainHeaderText(std::string_view text) {
    std::size_t word = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E || (c == '=' && i + 1 < text.size() && text[i + 1] == '?'))
            return false;
        word = c == ' ' ? 0 : word + 1;
        if (word > 60)
            return false;
    }
    return true;
}

// The text as "Q" encoded words of UTF-8, each at most 75 characters, never cutting a
// character (its octets stay in one word). Only letters, digits and the five characters that
// RFC 2047 5 (3) allows in a phrase stand for themselves, so the words are valid in a display
// name as well as in an unstructured header. White space between adjacent encoded words is
// dropped by readers, so the words may be joined by spaces or folds.
inline std::vector<std::string> EncodedWords(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::size_t kRoom = 75 - 12; // "=?UTF-8?Q?" and "?="
    std::vector<std::string> words;
    std::string word;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t n = 1;
        while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            ++n;
        std::string encoded;
        for (std::size_t i = at; i < at + n; ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (std::isalnum(c) || c == '!' || c == '*' || c == '+' || c == '-' || c == '/') {
                encoded += static_cast<char>(c);
            } else if (c == ' ') {
                encoded += '_';
            } else {
                encoded += '=';
                encoded += kHex[c >> 4];
                encoded += kHex[c & 0xF];
            }
        }
        if (!word.empty() && word.size() + encoded.size() > kRoom) {
            words.push_back("=?UTF-8?Q?" + word + "?=");
            word.clear();
        }
        word += encoded;
        at += n;
    }
    if (!word.empty())
        words.push_back("=?UTF-8?Q?" + word + "?=");
    return words;
}

inline std::string JoinWords(const std::vector<std::string>& words, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i)
            out += between;
        out += words[i];
    }
    return out;
}

} // namespace tessarel::mail
