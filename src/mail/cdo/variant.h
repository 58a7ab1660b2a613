// The automation VARIANT in the three forms the CDO configuration uses: empty, a 32-bit
// integer, a text.
#pragma once

#include "cstring.h"

#include <cstdint>

namespace tessarel::cdo {

enum VARTYPE : std::uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8 };

class Variant {
public:
    Variant() = default;
    Variant(std::int32_t value) : m_vt(VT_I4), m_lVal(value) {}       // NOLINT
    Variant(const CString& text) : m_vt(VT_BSTR), m_bstrVal(text) {}  // NOLINT
    Variant(const char16_t* text) : m_vt(VT_BSTR), m_bstrVal(text) {} // NOLINT

    VARTYPE vt() const { return m_vt; }
    bool IsEmpty() const { return m_vt == VT_EMPTY; }
    // The value of a VT_I4; 0 for other types.
    std::int32_t lVal() const { return m_vt == VT_I4 ? m_lVal : 0; }
    // The text of a VT_BSTR; empty for other types.
    const CString& bstrVal() const { return m_bstrVal; }

    // The platform's conversion to VT_BSTR: a text stays as it is, a VT_I4 becomes its
    // decimal text ("-12"), VT_EMPTY becomes an empty text. Every type held here converts, so
    // this never fails; a caller relying on DISP_E_TYPEMISMATCH gets it only from
    // ChangeTypeToI4.
    CString ChangeTypeToBstr() const;

    // The conversion to VT_I4: an integer stays, VT_EMPTY is 0, a text must be a decimal
    // number in range (surrounding spaces allowed) or CdoError DISP_E_TYPEMISMATCH is thrown.
    std::int32_t ChangeTypeToI4() const;

    friend bool operator==(const Variant& a, const Variant& b) {
        return a.m_vt == b.m_vt && a.lVal() == b.lVal() && a.m_bstrVal == b.m_bstrVal;
    }

private:
    VARTYPE m_vt = VT_EMPTY;
    std::int32_t m_lVal = 0;
    CString m_bstrVal;
};

} // namespace tessarel::cdo
