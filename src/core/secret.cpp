/*
 * Builds, replaces and wipes the zero-terminated blocks behind the secret types. Assign, Joined
 * and both conversions get their block from OfSize at its final size, and Release wipes it before
 * freeing.
 */
#include "secret.h"

#include "unicode.h"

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
        // The terminator is wiped too: 5 char16_t units mean 12 bytes.
        WipeMemory(m_data, (m_size + 1) * sizeof(Char));
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

template <typename Char> BasicSecret<Char> BasicSecret<Char>::OfSize(std::size_t size) {
    BasicSecret secret;
    if (size) {
        // The trailing () zeroes the block, which also sets the terminator. Size 0 allocates
        // nothing, so data() is then null.
        secret.m_data = new Char[size + 1]();
        secret.m_size = size;
    }
    return secret;
}

template <typename Char> void BasicSecret<Char>::Assign(View value) {
    // Copied before the move assignment releases the old block, so a value inside it is still
    // readable; if new throws, the old secret stays.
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

// The member definitions are visible only here, so another Char would need its own instantiation.
template class BasicSecret<char>;
template class BasicSecret<char16_t>;

Secret Utf8Secret(std::u16string_view text) {
    // Measured first, then written: the block is never grown.
    std::size_t size = 0;
    // NextOfUtf16 advances i. Both passes must decode alike, or the writes would miss the measured
    // size: U+20AC is one unit here but three bytes.
    for (std::size_t i = 0; i < text.size();)
        size += unicode::Utf8Length(unicode::NextOfUtf16(text, i));
    Secret out = Secret::OfSize(size);
    char* p = out.data();
    for (std::size_t i = 0; i < text.size();)
        p = unicode::PutUtf8(unicode::NextOfUtf16(text, i), p);
    return out;
}

Secret16 Utf16Secret(std::string_view text) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size();)
        size += unicode::Utf16Length(unicode::NextOfUtf8(text, i));
    Secret16 out = Secret16::OfSize(size);
    char16_t* p = out.data();
    for (std::size_t i = 0; i < text.size();)
        p = unicode::PutUtf16(unicode::NextOfUtf8(text, i), p);
    return out;
}

} // namespace tessarel
