/*
 * Reads written dates and clock readings into CivilTime fields and converts those to and from
 * milliseconds with integer arithmetic alone. Both parsers walk a Cursor from left to right
 * through small readers. A reader that fails may leave the cursor partway, so a parser gives up or
 * starts again with another cursor. ParseRfc3339 passes a reason on through Fail, while
 * ParseHostClock only says that nothing fitted. Zone names are separate: their form is checked
 * before a path built from one is opened.
 */
#include "timetext.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarel {
namespace {

constexpr long long kDayMs = 86400000LL;

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must already be 1 to 12, since it indexes the table; ReadDate tests the month before it
    // asks for the days.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the era arithmetic of civil calendars).
long long DaysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day comes last, where it shifts no later month.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years too, which plain division would not: year -1 gives (-1 - 399)
    // / 400 = -1, and so yoe 399 instead of a negative one.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // With months counted from March as 0, (153 * month + 2) / 5 is the number of days before that
    // month: April gives 155 / 5 = 31, May 308 / 5 = 61.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01.
    // For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// A cursor over the text, ASCII only: every form read here is ASCII, so any other unit ends it.
class Cursor {
public:
    explicit Cursor(std::u16string_view text) : m_text(text) {}
    bool AtEnd() const { return m_pos == m_text.size(); }
    // The zero returned at the end matches nothing the readers look for, so they need no bounds
    // check. A real NUL in the text stops them too, but AtEnd stays false and the text is refused.
    char16_t Peek() const { return AtEnd() ? u'\0' : m_text[m_pos]; }
    bool Take(char16_t c) {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Exactly n digits.
    bool Digits(int n, int& value) {
        // Digits read before a failure stay consumed. Callers here ask for four at most, so value
        // cannot overflow.
        value = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t c = Peek();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
            ++m_pos;
        }
        return true;
    }
    // One or two digits.
    bool ShortNumber(int& value) {
        // "9:05" gives 9 and "14:32" gives 14. A third digit is left unread, and the caller's
        // search for ':' then fails on it.
        if (!Digits(1, value))
            return false;
        int second = 0;
        const std::size_t before = m_pos;
        if (Digits(1, second))
            value = value * 10 + second;
        else
            m_pos = before;
        return true;
    }
    // ".digits": the milliseconds of a fraction, further digits read and dropped.
    bool Fraction(int& ms) {
        ms = 0;
        // No dot counts as success with 0 ms, so the clock readers can call this without looking
        // ahead.
        if (!Take(u'.'))
            return true;
        int count = 0;
        for (char16_t c = Peek(); c >= u'0' && c <= u'9'; c = Peek()) {
            // Only three digits enter ms, so a fraction of any length cannot overflow it: ".2509"
            // gives 250.
            if (count < 3)
                ms = ms * 10 + (c - u'0');
            ++count;
            ++m_pos;
        }
        // Scales a short fraction up to milliseconds: ".5" is read as 5 and becomes 500.
        for (int i = count; i < 3; ++i)
            ms *= 10;
        return count > 0;
    }
    void SkipSpaces() {
        while (Peek() == u' ' || Peek() == u'\t')
            ++m_pos;
    }

private:
    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

// Returns false in every case, so a reader can give its reason and refuse in one statement; why
// may be null.
bool Fail(std::string* why, const char* text) {
    if (why)
        *why = text;
    return false;
}

bool ReadDate(Cursor& c, CivilTime& t, std::string* why) {
    if (!c.Digits(4, t.year) || !c.Take(u'-') || !c.Digits(2, t.month) || !c.Take(u'-') ||
        !c.Digits(2, t.day))
        return Fail(why, "the date is not written YYYY-MM-DD");
    if (t.month < 1 || t.month > 12)
        return Fail(why, "the month is not 01 to 12");
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month))
        return Fail(why, "the month has no such day");
    return true;
}

// Needs no lower bounds, because Digits accepts no sign. Second 60 is tested ahead of the general
// limit to get its own message.
bool CheckClock(const CivilTime& t, std::string* why) {
    if (t.hour > 23)
        return Fail(why, "the hour is not 00 to 23");
    if (t.minute > 59)
        return Fail(why, "the minute is not 00 to 59");
    if (t.second == 60)
        return Fail(why, "a leap second (:60) cannot be placed in a zone");
    if (t.second > 59)
        return Fail(why, "the second is not 00 to 59");
    return true;
}

// HH:MM:SS with an optional fraction (RFC 3339's partial-time).
bool ReadFullClock(Cursor& c, CivilTime& t, std::string* why) {
    if (!c.Digits(2, t.hour) || !c.Take(u':') || !c.Digits(2, t.minute) || !c.Take(u':') ||
        !c.Digits(2, t.second))
        return Fail(why, "the time of day is not written HH:MM:SS");
    if (!c.Fraction(t.millisecond))
        return Fail(why, "the fraction of a second has no digits");
    return CheckClock(t, why);
}

// H:MM, HH:MM, HH:MM:SS, with an optional fraction behind the seconds: how tills and cameras
// write their clocks.
bool ReadHostClock(Cursor& c, CivilTime& t) {
    if (!c.ShortNumber(t.hour) || !c.Take(u':') || !c.Digits(2, t.minute))
        return false;
    // A reading such as "14:32" means second 0, whatever t held before.
    t.second = 0;
    t.millisecond = 0;
    if (c.Take(u':')) {
        if (!c.Digits(2, t.second) || !c.Fraction(t.millisecond))
            return false;
    }
    return CheckClock(t, nullptr);
}

bool IsZoneNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '+';
}

bool IsTzifFile(const std::string& path) {
    // Opened without blocking and checked through the descriptor: a FIFO planted under the name
    // must not hold the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool tzif = false;
    // Only the file behind the open descriptor is judged, so a link to a regular file passes while
    // a folder or a FIFO does not.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char magic[4] = {};
        ssize_t n = 0;
        // A read broken off by a signal is repeated. Any other error, or a file shorter than four
        // bytes, leaves n different from 4.
        do
            n = ::read(fd, magic, sizeof magic);
        while (n < 0 && errno == EINTR);
        tzif = n == 4 && std::string_view(magic, 4) == "TZif";
    }
    ::close(fd);
    return tzif;
}

} // namespace

long long CivilMilliseconds(const CivilTime& t) {
    // The long long factors keep the sum out of int range limits. Fields are not checked here;
    // times before 1970 come out negative.
    return DaysFromCivil(t.year, t.month, t.day) * kDayMs +
           ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

CivilTime CivilFromMilliseconds(long long ms) {
    long long days = ms / kDayMs;
    long long rest = ms % kDayMs;
    // Division truncates toward zero, so a time before 1970 needs a borrow: -1 ms becomes day -1
    // with 86399999 ms left, which is 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += kDayMs;
        --days;
    }
    // The inverse of DaysFromCivil.
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era only: doe 146096 would otherwise give year 400 instead of 399.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0. Day 306 gives 1532 / 153 = 10, which is January, and the
    // day formula then gives 306 - 306 + 1 = 1.
    const long long mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

long long OffsetTime::UtcMilliseconds() const {
    // The offset is how far the clock is ahead of UTC, so it is subtracted: 01:30 at +01:00 is
    // 00:30 UTC.
    return CivilMilliseconds(clock) - offsetMinutes * 60000LL;
}

std::optional<OffsetTime> ParseRfc3339(std::u16string_view text, std::string* why) {
    Cursor c(text);
    OffsetTime t;
    if (!ReadDate(c, t.clock, why))
        return std::nullopt;
    // RFC 3339 takes a lower-case t, and a space where both sides agree on it.
    if (!c.Take(u'T') && !c.Take(u't') && !c.Take(u' ')) {
        Fail(why,
             c.AtEnd() ? "the time of day is missing" : "the date and time are not joined by T");
        return std::nullopt;
    }
    if (!ReadFullClock(c, t.clock, why))
        return std::nullopt;
    if (c.Take(u'Z') || c.Take(u'z')) {
        t.offsetMinutes = 0;
    } else if (c.Peek() == u'+' || c.Peek() == u'-') {
        const bool minus = c.Take(u'-');
        if (!minus)
            c.Take(u'+');
        int hours = 0;
        int minutes = 0;
        if (!c.Digits(2, hours) || !c.Take(u':') || !c.Digits(2, minutes)) {
            Fail(why, "the offset is not written +HH:MM or -HH:MM");
            return std::nullopt;
        }
        // Hours and minutes are limited separately, so "+01:75" is refused rather than carried
        // over into the hours.
        if (hours > 23 || minutes > 59) {
            Fail(why, "the offset is not a time of day");
            return std::nullopt;
        }
        t.offsetMinutes = (minus ? -1 : 1) * (hours * 60 + minutes);
    } else {
        Fail(why, c.AtEnd() ? "the offset is missing (Z or +HH:MM): a time without one names no "
                              "instant"
                            : "the offset is not Z, +HH:MM or -HH:MM");
        return std::nullopt;
    }
    if (!c.AtEnd()) {
        Fail(why, "text follows the offset");
        return std::nullopt;
    }
    return t;
}

std::optional<CivilTime> ParseHostClock(std::u16string_view date, std::u16string_view time) {
    CivilTime t;
    Cursor clock(time);
    clock.SkipSpaces();
    // A date and time in one text: the date key is not needed then.
    Cursor whole(time);
    whole.SkipSpaces();
    // Once a date and a joining T or space are found, the text is held to this form and date is
    // not consulted. Otherwise the second attempt below overwrites whatever this one left in t:
    // "14:32:07" already fails at its third character.
    if (ReadDate(whole, t, nullptr) && (whole.Take(u'T') || whole.Take(u' '))) {
        whole.SkipSpaces();
        if (!ReadHostClock(whole, t))
            return std::nullopt;
        whole.SkipSpaces();
        return whole.AtEnd() ? std::optional<CivilTime>(t) : std::nullopt;
    }
    Cursor day(date);
    day.SkipSpaces();
    if (!ReadDate(day, t, nullptr))
        return std::nullopt;
    day.SkipSpaces();
    if (!day.AtEnd() || !ReadHostClock(clock, t))
        return std::nullopt;
    clock.SkipSpaces();
    return clock.AtEnd() ? std::optional<CivilTime>(t) : std::nullopt;
}

bool IsZoneNameForm(std::string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty parts catch a leading, doubled or trailing slash: "/UTC", "a//b" and "UTC/" all
        // yield one.
        if (part.empty() || part == "." || part == "..")
            return false;
        for (char c : part)
            if (!IsZoneNameByte(c))
                return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

bool ZoneNameKnown(std::string_view name) {
    // Must come before the name is appended to a folder, since it keeps out "..", empty parts and
    // NUL bytes.
    if (!IsZoneNameForm(name))
        return false;
    // The folders Qt 6.4's zone backend reads, in its order.
    for (const char* folder :
         {"/usr/share/zoneinfo/", "/usr/lib/zoneinfo/", "/usr/share/lib/zoneinfo/"}) {
        if (IsTzifFile(std::string(folder) + std::string(name)))
            return true;
    }
    return false;
}

} // namespace tessarel
