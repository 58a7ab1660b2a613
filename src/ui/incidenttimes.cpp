/*
 * Turns an incident's camera and till times into ready UTF-8 texts and name/value fields, both
 * read in one time zone. DescribeIncidentTimes settles the zone first, has Describe work out each
 * time in it, and then builds the difference, status text, sheet lines and fields from the two
 * results. Describe leans on InstantsOf, which finds the instants that fit a local reading, and
 * their number decides between normal, repeated and skipped. Between the helpers a time is a
 * millisecond count, either UTC or wall clock, the latter being UTC plus the zone's offset.
 */
#include "incidenttimes.h"

#include "loadtext.h"
#include "stringtable.h"
#include "timetext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tessarel {
namespace {

using res::StringId;

QString Text(StringId id) {
    return QString::fromStdU16String(res::LoadText(id).str());
}

// QString::arg with several texts fills %1, %2... in one pass, so that a text that holds "%1"
// itself is never filled again.
template <typename... Args> QString Fill(StringId id, const Args&... args) {
    // Pass QStrings only: two ints here would pick the arg overload that takes a value and a field
    // width, so numbers go through QString::number first.
    return Text(id).arg(args...);
}

std::string Utf8(const QString& s) {
    return s.toStdString();
}

QDateTime AtUtc(long long ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// "2026-10-25 02:30:07", with ".250" when the reading has milliseconds.
QString ClockText(long long wallMs) {
    // The count is split with no zone applied, so the same routine prints a local reading or,
    // given a UTC count, the UTC time.
    const CivilTime t = CivilFromMilliseconds(wallMs);
    QString s =
        QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(QStringLiteral("%1").arg(t.year, 4, 10, QLatin1Char('0')), TwoDigits(t.month),
                 TwoDigits(t.day), TwoDigits(t.hour), TwoDigits(t.minute), TwoDigits(t.second));
    if (t.millisecond)
        s += QStringLiteral(".%1").arg(t.millisecond, 3, 10, QLatin1Char('0'));
    return s;
}

QString IsoClock(long long wallMs) {
    QString s = ClockText(wallMs);
    // Index 10 is the space after "2026-10-25", which relies on the year taking four digits.
    s[10] = QLatin1Char('T');
    return s;
}

// "+02:00", "-03:00", "+05:45".
QString OffsetText(int offsetSeconds) {
    // The sign is taken off before dividing, so that -12600 s gives 210 minutes and then "-03:30",
    // with no minus on the minutes. Seconds within an offset are dropped.
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(TwoDigits(minutes / 60), TwoDigits(minutes % 60));
}

// One instant as the zone's clock shows it.
struct Reading {
    long long utcMs = 0;
    int offsetSeconds = 0;
    QString abbreviation;
    // UTC 00:30:07 with an offset of 7200 s gives the wall reading 02:30:07.
    long long WallMs() const { return utcMs + offsetSeconds * 1000LL; }
};

// Offset and abbreviation are asked for at the same instant, so they belong to the same side of a
// clock change.
Reading ReadingAt(const QTimeZone& zone, long long utcMs) {
    const QDateTime at = AtUtc(utcMs);
    return {utcMs, zone.offsetFromUtc(at), zone.abbreviation(at)};
}

// "2026-10-25 02:30:07 CEST (UTC+02:00)"; a zone whose abbreviation is only its offset ("-03")
// is not told its offset twice.
QString LocalText(const Reading& r) {
    const QString& a = r.abbreviation;
    // The empty test must come first, since a[0] needs at least one character.
    const bool numeric = a.isEmpty() || a[0] == QLatin1Char('+') || a[0] == QLatin1Char('-');
    return numeric
               ? Fill(res::IDS_TIME_LOCAL_NUMERIC, ClockText(r.WallMs()),
                      OffsetText(r.offsetSeconds))
               : Fill(res::IDS_TIME_LOCAL, ClockText(r.WallMs()), a, OffsetText(r.offsetSeconds));
}

QString UtcText(long long utcMs) {
    return Fill(res::IDS_TIME_UTC, ClockText(utcMs));
}

// Every instant whose local reading in the zone is wallMs, in order: one on a normal day, two in
// the hour that repeats, none in the hour skipped. The offsets tried are every one the zone has
// within two days of the reading (more than any clock change moves it), each kept when the zone
// really has that offset at the instant it gives.
std::vector<Reading> InstantsOf(const QTimeZone& zone, long long wallMs) {
    constexpr long long kTwoDaysMs = 2 * 86400000LL;
    // A set, because the probes often give the same offset: a duplicate would yield the same
    // instant twice and make a normal day look repeated.
    std::set<int> offsets;
    offsets.insert(zone.offsetFromUtc(AtUtc(wallMs - kTwoDaysMs)));
    offsets.insert(zone.offsetFromUtc(AtUtc(wallMs)));
    // A zone without transitions has nothing to list, and the two probes above already give its
    // offset.
    if (zone.hasTransitions()) {
        for (const QTimeZone::OffsetData& t :
             zone.transitions(AtUtc(wallMs - kTwoDaysMs), AtUtc(wallMs + kTwoDaysMs)))
            offsets.insert(t.offsetFromUtc);
    }
    std::vector<Reading> found;
    // In Berlin, 02:30 on 2026-10-25 gives 00:30 UTC with +02:00 and 01:30 UTC with +01:00, and
    // the zone has those offsets then, so both stay. 02:30 on 2026-03-29 gives 00:30 UTC with
    // +02:00, when the zone is still at +01:00, and 01:30 UTC with +01:00, when it is already at
    // +02:00, so neither stays.
    for (int offset : offsets) {
        const long long utcMs = wallMs - offset * 1000LL;
        const Reading r = ReadingAt(zone, utcMs);
        if (r.offsetSeconds == offset)
            found.push_back(r);
    }
    // The set runs from the smallest offset up, which puts the later instant first; callers take
    // front() as the earlier one and back() as the later.
    std::sort(found.begin(), found.end(),
              [](const Reading& a, const Reading& b) { return a.utcMs < b.utcMs; });
    return found;
}

// Carries wallMs beside the texts so that the caller can still subtract two clocks when an instant
// is not known.
struct Moment {
    MomentTexts texts;
    std::optional<long long> wallMs; // the local reading, when one is known
};

// A readable UTC text takes precedence over the host's date and clock, which then serve only for
// the mismatch check. fixed holds the one instant once it is known, and instants holds every
// candidate and decides the reading.
Moment Describe(const QTimeZone& zone, const QString& zoneName, StringId label,
                const std::u16string& date, const std::u16string& clock,
                const std::u16string& utcText) {
    Moment m;
    MomentTexts& t = m.texts;
    std::optional<Reading> fixed;
    // Only the instant is taken from the given text; the offset shown later is the zone's own,
    // whatever offset the text was written with.
    if (const std::optional<OffsetTime> given = ParseRfc3339(utcText))
        fixed = ReadingAt(zone, given->UtcMilliseconds());
    std::vector<Reading> instants;
    const std::optional<CivilTime> pageClock = ParseHostClock(date, clock);
    if (fixed) {
        m.wallMs = fixed->WallMs();
        // Looked up even though the instant is settled, because the reading may still fall in the
        // repeated hour and must be flagged as such.
        instants = InstantsOf(zone, *m.wallMs);
        // The page shows the host's text, the instant says another local time: one of the two
        // clocks, or the zone, is off. A clock written without seconds is not held to them.
        if (pageClock && std::abs(CivilMilliseconds(*pageClock) - *m.wallMs) >= 60000)
            m.texts.mismatch =
                Utf8(Fill(res::IDS_TIME_PAGE_DIFFERS, Text(label),
                          ClockText(CivilMilliseconds(*pageClock)), LocalText(*fixed)));
    } else if (pageClock) {
        m.wallMs = CivilMilliseconds(*pageClock);
        instants = InstantsOf(zone, *m.wallMs);
        // With two candidates or none, fixed stays empty and the branches below word the open or
        // impossible time.
        if (instants.size() == 1)
            fixed = instants.front();
    } else {
        // Neither text could be read: the reading stays None and every text empty, which the
        // caller uses to leave this time out.
        return m;
    }

    t.reading = instants.size() >= 2 ? LocalReading::Repeated
                : instants.empty()   ? LocalReading::Skipped
                                     : LocalReading::Normal;
    const QString labelText = Text(label);
    // Both branches that get this far have set wallMs, so it can be dereferenced from here on.
    t.clockIso = Utf8(IsoClock(*m.wallMs));
    if (fixed) {
        t.instantKnown = true;
        t.utcMilliseconds = fixed->utcMs;
        t.local = Utf8(LocalText(*fixed));
        t.utc = Utf8(UtcText(fixed->utcMs));
        t.localIso = Utf8(IsoClock(fixed->WallMs()) + OffsetText(fixed->offsetSeconds));
        t.utcIso = Utf8(IsoClock(fixed->utcMs) + QLatin1Char('Z'));
        t.abbreviation = Utf8(fixed->abbreviation);
        t.offset = Utf8(OffsetText(fixed->offsetSeconds));
        t.line = Utf8(Fill(res::IDS_TIME_LINE, labelText, QString::fromStdString(t.local),
                           QString::fromStdString(t.utc)));
    } else if (t.reading == LocalReading::Repeated) {
        const Reading& first = instants.front();
        const Reading& second = instants.back();
        t.local = Utf8(Fill(res::IDS_TIME_EITHER, LocalText(first), LocalText(second)));
        t.utc = Utf8(Fill(res::IDS_TIME_EITHER, UtcText(first.utcMs), UtcText(second.utcMs)));
        t.line = Utf8(Fill(res::IDS_TIME_LINE, labelText, QString::fromStdString(t.local),
                           QString::fromStdString(t.utc)));
    } else {
        // No instant exists, so utc stays empty and the line uses the string that has no place for
        // a UTC time.
        t.local = Utf8(Fill(res::IDS_TIME_NO_SUCH_LOCAL, ClockText(*m.wallMs), zoneName));
        t.line =
            Utf8(Fill(res::IDS_TIME_LINE_LOCAL_ONLY, labelText, QString::fromStdString(t.local)));
    }

    const QString clockText = ClockText(*m.wallMs);
    // A repeated hour gets a different sentence when a UTC time has settled it than when both
    // instants remain possible. A normal reading leaves the flag empty.
    if (t.reading == LocalReading::Repeated && t.instantKnown) {
        t.flag = Utf8(Fill(res::IDS_TIME_REPEATED_GIVEN, labelText, clockText, zoneName,
                           QString::fromStdString(t.local)));
    } else if (t.reading == LocalReading::Repeated) {
        t.flag = Utf8(Fill(res::IDS_TIME_REPEATED_OPEN, labelText, clockText, zoneName,
                           LocalText(instants.front()), LocalText(instants.back())));
    } else if (t.reading == LocalReading::Skipped) {
        t.flag = Utf8(Fill(res::IDS_TIME_SKIPPED, labelText, clockText, zoneName));
    }
    return m;
}

// "1 h 2 min 3 s", "15 s", "0.250 s".
QString DurationText(long long ms) {
    // The sign is dropped because the caller's sentence already says before or after.
    ms = ms < 0 ? -ms : ms;
    const long long hours = ms / 3600000;
    const long long minutes = ms / 60000 % 60;
    const long long seconds = ms / 1000 % 60;
    const long long millis = ms % 1000;
    QStringList parts;
    if (hours)
        parts << Fill(res::IDS_TIME_HOURS, QString::number(hours));
    if (minutes)
        parts << Fill(res::IDS_TIME_MINUTES, QString::number(minutes));
    // Seconds are left out when zero, unless nothing else was written: 3600000 ms gives hours
    // alone, while 0 ms still gives "0" seconds.
    if (seconds || millis || parts.isEmpty()) {
        QString s = QString::number(seconds);
        if (millis)
            s += QStringLiteral(".%1").arg(millis, 3, 10, QLatin1Char('0'));
        parts << Fill(res::IDS_TIME_SECONDS, s);
    }
    return parts.join(QLatin1Char(' '));
}

std::string SecondsField(long long ms) {
    // The sign is written apart from the number, since -250 ms has zero whole seconds and would
    // otherwise lose its minus; it comes out as "-0.250".
    QString s = ms < 0 ? QStringLiteral("-") : QString();
    const long long a = ms < 0 ? -ms : ms;
    s += QString::number(a / 1000);
    if (a % 1000)
        s += QStringLiteral(".%1").arg(a % 1000, 3, 10, QLatin1Char('0'));
    return Utf8(s);
}

// None would also give "normal", so the caller skips such a time before asking.
const char* ReadingField(LocalReading r) {
    switch (r) {
    case LocalReading::Repeated:
        return "repeated-hour";
    case LocalReading::Skipped:
        return "skipped-hour";
    default:
        return "normal";
    }
}

// A zone asked for by name; invalid when the name is not one of the zone database.
QTimeZone ZoneNamed(const std::string& name) {
    // A default-built QTimeZone is invalid, so a malformed name and an unknown one look the same
    // to a caller testing isValid().
    if (!IsZoneNameForm(name))
        return {};
    return QTimeZone(QByteArray::fromStdString(name));
}

} // namespace

// True even when a UTC time has settled which of the two instants is meant.
bool IncidentTimeTexts::Flagged() const {
    const auto flagged = [](const MomentTexts& m) {
        return m.reading == LocalReading::Repeated || m.reading == LocalReading::Skipped;
    };
    return flagged(frame) || flagged(transaction);
}

IncidentTimeTexts DescribeIncidentTimes(const IncidentTimes& times) {
    IncidentTimeTexts out;

    // The zone: the incident's, else the environment's, else the system's. A name passed over
    // is told, never silently replaced.
    QTimeZone zone;
    // A flat list of pairs, name then source text. The notes are written later because each also
    // names the zone finally used, which is not known yet.
    QStringList refused;
    const auto refuse = [&](const QString& name, StringId source) {
        refused << name << Text(source);
    };
    if (!times.timeZone.empty()) {
        const QString name = QString::fromStdU16String(times.timeZone);
        zone = ZoneNamed(name.toStdString());
        if (zone.isValid())
            out.zoneSource = ZoneSource::Incident;
        else
            refuse(name, res::IDS_TIME_FROM_INCIDENT);
    }
    // Also reached when the incident gave no zone at all; an empty name is not counted as refused.
    if (!zone.isValid()) {
        const QString name = qEnvironmentVariable("TESSAREL_TIME_ZONE");
        if (!name.isEmpty()) {
            zone = ZoneNamed(name.toStdString());
            if (zone.isValid())
                out.zoneSource = ZoneSource::Environment;
            else
                refuse(name, res::IDS_TIME_FROM_ENVIRONMENT);
        }
    }
    if (!zone.isValid()) {
        out.zoneSource = ZoneSource::System;
        zone = QTimeZone::systemTimeZone();
        // UTC stands in when the system's zone cannot be determined, with zoneSource still System.
        if (!zone.isValid())
            zone = QTimeZone::utc();
    }
    const QString zoneName = QString::fromLatin1(zone.id());
    out.zone = Utf8(zoneName);
    QStringList notes;
    // Steps by two to take each name with its source; two refused names make two notes.
    for (qsizetype i = 0; i + 1 < refused.size(); i += 2)
        notes << Fill(res::IDS_TIME_ZONE_UNKNOWN, refused[i], refused[i + 1], zoneName);
    out.zoneNote = Utf8(notes.join(QLatin1Char(' ')));

    const Moment frame = Describe(zone, zoneName, res::IDS_FRAME_TIME, times.date, times.frameTime,
                                  times.frameTimeUtc);
    const Moment till = Describe(zone, zoneName, res::IDS_TRANSACTION_TIME, times.date,
                                 times.transactionTime, times.transactionTimeUtc);
    out.frame = frame.texts;
    out.transaction = till.texts;

    // Instants when both are known; else the two clocks' readings, which differ by the same
    // amount whichever of a repeated hour's offsets both took.
    if (out.frame.instantKnown && out.transaction.instantKnown)
        out.tillMinusCameraMilliseconds =
            out.transaction.utcMilliseconds - out.frame.utcMilliseconds;
    else if (frame.wallMs && till.wallMs)
        out.tillMinusCameraMilliseconds = *till.wallMs - *frame.wallMs;
    if (out.tillMinusCameraMilliseconds) {
        // A camera at 10:00:15 and a till at 10:00:00 give -15000, worded as the till being 15 s
        // before.
        const long long d = *out.tillMinusCameraMilliseconds;
        out.difference = Utf8(d < 0   ? Fill(res::IDS_TIME_TILL_BEFORE, DurationText(d))
                              : d > 0 ? Fill(res::IDS_TIME_TILL_AFTER, DurationText(d))
                                      : Text(res::IDS_TIME_TILL_SAME));
    }

    // Kept as a list because it is used twice: joined by blank lines for the window, and one entry
    // per paragraph for the sheets.
    QStringList status;
    for (const MomentTexts* m : {&out.frame, &out.transaction}) {
        if (!m->flag.empty())
            status << QString::fromStdString(m->flag);
        if (!m->mismatch.empty())
            status << QString::fromStdString(m->mismatch);
    }
    if (!out.zoneNote.empty())
        status << QString::fromStdString(out.zoneNote);
    out.statusText = Utf8(status.join(QStringLiteral("\n\n")));

    // With neither time read the sheets get nothing, not even a zone note, though statusText still
    // carries it.
    if (out.frame.reading != LocalReading::None || out.transaction.reading != LocalReading::None) {
        out.sheetLines.push_back(Utf8(Fill(res::IDS_TIME_ZONE_LINE, zoneName)));
        for (const MomentTexts* m : {&out.frame, &out.transaction})
            if (!m->line.empty())
                out.sheetLines.push_back(m->line);
        if (!out.difference.empty())
            out.sheetLines.push_back(out.difference);
        for (const QString& s : status)
            out.sheetLines.push_back(Utf8(s));
    }

    // The zone and its source are written even when no time was read; the fields for each time
    // depend on what is known of it.
    out.fields.emplace_back("TimeZone", out.zone);
    out.fields.emplace_back("TimeZoneSource", out.zoneSource == ZoneSource::Incident ? "incident"
                                              : out.zoneSource == ZoneSource::Environment
                                                  ? "environment"
                                                  : "system");
    const auto moment = [&](const char* name, const MomentTexts& m) {
        if (m.reading == LocalReading::None)
            return;
        const std::string n = name;
        out.fields.emplace_back(n + "Clock", m.clockIso);
        // A skipped time, or a repeated one still open, gives only its Clock and Reading fields.
        if (m.instantKnown) {
            out.fields.emplace_back(n + "Local", m.localIso);
            out.fields.emplace_back(n + "Utc", m.utcIso);
            out.fields.emplace_back(n + "Zone", m.abbreviation);
        }
        out.fields.emplace_back(n + "Reading", ReadingField(m.reading));
    };
    moment("FrameTime", out.frame);
    moment("TransactionTime", out.transaction);
    if (out.tillMinusCameraMilliseconds)
        out.fields.emplace_back("TillMinusCameraSeconds",
                                SecondsField(*out.tillMinusCameraMilliseconds));
    return out;
}

} // namespace tessarel
