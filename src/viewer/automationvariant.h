// The few automation VARIANT facilities that the browser calls take: an empty value, a 32-bit
// number and a text. A text is owned by the VARIANT holding it and freed by VariantClear.
#pragma once

#include <cstdint>
#include <cstring>

using VARTYPE = std::uint16_t;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
};

struct VARIANT {
    VARTYPE vt;
    union {
        std::int32_t lVal;
        char16_t* bstrVal; // zero-terminated; owned, from SysAllocString
    };
};

// A heap copy of text (null gives null), to be freed with SysFreeString.
inline char16_t* SysAllocString(const char16_t* text) {
    if (!text)
        return nullptr;
    std::size_t n = 0;
    while (text[n])
        ++n;
    auto* copy = new char16_t[n + 1];
    std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}

inline void SysFreeString(char16_t* text) {
    delete[] text;
}

inline void VariantInit(VARIANT* v) {
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->lVal = 0;
}

// Frees an owned text and leaves the VARIANT empty. Returns 0 (S_OK).
inline long VariantClear(VARIANT* v) {
    if (!v)
        return 0;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    VariantInit(v);
    return 0;
}
