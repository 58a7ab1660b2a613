/*
 * Converts a Variant by switching on its type tag; a text becomes a number through a trimmed UTF-8
 * copy, so the stored value stays unchanged.
 */
#include "variant.h"

#include "cdoerror.h"

#include <charconv>
#include <string>

namespace tessarel::cdo {

CString Variant::ChangeTypeToBstr() const {
    switch (m_vt) {
    case VT_BSTR:
        return m_bstrVal;
    case VT_I4:
        return CString::FromUtf8(std::to_string(m_lVal));
    case VT_EMPTY:
        break;
    }
    return CString();
}

std::int32_t Variant::ChangeTypeToI4() const {
    switch (m_vt) {
    case VT_I4:
        return m_lVal;
    case VT_EMPTY:
        return 0;
    case VT_BSTR:
        break;
    }
    CString text = m_bstrVal;
    text.TrimLeft();
    text.TrimRight();
    const std::string utf8 = text.ToUtf8();
    std::int32_t value = 0;
    const char* first = utf8.data();
    const char* last = utf8.data() + utf8.size();
    // std::from_chars takes a leading minus but no plus, so "+12" is read from its second
    // character.
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The end check refuses leftovers: "12a" parses as 12 but stops before the "a" and throws.
    if (utf8.empty() || ec != std::errc() || end != last)
        throw CdoError(DISP_E_TYPEMISMATCH, u"Variant",
                       u"the value \"" + m_bstrVal + u"\" is not a number");
    return value;
}

} // namespace tessarel::cdo
