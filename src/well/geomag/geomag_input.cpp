/*
 * Turns the operator's text into model dates and exact numbers. ParseModelDate accepts either a
 * YYYY-MM-DD text, which IsCalendarDate checks and DecimalYear converts, or a bare decimal year.
 * ParseExactNumber reads one whole signed number. Failures are errors that quote the text given.
 */
#include "orv/geomag/geomag_input.h"

#include <charconv>
#include <cmath>

namespace orv {
namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 .. 12. IsCalendarDate tests that range before calling this, and its && stops
    // the call otherwise.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Exactly `digits` decimal digits.
bool ReadDigits(std::string_view text, std::size_t digits, int& value)
{
    if (text.size() != digits) return false;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading '-' for integers, so "-1" would pass as two digits without the
    // sign tests.
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}

Error BadDate(std::string_view text)
{
    return Error(ErrorKind::InvalidArgument,
                 "\"" + std::string(text) + "\" is no date: give YYYY-MM-DD or a decimal year such as 2027.5");
}

}  // namespace

bool IsCalendarDate(const CalendarDate& d)
{
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month);
}

double DecimalYear(const CalendarDate& d)
{
    int dayOfYear = d.day;
    for (int month = 1; month < d.month; ++month) dayOfYear += DaysInMonth(d.year, month);
    const int daysInYear = IsLeapYear(d.year) ? 366 : 365;
    // For 2024-03-01, dayOfYear = 1 + 31 + 29 = 61, so the result is 2024 + 60/366, about
    // 2024.164.
    return d.year + double(dayOfYear - 1) / daysInYear;
}

std::variant<double, Error> ParseModelDate(std::string_view text)
{
    // Only a 10-character text with dashes at positions 4 and 7 is read as a date; every other
    // text is tried as a decimal year.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        CalendarDate date;
        if (!ReadDigits(text.substr(0, 4), 4, date.year) || !ReadDigits(text.substr(5, 2), 2, date.month) ||
            !ReadDigits(text.substr(8, 2), 2, date.day))
            return BadDate(text);
        if (!IsCalendarDate(date))
            return Error(ErrorKind::InvalidArgument, "\"" + std::string(text) + "\" is no day of the calendar");
        return DecimalYear(date);
    }
    // A decimal year: digits with an optional fraction, nothing else.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return BadDate(text);
    double year = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), year, std::chars_format::fixed);
    // The character filter already rules out signs and exponents. "." alone fails with an error
    // code, and in "1.2.3" the ptr test catches the second dot.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(year)) return BadDate(text);
    return year;
}

std::optional<double> ParseExactNumber(std::string_view text)
{
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // "+-3" is refused; the default general format accepts exponents such as "1e2".
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace orv
