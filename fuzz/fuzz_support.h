// What the fuzz targets share: cutting the fuzzer's bytes into fields, and a check that stops
// the run with the failing property, the way libFuzzer reports a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel::fuzz {

// Field separator of the UTF-16 inputs: U+FFFF is a noncharacter, so no text a host hands us
// needs it, while U+0000 and lone surrogates stay possible inside a field.
inline constexpr char16_t kFieldSeparator = 0xFFFF;

// The bytes as UTF-16LE units (an odd last byte is dropped), cut at every U+FFFF. Empty fields
// are kept, so n separators give n + 1 fields.
inline std::vector<std::u16string> SplitUtf16Fields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> fields(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == kFieldSeparator)
            fields.emplace_back();
        else
            fields.back() += unit;
    }
    return fields;
}

// Byte inputs (UTF-8, possibly invalid) cut at every 0xFF, which UTF-8 never holds.
inline std::vector<std::string> SplitByteFields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    return fields;
}

// Field i, or empty when the input has fewer fields.
template <typename S> S FieldOr(const std::vector<S>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : S();
}

// Printable form of UTF-16 units for a failure message: ASCII as it stands, the rest as \uXXXX.
inline std::string Show(std::u16string_view text, std::size_t limit = 400) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    if (text.size() > limit)
        out += "...";
    return out;
}

inline std::string Show(std::string_view bytes, std::size_t limit = 400) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    if (bytes.size() > limit)
        out += "...";
    return out;
}

[[noreturn]] inline void Fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "property violated: %s\n%s\n", property, detail.c_str());
    std::abort();
}

} // namespace tessarel::fuzz

// Stops the run (abort, which libFuzzer records as a crash with its input) when cond is false.
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::tessarel::fuzz::Fail(#cond, (detail));                                               \
    } while (0)
