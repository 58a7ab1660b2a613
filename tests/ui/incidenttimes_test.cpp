// The incident's times read in their zone, as the status line, the sheets, the PDF's metadata and
// the evidence package get them: a normal day, the hour that repeats when the clocks go back, the
// hour skipped when they go forward, zones far from UTC and with half-hour changes, and no zone
// given. The suite runs with TZ=America/Sao_Paulo, so that "the system's zone" is not UTC.
#include "incidenttimes.h"
#include "row_name.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

using tessarel::DescribeIncidentTimes;
using tessarel::IncidentTimes;
using tessarel::IncidentTimeTexts;
using tessarel::LocalReading;
using tessarel::ZoneSource;

namespace {

struct TimeRow {
    const char* name;
    // What the host gives.
    const char16_t* timeZone;
    const char* environmentZone; // TESSAREL_TIME_ZONE; null: unset
    const char16_t* date;
    const char16_t* frameTime;
    const char16_t* transactionTime;
    const char16_t* frameTimeUtc;
    const char16_t* transactionTimeUtc;
    // What the texts must say.
    const char* zone;
    ZoneSource zoneSource;
    LocalReading frameReading;
    const char* frameLocal;
    const char* frameUtc; // "" when there is none
    LocalReading transactionReading;
    const char* transactionLocal;
    const char* difference;
    bool flagged;
    const char* flagWords; // in the status text; "" when it must be empty
};

void PrintTo(const TimeRow& row, std::ostream* os) {
    *os << row.name;
}

const TimeRow kRows[] = {
    {"normal_summer_day", u"Europe/Berlin", nullptr, u"2026-07-14", u"14:32:07", u"14:31:52", u"",
     u"", "Europe/Berlin", ZoneSource::Incident, LocalReading::Normal,
     "2026-07-14 14:32:07 CEST (UTC+02:00)", "2026-07-14 12:32:07 UTC", LocalReading::Normal,
     "2026-07-14 14:31:52 CEST (UTC+02:00)", "The till's time is 15 s before the camera's.", false,
     ""},
    {"normal_winter_day", u"Europe/Berlin", nullptr, u"2026-11-27", u"14:32:07", u"14:33:52", u"",
     u"", "Europe/Berlin", ZoneSource::Incident, LocalReading::Normal,
     "2026-11-27 14:32:07 CET (UTC+01:00)", "2026-11-27 13:32:07 UTC", LocalReading::Normal,
     "2026-11-27 14:33:52 CET (UTC+01:00)", "The till's time is 1 min 45 s after the camera's.",
     false, ""},
    // 2026-10-25: 03:00 CEST goes back to 02:00 CET, so 02:00 to 03:00 happens twice.
    {"repeated_hour_without_utc", u"Europe/Berlin", nullptr, u"2026-10-25", u"02:30:07",
     u"02:29:52", u"", u"", "Europe/Berlin", ZoneSource::Incident, LocalReading::Repeated,
     "2026-10-25 02:30:07 CEST (UTC+02:00) or 2026-10-25 02:30:07 CET (UTC+01:00)",
     "2026-10-25 00:30:07 UTC or 2026-10-25 01:30:07 UTC", LocalReading::Repeated,
     "2026-10-25 02:29:52 CEST (UTC+02:00) or 2026-10-25 02:29:52 CET (UTC+01:00)",
     "The till's time is 15 s before the camera's.", true,
     "Frame Time 2026-10-25 02:30:07 falls in the hour that repeats when the clocks go back in "
     "Europe/Berlin: it is 2026-10-25 02:30:07 CEST (UTC+02:00) or 2026-10-25 02:30:07 CET "
     "(UTC+01:00), and the incident gives no UTC time to tell which."},
    {"repeated_hour_settled_by_utc", u"Europe/Berlin", nullptr, u"2026-10-25", u"02:30:07",
     u"02:29:52", u"2026-10-25T01:30:07Z", u"2026-10-25T02:29:52+01:00", "Europe/Berlin",
     ZoneSource::Incident, LocalReading::Repeated, "2026-10-25 02:30:07 CET (UTC+01:00)",
     "2026-10-25 01:30:07 UTC", LocalReading::Repeated, "2026-10-25 02:29:52 CET (UTC+01:00)",
     "The till's time is 15 s before the camera's.", true,
     "the UTC time given makes it 2026-10-25 02:30:07 CET (UTC+01:00)."},
    // The first of the two readings, told by its UTC time: the till rang 30 s after the frame
    // in real time, across the change.
    {"repeated_hour_across_the_change", u"Europe/Berlin", nullptr, u"", u"", u"",
     u"2026-10-25T00:59:50Z", u"2026-10-25T01:00:20Z", "Europe/Berlin", ZoneSource::Incident,
     LocalReading::Repeated, "2026-10-25 02:59:50 CEST (UTC+02:00)", "2026-10-25 00:59:50 UTC",
     LocalReading::Repeated, "2026-10-25 02:00:20 CET (UTC+01:00)",
     "The till's time is 30 s after the camera's.", true, "falls in the hour that repeats"},
    // 2026-03-29: 02:00 CET goes forward to 03:00 CEST; 02:30 is no time in Berlin.
    {"skipped_hour", u"Europe/Berlin", nullptr, u"2026-03-29", u"02:30:07", u"01:59:52", u"", u"",
     "Europe/Berlin", ZoneSource::Incident, LocalReading::Skipped,
     "2026-03-29 02:30:07 (no such time in Europe/Berlin)", "", LocalReading::Normal,
     "2026-03-29 01:59:52 CET (UTC+01:00)", "The till's time is 30 min 15 s before the camera's.",
     true,
     "Frame Time 2026-03-29 02:30:07 does not exist in Europe/Berlin: the clocks skip that hour "
     "when they go forward"},
    // The host wrote the UTC reading as the local one: the page and the instant disagree.
    {"page_clock_an_hour_off_the_utc_time", u"Europe/Berlin", nullptr, u"2026-11-27", u"14:32:07",
     u"15:31:52", u"2026-11-27T14:32:07Z", u"2026-11-27T14:31:52Z", "Europe/Berlin",
     ZoneSource::Incident, LocalReading::Normal, "2026-11-27 15:32:07 CET (UTC+01:00)",
     "2026-11-27 14:32:07 UTC", LocalReading::Normal, "2026-11-27 15:31:52 CET (UTC+01:00)",
     "The till's time is 15 s before the camera's.", false,
     "Frame Time on the page, 2026-11-27 14:32:07, is not the local time of the UTC time given, "
     "2026-11-27 15:32:07 CET (UTC+01:00): the clock that wrote one of them, or the zone, is "
     "off."},
    // A page clock without seconds is not held to them.
    {"page_clock_without_seconds", u"Europe/Berlin", nullptr, u"2026-11-27", u"15:32", u"",
     u"2026-11-27T15:32:40+01:00", u"", "Europe/Berlin", ZoneSource::Incident, LocalReading::Normal,
     "2026-11-27 15:32:40 CET (UTC+01:00)", "2026-11-27 14:32:40 UTC", LocalReading::None, "", "",
     false, ""},
    // Fourteen hours ahead of UTC: the local day is a day after UTC's, and the zone's
    // abbreviation is its offset, told once.
    {"far_east_of_utc", u"Pacific/Kiritimati", nullptr, u"2026-11-27", u"09:15:00", u"09:14:30",
     u"", u"", "Pacific/Kiritimati", ZoneSource::Incident, LocalReading::Normal,
     "2026-11-27 09:15:00 (UTC+14:00)", "2026-11-26 19:15:00 UTC", LocalReading::Normal,
     "2026-11-27 09:14:30 (UTC+14:00)", "The till's time is 30 s before the camera's.", false, ""},
    {"far_west_of_utc_from_utc_time", u"Pacific/Pago_Pago", nullptr, u"", u"", u"",
     u"2026-11-27T05:00:00.250Z", u"2026-11-27T05:00:00Z", "Pacific/Pago_Pago",
     ZoneSource::Incident, LocalReading::Normal, "2026-11-26 18:00:00.250 SST (UTC-11:00)",
     "2026-11-27 05:00:00.250 UTC", LocalReading::Normal, "2026-11-26 18:00:00 SST (UTC-11:00)",
     "The till's time is 0.250 s before the camera's.", false, ""},
    // Lord Howe Island moves its clocks by half an hour: 02:00 goes back to 01:30 on 2026-04-05.
    {"half_hour_change_repeats", u"Australia/Lord_Howe", nullptr, u"2026-04-05", u"01:45:00",
     u"01:45:00", u"", u"", "Australia/Lord_Howe", ZoneSource::Incident, LocalReading::Repeated,
     "2026-04-05 01:45:00 (UTC+11:00) or 2026-04-05 01:45:00 (UTC+10:30)",
     "2026-04-04 14:45:00 UTC or 2026-04-04 15:15:00 UTC", LocalReading::Repeated,
     "2026-04-05 01:45:00 (UTC+11:00) or 2026-04-05 01:45:00 (UTC+10:30)",
     "The till's time and the camera's are the same.", true, "repeats"},
    // No zone from the host or the environment: the system's (the suite's TZ).
    {"no_zone_given", u"", nullptr, u"2026-11-27", u"14:32:07", u"14:31:52", u"", u"",
     "America/Sao_Paulo", ZoneSource::System, LocalReading::Normal,
     "2026-11-27 14:32:07 (UTC-03:00)", "2026-11-27 17:32:07 UTC", LocalReading::Normal,
     "2026-11-27 14:31:52 (UTC-03:00)", "The till's time is 15 s before the camera's.", false, ""},
    // New York goes back at 02:00 EDT on 2026-11-01: 01:30 repeats.
    {"zone_from_the_environment", u"", "America/New_York", u"2026-11-01", u"01:30:00", u"01:29:00",
     u"", u"", "America/New_York", ZoneSource::Environment, LocalReading::Repeated,
     "2026-11-01 01:30:00 EDT (UTC-04:00) or 2026-11-01 01:30:00 EST (UTC-05:00)",
     "2026-11-01 05:30:00 UTC or 2026-11-01 06:30:00 UTC", LocalReading::Repeated,
     "2026-11-01 01:29:00 EDT (UTC-04:00) or 2026-11-01 01:29:00 EST (UTC-05:00)",
     "The till's time is 1 min before the camera's.", true, "America/New_York"},
    {"incident_zone_before_the_environment", u"Asia/Kathmandu", "America/New_York", u"2026-11-27",
     u"14:32:07", u"14:32:07", u"", u"", "Asia/Kathmandu", ZoneSource::Incident,
     LocalReading::Normal, "2026-11-27 14:32:07 (UTC+05:45)", "2026-11-27 08:47:07 UTC",
     LocalReading::Normal, "2026-11-27 14:32:07 (UTC+05:45)",
     "The till's time and the camera's are the same.", false, ""},
    {"unknown_zone_in_the_environment", u"", "Mars/Olympus_Mons", u"2026-11-27", u"14:32:07",
     u"14:31:52", u"", u"", "America/Sao_Paulo", ZoneSource::System, LocalReading::Normal,
     "2026-11-27 14:32:07 (UTC-03:00)", "2026-11-27 17:32:07 UTC", LocalReading::Normal,
     "2026-11-27 14:31:52 (UTC-03:00)", "The till's time is 15 s before the camera's.", false,
     "The time zone Mars/Olympus_Mons (from TESSAREL_TIME_ZONE) is not known on this machine; "
     "the times are read in America/Sao_Paulo."},
    // A path where a zone name belongs is never read as one.
    {"path_as_zone_in_the_incident", u"../../../etc/passwd", nullptr, u"2026-11-27", u"14:32:07",
     u"", u"", u"", "America/Sao_Paulo", ZoneSource::System, LocalReading::Normal,
     "2026-11-27 14:32:07 (UTC-03:00)", "2026-11-27 17:32:07 UTC", LocalReading::None, "", "",
     false, "The time zone ../../../etc/passwd (from the incident) is not known"},
    // The host's date and time in one text, with no date key; and a clock in a form not read.
    {"date_and_time_in_one_text", u"Europe/Berlin", nullptr, u"", u"2026-07-14T14:32:07",
     u"quarter past two", u"", u"", "Europe/Berlin", ZoneSource::Incident, LocalReading::Normal,
     "2026-07-14 14:32:07 CEST (UTC+02:00)", "2026-07-14 12:32:07 UTC", LocalReading::None, "", "",
     false, ""},
};

class IncidentTimesTable : public ::testing::TestWithParam<TimeRow> {};

TEST_P(IncidentTimesTable, ReadInTheirZone) {
    const TimeRow& row = GetParam();
    tessarel::test::EnvGuard env;
    if (row.environmentZone)
        env.set("TESSAREL_TIME_ZONE", row.environmentZone);
    else
        env.unset("TESSAREL_TIME_ZONE");
    const IncidentTimeTexts t =
        DescribeIncidentTimes({.date = row.date,
                               .frameTime = row.frameTime,
                               .transactionTime = row.transactionTime,
                               .timeZone = row.timeZone,
                               .frameTimeUtc = row.frameTimeUtc,
                               .transactionTimeUtc = row.transactionTimeUtc});
    EXPECT_EQ(t.zone, row.zone);
    EXPECT_EQ(t.zoneSource, row.zoneSource);
    EXPECT_EQ(t.frame.reading, row.frameReading);
    EXPECT_EQ(t.frame.local, row.frameLocal);
    EXPECT_EQ(t.frame.utc, row.frameUtc);
    EXPECT_EQ(t.transaction.reading, row.transactionReading);
    EXPECT_EQ(t.transaction.local, row.transactionLocal);
    EXPECT_EQ(t.difference, row.difference);
    EXPECT_EQ(t.Flagged(), row.flagged);
    if (*row.flagWords)
        EXPECT_NE(t.statusText.find(row.flagWords), std::string::npos)
            << "[" << t.statusText << "]";
    else
        EXPECT_EQ(t.statusText, "") << "a time that needs no word leaves the status line alone";
    // The sheets say everything the status line says, after the times themselves.
    for (const std::string& flag :
         {t.frame.flag, t.frame.mismatch, t.transaction.flag, t.transaction.mismatch, t.zoneNote}) {
        if (flag.empty())
            continue;
        bool onSheet = false;
        for (const std::string& line : t.sheetLines)
            onSheet = onSheet || line == flag;
        EXPECT_TRUE(onSheet) << flag;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, IncidentTimesTable, ::testing::ValuesIn(kRows),
                         tessarel::test::RowName());

std::string Field(const IncidentTimeTexts& t, const std::string& name) {
    for (const auto& [n, v] : t.fields)
        if (n == name)
            return v;
    return "<none>";
}

// The sheet's lines and the machine-readable fields of one incident that has everything.
TEST(IncidentTimesTexts, SheetLinesAndFieldsOfASettledRepeatedHour) {
    tessarel::test::EnvGuard env;
    env.unset("TESSAREL_TIME_ZONE");
    const IncidentTimeTexts t =
        DescribeIncidentTimes({.date = u"2026-10-25",
                               .frameTime = u"02:30:07",
                               .transactionTime = u"02:29:52",
                               .timeZone = u"Europe/Berlin",
                               .frameTimeUtc = u"2026-10-25T00:30:07Z",
                               .transactionTimeUtc = u"2026-10-25T00:29:52Z"});
    const std::vector<std::string> expected = {
        "Time zone: Europe/Berlin",
        "Frame Time: 2026-10-25 02:30:07 CEST (UTC+02:00), that is 2026-10-25 00:30:07 UTC",
        "Transaction Time: 2026-10-25 02:29:52 CEST (UTC+02:00), that is 2026-10-25 00:29:52 UTC",
        "The till's time is 15 s before the camera's.",
        "Frame Time 2026-10-25 02:30:07 falls in the hour that repeats when the clocks go back in "
        "Europe/Berlin; the UTC time given makes it 2026-10-25 02:30:07 CEST (UTC+02:00).",
        "Transaction Time 2026-10-25 02:29:52 falls in the hour that repeats when the clocks go "
        "back in Europe/Berlin; the UTC time given makes it 2026-10-25 02:29:52 CEST "
        "(UTC+02:00).",
    };
    EXPECT_EQ(t.sheetLines, expected);
    EXPECT_EQ(Field(t, "TimeZone"), "Europe/Berlin");
    EXPECT_EQ(Field(t, "TimeZoneSource"), "incident");
    EXPECT_EQ(Field(t, "FrameTimeClock"), "2026-10-25T02:30:07");
    EXPECT_EQ(Field(t, "FrameTimeLocal"), "2026-10-25T02:30:07+02:00");
    EXPECT_EQ(Field(t, "FrameTimeUtc"), "2026-10-25T00:30:07Z");
    EXPECT_EQ(Field(t, "FrameTimeZone"), "CEST");
    EXPECT_EQ(Field(t, "FrameTimeReading"), "repeated-hour");
    EXPECT_EQ(Field(t, "TransactionTimeUtc"), "2026-10-25T00:29:52Z");
    EXPECT_EQ(Field(t, "TillMinusCameraSeconds"), "-15");
    EXPECT_TRUE(t.frame.instantKnown);
    EXPECT_EQ(t.frame.utcMilliseconds, 1792888207000LL);
}

// An open repeated hour and a skipped one give no instant, so the fields claim none.
TEST(IncidentTimesTexts, NoInstantClaimedWhereTheZoneGivesNone) {
    tessarel::test::EnvGuard env;
    env.unset("TESSAREL_TIME_ZONE");
    const IncidentTimeTexts t = DescribeIncidentTimes({.date = u"2026-03-29",
                                                       .frameTime = u"02:30:07",
                                                       .transactionTime = u"02:30:00",
                                                       .timeZone = u"Europe/Berlin"});
    EXPECT_FALSE(t.frame.instantKnown);
    EXPECT_EQ(t.frame.localIso, "");
    EXPECT_EQ(Field(t, "FrameTimeClock"), "2026-03-29T02:30:07");
    EXPECT_EQ(Field(t, "FrameTimeUtc"), "<none>");
    EXPECT_EQ(Field(t, "FrameTimeReading"), "skipped-hour");
    EXPECT_EQ(Field(t, "TransactionTimeReading"), "skipped-hour");
    // Both clocks read in the same skipped hour: their difference still holds.
    EXPECT_EQ(Field(t, "TillMinusCameraSeconds"), "-7");
    EXPECT_EQ(t.sheetLines.at(1),
              "Frame Time: 2026-03-29 02:30:07 (no such time in Europe/Berlin)");
}

// No time the zone can read: nothing for the sheets, nothing in the status line.
TEST(IncidentTimesTexts, NothingToSayWithoutTimes) {
    tessarel::test::EnvGuard env;
    env.unset("TESSAREL_TIME_ZONE");
    const IncidentTimeTexts t = DescribeIncidentTimes(
        {.date = u"27/11/2026", .frameTime = u"14:32:07", .transactionTime = u"14:31:52"});
    EXPECT_EQ(t.frame.reading, LocalReading::None);
    EXPECT_TRUE(t.sheetLines.empty());
    EXPECT_EQ(t.statusText, "");
    EXPECT_EQ(t.difference, "");
    EXPECT_EQ(Field(t, "TimeZone"), "America/Sao_Paulo");
    EXPECT_EQ(Field(t, "FrameTimeReading"), "<none>");
}

} // namespace
