// The incident's times with their zone: the local time with its abbreviation and UTC offset,
// the UTC time, the difference between the till's clock and the camera's, and a flag for a
// local time that the zone's clock changes make ambiguous (the hour that repeats when the
// clocks go back) or impossible (the hour skipped when they go forward). The composed page
// never shows these: it stays as the host's texts make it. The window's status line, the
// printed sheets, the PDF's metadata and the evidence package take them from here, as ready
// texts in UTF-8, so that each says the same. The zone rules are QTimeZone's (the machine's
// zone database); the header itself needs no Qt. The record gives its times with
// CIncidentRecord::Times().
#pragma once

#include "timetext.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarel {

// What a local clock reading is in the zone.
enum class LocalReading {
    None,     // no time given, or one in no form read here
    Normal,   // one instant
    Repeated, // the hour that repeats when the clocks go back: two instants
    Skipped,  // the hour skipped when the clocks go forward: no instant
};

// Where the zone came from.
enum class ZoneSource { Incident, Environment, System };

// One of the two times (the camera's frame, the till's transaction).
struct MomentTexts {
    LocalReading reading = LocalReading::None;
    // Whether the instant is known: a UTC time was given, or the local time names one instant.
    bool instantKnown = false;
    long long utcMilliseconds = 0; // since the epoch, when instantKnown
    // "2026-10-25 02:30:07 CEST (UTC+02:00)"; a repeated time whose instant is not known names
    // both readings ("... CEST (UTC+02:00) or ... CET (UTC+01:00)"); a skipped one says so.
    std::string local;
    // "2026-10-25 00:30:07 UTC"; both instants for a repeated time not settled; empty when
    // there is none (skipped) or no time at all.
    std::string utc;
    // The local reading for machines, without an offset ("2026-10-25T02:30:07"), whenever
    // reading is not None; and with it, when instantKnown: "2026-10-25T02:30:07+02:00" and
    // "2026-10-25T00:30:07Z".
    std::string clockIso, localIso, utcIso;
    std::string abbreviation; // "CEST", or the zone's numeric one ("-03"); when instantKnown
    std::string offset;       // "+02:00"; when instantKnown
    // "Frame Time: 2026-10-25 02:30:07 CEST (UTC+02:00), that is 2026-10-25 00:30:07 UTC";
    // empty when reading is None.
    std::string line;
    // One sentence when reading is Repeated or Skipped, else empty.
    std::string flag;
    // One sentence when the host's local text (the page's) and the UTC time given name local
    // times a minute or more apart, else empty.
    std::string mismatch;
};

// The ready texts. Every text is UTF-8, in the language of the string table.
struct IncidentTimeTexts {
    std::string zone; // the IANA name the times are read in ("Europe/Berlin", "UTC")
    ZoneSource zoneSource = ZoneSource::System;
    // A zone asked for (the incident's, TESSAREL_TIME_ZONE) that this machine does not know,
    // and the one used instead; empty when none was refused.
    std::string zoneNote;
    MomentTexts frame, transaction;
    // The till's time minus the camera's, when both instants are known, or else both local
    // readings are (a repeated hour read alike on both clocks).
    std::optional<long long> tillMinusCameraMilliseconds;
    // "The till's time is 15 s before the camera's."; empty without a difference.
    std::string difference;
    // For a sheet's header or footer, in order: "Time zone: Europe/Berlin", the frame's line,
    // the transaction's line, the difference, then the status text's paragraphs. Empty when
    // neither time was read.
    std::vector<std::string> sheetLines;
    // For the window's status line: the flags, the mismatches and the zone note, one paragraph
    // each joined by blank lines; empty when there is nothing to say (a normal day shows no
    // status line).
    std::string statusText;
    // Name and value for the PDF's metadata and the evidence package's bag-info, only those
    // known: TimeZone, TimeZoneSource (incident, environment, system), FrameTimeClock (the
    // local reading without an offset), FrameTimeLocal (with it), FrameTimeUtc, FrameTimeZone
    // (the abbreviation), FrameTimeReading (normal, repeated-hour, skipped-hour); the same six
    // for TransactionTime; TillMinusCameraSeconds ("-15", "0.250").
    std::vector<std::pair<std::string, std::string>> fields;

    // Whether either time falls in a repeated or skipped hour.
    bool Flagged() const;
};

// Reads the incident's times in its zone (the incident's timeZone, else TESSAREL_TIME_ZONE,
// else the system's; a name this machine does not know is passed over, and zoneNote says so).
// A UTC time fixes its instant; without one the host's local date and clock are read in the
// zone. Never throws for any input.
IncidentTimeTexts DescribeIncidentTimes(const IncidentTimes& times);

} // namespace tessarel
