/*
 * Formats dialog numbers in general notation, with 6 significant digits for floats and 15 for
 * doubles. Scans the leading number of at most kFieldTextLimit bytes of a field's text. Checks
 * that a declination lies between −360 and 360 degrees inclusive.
 */
#include "orv/app/field_exchange.h"

#include <charconv>

#include "orv/survey/number_scan.h"

namespace orv::app {
namespace {

std::string FormatG(double value, int precision)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return std::string(buf, res.ptr);
}

}  // namespace

std::optional<double> ScanDouble(std::string_view text)
{
    return ScanLeadingNumber(text.substr(0, kFieldTextLimit));
}

std::string FormatFloatField(float value)
{
    // For example, 0.1f shows as "0.1" and 1234567 as "1.23457e+06".
    return FormatG(value, 6);
}

std::string FormatDoubleField(double value)
{
    return FormatG(value, 15);
}

bool DeclinationInRange(float degrees)
{
    return degrees >= -360.0f && degrees <= 360.0f;
}

}  // namespace orv::app
