#pragma once
// Reading the operator's input for the geomagnetic model. Dates are a calendar date
// "YYYY-MM-DD" or a decimal year such as "2027.5"; a calendar date becomes
// year + (day of the year - 1) / days in the year, so 1 January is the whole year.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "orv/survey/error.h"

namespace orv {

struct CalendarDate {
    int year = 0, month = 0, day = 0;
};

bool IsCalendarDate(const CalendarDate& date);  // a real day of years 1 .. 9999

// Requires IsCalendarDate(date).
double DecimalYear(const CalendarDate& date);

// "2026-03-14" or "2026.2"; anything else (other separators, a day that does not exist,
// trailing text, not a number) is an InvalidArgument error.
std::variant<double, Error> ParseModelDate(std::string_view text);

// The whole text as a decimal number ("12", "-3.5", "+0.25", "1e2"); none for anything
// else, including surrounding blanks, trailing text and values that are not finite.
std::optional<double> ParseExactNumber(std::string_view text);

}  // namespace orv
