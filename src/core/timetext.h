// The time texts of an incident, read without a zone database: an RFC 3339 time with its offset
// (frameTimeUtc, transactionTimeUtc), the host's own local date and clock texts, and the form of
// an IANA zone name. Standard library only, so that the command-line tool can refuse a malformed
// incident file before anything of Qt is loaded; the zone rules themselves are applied on the Qt
// floors (QTimeZone), since GCC 12's std::chrono has no zone database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

// The times of one incident as the host gave them; an empty text is one not given.
struct IncidentTimes {
    // The host's local texts, as the page shows them: the incident date ("2026-10-25") and the
    // two clock readings ("02:30:07"), or a date and time in one.
    std::u16string date, frameTime, transactionTime;
    // An IANA zone name ("Europe/Berlin"); none: TESSAREL_TIME_ZONE, else the system's zone.
    std::u16string timeZone;
    // RFC 3339 with an offset ("2026-10-25T00:30:07Z"): the instant, which settles which of two
    // repeated local times the host meant.
    std::u16string frameTimeUtc, transactionTimeUtc;
};

// A date and a time of day, without a zone.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Milliseconds since 1970-01-01 00:00:00 of the same calendar (no zone, no leap seconds), and
// back: the arithmetic of wall-clock readings.
long long CivilMilliseconds(const CivilTime& t);
CivilTime CivilFromMilliseconds(long long ms);

// An RFC 3339 date-time: the clock reading it writes and the offset written with it.
struct OffsetTime {
    CivilTime clock;
    int offsetMinutes = 0;
    // The instant, in milliseconds since the epoch.
    long long UtcMilliseconds() const;
};

// Reads "2026-10-25T00:30:00Z", "2026-10-25t01:30:00.250+01:00" or the same with a space for the
// T: an RFC 3339 date-time, whose offset is part of the grammar. Digits of the fraction beyond
// milliseconds are dropped. A leap second (:60) is refused: no zone database places it. Null
// when text is not one, with the reason in *why.
std::optional<OffsetTime> ParseRfc3339(std::u16string_view text, std::string* why = nullptr);

// The host's local reading of a time: a clock text ("14:32:07", "14:32", "9:05:00.250") on the
// incident's date ("2026-11-27"), or a date and time in one text ("2026-11-27 14:32:07", a T
// too), surrounding spaces ignored. Null when the texts are in none of these forms: the host's
// texts are free text, and a date written "27.11.2026" is not guessed at.
std::optional<CivilTime> ParseHostClock(std::u16string_view date, std::u16string_view time);

// Whether name has the form of an IANA zone name: parts of ASCII letters, digits, '-', '_' and
// '+' joined by single '/', none of them "." or "..", at most 255 bytes ("Europe/Berlin",
// "America/Argentina/Buenos_Aires", "Etc/GMT+5", "UTC"). The form keeps the name inside the zone
// database's folder when it is looked up as a file there.
bool IsZoneNameForm(std::string_view name);

// Whether the machine's zone database (the folders QTimeZone reads on Linux) holds a zone of this
// name: a TZif file. A name not in IsZoneNameForm is never looked up.
bool ZoneNameKnown(std::string_view name);

} // namespace tessarel
