// A record built the way a host builds it, in a private scratch folder per test.
#pragma once

#include "incident.h"
#include "scratch.h"

#include <memory>

namespace tessarel::testing {

// The host's arguments; every text may stay null.
struct HostArgs {
    LPCWSTR image = nullptr;
    const CStringArray* lines = nullptr;
    LPCWSTR site = nullptr, camera = nullptr, date = nullptr, frameTime = nullptr,
            siteNumber = nullptr, description = nullptr, transaction = nullptr,
            transactionTime = nullptr, terminal = nullptr, liability = nullptr, logo = nullptr,
            html = nullptr;
    int ask = 0, authenticate = 0;
    LPCWSTR server = nullptr, sender = nullptr, user = nullptr, password = nullptr;
};

inline std::unique_ptr<CIncidentRecord> MakeRecord(const HostArgs& a) {
    return std::make_unique<CIncidentRecord>(
        a.image, a.lines, a.site, a.camera, a.date, a.frameTime, a.siteNumber, a.description,
        a.transaction, a.transactionTime, a.terminal, a.liability, a.logo, a.html, a.ask,
        a.authenticate, a.server, a.sender, a.user, a.password);
}

inline CString U8(const std::string& s) { return CString::FromUtf8(s); }

} // namespace tessarel::testing
