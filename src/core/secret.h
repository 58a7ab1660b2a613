// A password, a token or a form of one (its base64, a sign-in response): held in memory this
// type owns and overwrites with explicit_bzero when the value is replaced, cleared or
// destroyed, so that no freed block keeps it. A move hands the block over whole; a copy is a
// second Secret. Secret holds UTF-8 (what goes out on the wire), Secret16 UTF-16 (what the
// library's entry points take).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace tessarel {

// Overwrites size bytes at data in a way the compiler may not drop.
void WipeMemory(void* data, std::size_t size) noexcept;

template <typename Char> class BasicSecret {
public:
    using View = std::basic_string_view<Char>;

    BasicSecret() noexcept = default;
    explicit BasicSecret(View value) { Assign(value); }
    // A null pointer is an empty secret.
    explicit BasicSecret(const Char* value) { Assign(value ? View(value) : View()); }
    BasicSecret(const BasicSecret& other) { Assign(other.view()); }
    BasicSecret(BasicSecret&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
        other.m_data = nullptr;
        other.m_size = 0;
    }
    BasicSecret& operator=(const BasicSecret& other) {
        if (this != &other)
            Assign(other.view());
        return *this;
    }
    BasicSecret& operator=(BasicSecret&& other) noexcept {
        if (this != &other) {
            Release();
            m_data = other.m_data;
            m_size = other.m_size;
            other.m_data = nullptr;
            other.m_size = 0;
        }
        return *this;
    }
    BasicSecret& operator=(View value) {
        Assign(value);
        return *this;
    }
    ~BasicSecret() { Release(); }

    // The old value is wiped; value may point into it.
    void Assign(View value);
    void Clear() noexcept { Release(); }

    // The parts one after another, built in one block of the final size: no partial copy is
    // left behind by growing.
    static BasicSecret Joined(std::initializer_list<View> parts);
    // size characters, all zero, to be written through data().
    static BasicSecret OfSize(std::size_t size);

    bool empty() const noexcept { return m_size == 0; }
    // The CString spellings, for the fields that held the password as one.
    bool IsEmpty() const noexcept { return empty(); }
    void Empty() noexcept { Release(); }
    std::size_t size() const noexcept { return m_size; }
    // Null-terminated; valid until the next change.
    const Char* c_str() const noexcept { return m_data ? m_data : &kNothing; }
    Char* data() noexcept { return m_data; }
    View view() const noexcept { return View(c_str(), m_size); }

    friend bool operator==(const BasicSecret& a, const BasicSecret& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const BasicSecret& a, View b) noexcept { return a.view() == b; }

private:
    void Release() noexcept;

    static constexpr Char kNothing{};
    Char* m_data = nullptr;
    std::size_t m_size = 0;
};

using Secret = BasicSecret<char>;
using Secret16 = BasicSecret<char16_t>;

extern template class BasicSecret<char>;
extern template class BasicSecret<char16_t>;

// The conversions of cstring.h (unpaired surrogates and invalid UTF-8 become U+FFFD), written
// straight into the secret's own block.
Secret Utf8Secret(std::u16string_view text);
Secret16 Utf16Secret(std::string_view text);

} // namespace tessarel
