// One incident as a host hands it over: the texts, the receipt lines and the mail settings that
// the report window's record is built from. It points at the caller's texts and owns nothing;
// the record copies what it keeps, so the texts need only outlive the record's construction.
#pragma once

#include "cstring.h"

namespace tessarel {

struct IncidentArgs {
    // The SMTP settings that go with the incident.
    struct Mail {
        // Non-zero: the operator enters the settings in the compose dialog; 0: the texts below
        // are used as given.
        int askMailSettings = 0;
        // Non-zero: SMTP basic authentication with user and password.
        int authenticate = 0;
        LPCWSTR server = nullptr;
        LPCWSTR sender = nullptr;
        LPCWSTR user = nullptr;
        LPCWSTR password = nullptr;
    };

    // Any text may be null, which counts as empty; an empty image or logo path means none.
    LPCWSTR imagePath = nullptr;
    // Null counts as an empty array.
    const CStringArray* receiptLines = nullptr;
    LPCWSTR site = nullptr;
    LPCWSTR camera = nullptr;
    LPCWSTR date = nullptr;
    LPCWSTR frameTime = nullptr;
    LPCWSTR siteNumber = nullptr;
    // Lines separated by "\r\n".
    LPCWSTR description = nullptr;
    LPCWSTR transaction = nullptr;
    LPCWSTR transactionTime = nullptr;
    LPCWSTR terminal = nullptr;
    LPCWSTR liability = nullptr;
    LPCWSTR logoPath = nullptr;
    // The HTML template the composer fills.
    LPCWSTR reportHtml = nullptr;
    Mail mail{};
    // When and where, beside the texts above (which the page shows as given): the IANA zone the
    // times are read in, and the frame's and the transaction's instants as RFC 3339 times with
    // an offset. The exported functions pass none: the zone is then TESSAREL_TIME_ZONE's or the
    // system's.
    LPCWSTR timeZone = nullptr;
    LPCWSTR frameTimeUtc = nullptr;
    LPCWSTR transactionTimeUtc = nullptr;
};

} // namespace tessarel
