/*
 * Converts between civil date-times and a day-count double. Its whole part counts days from the
 * epoch kOleEpochFromUnix days away from the Unix epoch, and its fraction is the time of day.
 * MakeDateTime validates the fields and encodes them; CivilFromDate decodes a value, rounding to
 * whole seconds; FormatDateTime prints a DateTime or an invalid marker. Both directions pass
 * through proleptic Gregorian day counts relative to the Unix epoch.
 */
#include "orv/survey/date_time.h"

#include <cmath>
#include <cstdio>

namespace orv {
namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Starts the year in March so the leap day is the last day of the shifted year; January and
    // February count to the previous year.
    y -= m <= 2;
    // Floor division for negative years, so each era covers 400 whole years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * month + 2) / 5 gives the cumulative day counts of the March-based months: 0, 31, 61
    // and so on.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    // An era of 400 years has 146097 days.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year of the March-based year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr long long kOleEpochFromUnix = -25569;  // 1899-12-30 relative to 1970-01-01
// CivilFromDate accepts values only between these bounds.
constexpr double kMinDate = -657434.0;           // 0100-01-01
constexpr double kMaxDate = 2958465.999999;      // 9999-12-31 23:59:59

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    DateTime t;
    // The day is checked against the real month length, so February 29 passes only in leap years.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        t.status = kDateTimeInvalid;
        return t;
    }
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpochFromUnix;
    // For example, 06:00:00 gives 0.25, so day -1 at that time is stored as -1.25.
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the integer part counts back while the fraction still counts forward.
    t.value = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return t;
}

std::optional<CivilTime> CivilFromDate(double value)
{
    // Written as a negated test so that NaN is rejected too.
    if (!(value >= kMinDate && value <= kMaxDate)) return std::nullopt;
    double days = std::trunc(value);
    // trunc rounds toward zero and fabs takes the fraction as a positive time of day, which undoes
    // the encoding: -1.25 gives day -1 at 06:00.
    const double fraction = std::fabs(value - days);
    long long seconds = std::llround(fraction * 86400.0);
    // For example, a fraction of 0.9999999 rounds to 86400 seconds and carries one day in the
    // direction of the value's sign.
    if (seconds >= 86400) {  // rounding carried into the next day
        seconds -= 86400;
        days += value >= 0 ? 1 : -1;
    }
    CivilTime c;
    CivilFromDays(static_cast<long long>(days) + kOleEpochFromUnix, c.year, c.month, c.day);
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return c;
}

std::string FormatDateTime(const DateTime& t)
{
    // A null DateTime prints as an empty string; other non-valid statuses print the invalid
    // marker.
    if (t.status == kDateTimeNull) return {};
    if (t.status != kDateTimeValid) return "Invalid DateTime";
    const auto c = CivilFromDate(t.value);
    if (!c) return "Invalid DateTime";
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c->year, c->month, c->day, c->hour, c->minute,
                  c->second);
    return text;
}

}  // namespace orv
