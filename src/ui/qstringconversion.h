// CString <-> QString: both are UTF-16, so every unit, a lone surrogate included, crosses intact.
#pragma once

#include "cstring.h"

#include <QString>

namespace tessarel {

inline QString ToQString(const CString& s) {
    return QString::fromUtf16(s.c_str(), static_cast<qsizetype>(s.GetLength()));
}

inline CString FromQString(const QString& s) {
    return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                                  static_cast<std::size_t>(s.size())));
}

} // namespace tessarel
