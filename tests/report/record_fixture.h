// A record built the way a host builds it, in a private scratch folder per test.
#pragma once

#include "incident.h"
#include "incidentargs.h"
#include "scratch.h"

#include <memory>

namespace tessarel::testing {

// The record a host's call with these arguments builds; every text may stay null.
inline std::unique_ptr<CIncidentRecord> MakeRecord(const IncidentArgs& a) {
    return std::make_unique<CIncidentRecord>(a);
}

inline CString U8(const std::string& s) {
    return CString::FromUtf8(s);
}

} // namespace tessarel::testing
