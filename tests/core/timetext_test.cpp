// The incident's time texts read without a zone database: RFC 3339 times with their offset, the
// host's own date and clock texts, and the form of a zone name (which keeps a name from reaching
// outside the zone folder when it is looked up as a file there).
#include "row_name.h"
#include "timetext.h"

#include <gtest/gtest.h>

#include <string>

using tessarel::CivilFromMilliseconds;
using tessarel::CivilMilliseconds;
using tessarel::CivilTime;

namespace {

// One case for ParseRfc3339. A null why marks a text that has to be accepted, and utcMs is then
// its expected instant. Otherwise the text has to be refused, why is a fragment to be found in the
// reason given, and utcMs is not looked at, so those rows put 0.
struct Rfc3339Row {
    const char* name;
    const char16_t* text;
    long long utcMs; // when accepted
    const char* why; // words of the refusal; null when accepted
};

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the row type's
// own namespace. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const Rfc3339Row& row, std::ostream* os) {
    *os << row.name;
}

// The first seven rows spell one instant: 02:30:07+02:00 less two hours, 19:30:07-05:00 plus five
// hours (into the next day) and 06:15:07+05:45 less 5 h 45 min all come to 00:30:07Z on the 25th.
// Digits past the third of a fraction leave the count unchanged, so .123456789 adds 123 ms, and an
// instant one second before 1970 is -1000.
const Rfc3339Row kRfc3339Rows[] = {
    {"zulu", u"2026-10-25T00:30:07Z", 1792888207000LL, nullptr},
    {"lower_case_t_and_z", u"2026-10-25t00:30:07z", 1792888207000LL, nullptr},
    {"space_for_t", u"2026-10-25 00:30:07Z", 1792888207000LL, nullptr},
    {"plus_offset", u"2026-10-25T02:30:07+02:00", 1792888207000LL, nullptr},
    {"minus_offset_across_midnight", u"2026-10-24T19:30:07-05:00", 1792888207000LL, nullptr},
    {"unknown_local_offset", u"2026-10-25T00:30:07-00:00", 1792888207000LL, nullptr},
    {"quarter_hour_offset", u"2026-10-25T06:15:07+05:45", 1792888207000LL, nullptr},
    {"fraction_in_milliseconds", u"2026-10-25T00:30:07.25Z", 1792888207250LL, nullptr},
    {"fraction_beyond_milliseconds", u"2026-10-25T00:30:07.123456789Z", 1792888207123LL, nullptr},
    {"leap_day", u"2028-02-29T12:00:00Z", 1835438400000LL, nullptr},
    {"before_the_epoch", u"1969-12-31T23:59:59Z", -1000LL, nullptr},
    {"no_offset", u"2026-10-25T00:30:07", 0, "the offset is missing"},
    {"date_only", u"2026-10-25", 0, "the time of day is missing"},
    {"offset_without_colon", u"2026-10-25T02:30:07+0200", 0, "+HH:MM"},
    {"offset_hours_only", u"2026-10-25T02:30:07+02", 0, "+HH:MM"},
    {"offset_of_24_hours", u"2026-10-25T02:30:07+24:00", 0, "offset"},
    {"no_leap_day_in_2026", u"2026-02-29T12:00:00Z", 0, "no such day"},
    {"month_13", u"2026-13-01T12:00:00Z", 0, "month"},
    {"hour_24", u"2026-10-25T24:00:00Z", 0, "hour"},
    {"minute_60", u"2026-10-25T12:60:00Z", 0, "minute"},
    {"leap_second", u"2016-12-31T23:59:60Z", 0, "leap second"},
    {"seconds_missing", u"2026-10-25T12:30Z", 0, "HH:MM:SS"},
    {"point_without_digits", u"2026-10-25T12:30:00.Z", 0, "fraction"},
    {"two_digit_year", u"26-10-25T12:30:00Z", 0, "YYYY-MM-DD"},
    {"day_first", u"25.10.2026 12:30:00 +01:00", 0, "YYYY-MM-DD"},
    {"text_behind", u"2026-10-25T00:30:07Z (CEST)", 0, "follows"},
    {"leading_space", u" 2026-10-25T00:30:07Z", 0, "YYYY-MM-DD"},
    {"empty", u"", 0, "YYYY-MM-DD"},
    {"fullwidth_digits", u"\uFF12026-10-25T00:30:07Z", 0, "YYYY-MM-DD"},
};

class Rfc3339 : public ::testing::TestWithParam<Rfc3339Row> {};

TEST_P(Rfc3339, AcceptedWithItsInstantOrRefusedWithAReason) {
    const Rfc3339Row& row = GetParam();
    std::string why;
    const auto t = tessarel::ParseRfc3339(row.text, &why);
    // The assertion leaves the test before an empty result could be dereferenced, and the return
    // keeps accepted rows away from the checks for a refusal, where row.why would be null.
    if (!row.why) {
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(t->UtcMilliseconds(), row.utcMs);
        return;
    }
    EXPECT_FALSE(t);
    // Only a fragment is compared, so the message can be reworded around it. A refusal that leaves
    // why empty still fails, because each fragment has at least one character.
    EXPECT_NE(why.find(row.why), std::string::npos) << "[" << why << "]";
}

INSTANTIATE_TEST_SUITE_P(Rows, Rfc3339, ::testing::ValuesIn(kRfc3339Rows),
                         tessarel::test::RowName());

// One case for ParseHostClock, which takes the date and the time as separate texts. A null reading
// means that the pair has to be refused as a whole.
struct HostClockRow {
    const char* name;
    const char16_t* date;
    const char16_t* time;
    const char* reading; // "YYYY-MM-DD HH:MM:SS.mmm"; null when not read
};

void PrintTo(const HostClockRow& row, std::ostream* os) {
    *os << row.name;
}

// A time text that carries its own date wins over the date text: 1999-01-01 with 2026-11-27T14:32
// reads as 2026. Missing seconds count as zero and .5 is 500 ms. An offset is refused here,
// although ParseRfc3339 demands one.
const HostClockRow kHostClockRows[] = {
    {"seconds", u"2026-11-27", u"14:32:07", "2026-11-27 14:32:07.000"},
    {"minutes_only", u"2026-11-27", u"14:32", "2026-11-27 14:32:00.000"},
    {"one_digit_hour", u"2026-11-27", u"9:05:00", "2026-11-27 09:05:00.000"},
    {"fraction", u"2026-11-27", u"14:32:07.5", "2026-11-27 14:32:07.500"},
    {"spaces_around", u" 2026-11-27 ", u" 14:32:07 ", "2026-11-27 14:32:07.000"},
    {"date_and_time_in_the_time", u"", u"2026-11-27 14:32:07", "2026-11-27 14:32:07.000"},
    {"date_and_time_with_t_over_another_date", u"1999-01-01", u"2026-11-27T14:32",
     "2026-11-27 14:32:00.000"},
    {"no_date", u"", u"14:32:07", nullptr},
    {"date_day_first", u"27.11.2026", u"14:32:07", nullptr},
    {"twelve_hour_clock", u"2026-11-27", u"2:32:07 PM", nullptr},
    {"hour_25", u"2026-11-27", u"25:00", nullptr},
    {"words", u"2026-11-27", u"quarter past two", nullptr},
    {"offset_in_the_time", u"2026-11-27", u"14:32:07+01:00", nullptr},
    {"date_with_text_behind", u"2026-11-27 (Friday)", u"14:32:07", nullptr},
    {"no_such_day", u"2026-11-31", u"14:32:07", nullptr},
};

class HostClock : public ::testing::TestWithParam<HostClockRow> {};

// Zero-padded fields let two times be compared as plain strings, with a readable difference on
// failure. A four-digit year gives 23 characters, and snprintf keeps to the buffer whatever the
// fields hold.
std::string Show(const CivilTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

TEST_P(HostClock, ReadOnlyInTheFormsItNames) {
    const HostClockRow& row = GetParam();
    const auto t = tessarel::ParseHostClock(row.date, row.time);
    if (!row.reading) {
        // The streamed message is evaluated only when the expectation fails, which is just when t
        // holds a value, so the dereference never meets an empty result.
        EXPECT_FALSE(t) << Show(*t);
        return;
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(Show(*t), row.reading);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostClock, ::testing::ValuesIn(kHostClockRows),
                         tessarel::test::RowName());

// The dates sit where calendar arithmetic tends to slip. 1900-03-01 00:00:00.001 lies before 1970,
// so its count is negative and no whole number of days; the way back has to round down to the day,
// not towards zero. Year 1 and year 9999 stretch the range.
TEST(CivilTimeArithmetic, RoundTripsAcrossCenturiesAndLeapDays) {
    for (const CivilTime t :
         {CivilTime{1970, 1, 1, 0, 0, 0, 0}, CivilTime{1900, 3, 1, 0, 0, 0, 1},
          CivilTime{2000, 2, 29, 23, 59, 59, 999}, CivilTime{2100, 2, 28, 12, 0, 0, 0},
          CivilTime{9999, 12, 31, 1, 2, 3, 4}, CivilTime{1, 1, 1, 0, 0, 0, 0}})
        EXPECT_EQ(Show(CivilFromMilliseconds(CivilMilliseconds(t))), Show(t));
    // 2000 is divisible by 400 and so has a February 29, which makes the 28th to March 1 two days,
    // or 172800000 ms. 2100 is divisible by 100 but not by 400, so there the same step is one day.
    EXPECT_EQ(CivilMilliseconds({2000, 3, 1}) - CivilMilliseconds({2000, 2, 28}), 2 * 86400000LL);
    EXPECT_EQ(CivilMilliseconds({2100, 3, 1}) - CivilMilliseconds({2100, 2, 28}), 86400000LL);
}

// Form and database are expected separately, because a name can be well formed and still name no
// zone.
struct ZoneNameRow {
    const char* name;
    const char* zone;
    bool form;
    bool known; // in Debian's tzdata
};

void PrintTo(const ZoneNameRow& row, std::ostream* os) {
    *os << row.name;
}

// No row is known without also having the form. "Europe" has the form but is a folder, so it must
// not count as a zone, and "europe/berlin" shows that case matters. "Europe/../Europe/Berlin"
// would lead back to a real zone file and is refused all the same.
const ZoneNameRow kZoneNameRows[] = {
    {"area_and_city", "Europe/Berlin", true, true},
    {"three_parts", "America/Argentina/Buenos_Aires", true, true},
    {"signed_etc_zone", "Etc/GMT+5", true, true},
    {"utc", "UTC", true, true},
    {"hyphen", "America/Port-au-Prince", true, true},
    {"unknown_city", "Europe/Atlantis", true, false},
    {"lower_case_folder", "europe/berlin", true, false},
    {"a_folder_of_zones", "Europe", true, false},
    {"parent_folder", "../../etc/passwd", false, false},
    {"parent_inside", "Europe/../Europe/Berlin", false, false},
    {"absolute_path", "/etc/localtime", false, false},
    {"trailing_slash", "Europe/Berlin/", false, false},
    {"double_slash", "Europe//Berlin", false, false},
    {"space", "Europe/Berlin ", false, false},
    {"posix_rule", "CET-1CEST,M3.5.0,M10.5.0/3", false, false},
    {"offset_id", "UTC+01:00", false, false},
    {"empty", "", false, false},
};

class ZoneName : public ::testing::TestWithParam<ZoneNameRow> {};

TEST_P(ZoneName, FormAndDatabase) {
    const ZoneNameRow& row = GetParam();
    EXPECT_EQ(tessarel::IsZoneNameForm(row.zone), row.form);
    // This half depends on the machine: the rows marked known need the zone database to be
    // installed.
    EXPECT_EQ(tessarel::ZoneNameKnown(row.zone), row.known);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZoneName, ::testing::ValuesIn(kZoneNameRows),
                         tessarel::test::RowName());

// 255 bytes is the usual Linux limit for one file name, and the test pins both sides of it with a
// name that has no slash.
TEST(ZoneNameLength, NoLongerThanAFileName) {
    EXPECT_TRUE(tessarel::IsZoneNameForm(std::string(255, 'A')));
    EXPECT_FALSE(tessarel::IsZoneNameForm(std::string(256, 'A')));
}

} // namespace
