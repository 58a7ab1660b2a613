#include "secret.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace tessarel {

void WipeMemory(void* data, std::size_t size) noexcept {
    if (data && size)
        ::explicit_bzero(data, size);
}

template <typename Char> void BasicSecret<Char>::Release() noexcept {
    if (m_data) {
        WipeMemory(m_data, (m_size + 1) * sizeof(Char));
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

template <typename Char> BasicSecret<Char> BasicSecret<Char>::OfSize(std::size_t size) {
    BasicSecret secret;
    if (size) {
        secret.m_data = new Char[size + 1]();
        secret.m_size = size;
    }
    return secret;
}

template <typename Char> void BasicSecret<Char>::Assign(View value) {
    BasicSecret fresh = OfSize(value.size());
    if (!value.empty())
        std::copy(value.begin(), value.end(), fresh.m_data);
    *this = std::move(fresh);
}

template <typename Char>
BasicSecret<Char> BasicSecret<Char>::Joined(std::initializer_list<View> parts) {
    std::size_t size = 0;
    for (const View part : parts)
        size += part.size();
    BasicSecret joined = OfSize(size);
    Char* out = joined.m_data;
    for (const View part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return joined;
}

template class BasicSecret<char>;
template class BasicSecret<char16_t>;

namespace {

// One code point of UTF-16 at text[i]; i moves past it.
char32_t NextOfUtf16(std::u16string_view text, std::size_t& i) {
    char32_t cp = text[i++];
    if (cp >= 0xD800 && cp <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        return 0x10000 + ((cp - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return 0xFFFD;
    return cp;
}

std::size_t Utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// One code point of UTF-8 at s[i]; i moves past it.
char32_t NextOfUtf8(std::string_view text, std::size_t& i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char b = s[i];
    auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
        cp = b;
    } else if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        len = 3;
    } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
             (s[i + 3] & 0x3Fu);
        if (cp < 0x10000 || cp > 0x10FFFF)
            cp = 0xFFFD;
        len = 4;
    }
    i += len;
    return cp;
}

} // namespace

Secret Utf8Secret(std::u16string_view text) {
    // Measured first, then written: the block is never grown.
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();)
        size += Utf8Length(NextOfUtf16(text, i));
    Secret out = Secret::OfSize(size);
    char* p = out.data();
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextOfUtf16(text, i);
        if (cp < 0x80) {
            *p++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

Secret16 Utf16Secret(std::string_view text) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();)
        size += NextOfUtf8(text, i) >= 0x10000 ? 2 : 1;
    Secret16 out = Secret16::OfSize(size);
    char16_t* p = out.data();
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextOfUtf8(text, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace tessarel
