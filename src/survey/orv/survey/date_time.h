#pragma once
// Device time stamps as OLE Automation dates: days since 1899-12-30 00:00 with the
// time of day as the fraction, plus a status. Local device clock time, no time zone.

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

enum DateTimeStatus : std::int32_t { kDateTimeValid = 0, kDateTimeInvalid = 1, kDateTimeNull = 2 };

struct DateTime {
    double value = 0.0;
    std::int32_t status = kDateTimeValid;
};

struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Builds a time stamp from six numbers. The status is invalid when any number is out of
// its range (month 13, 31 February, hour 24, year outside 100..9999), i.e. when the
// round trip to a date value and back would not return the same six numbers.
DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second);

// The calendar time of a date value, rounded to the nearest second; none for values
// outside 100-01-01 .. 9999-12-31 or not a number.
std::optional<CivilTime> CivilFromDate(double value);

// The list's text: "%Y-%m-%d %H:%M:%S" for a valid time, "Invalid DateTime" for an
// invalid one (or a value that is no date), "" for the null status.
std::string FormatDateTime(const DateTime& t);

}  // namespace orv
