#include "orv/app/field_exchange.h"

#include <charconv>

#include "orv/survey/number_scan.h"

namespace orv::app {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading blanks skipped, the text cut to what a field exchange reads.
std::string_view Trimmed(std::string_view text)
{
    text = text.substr(0, kFieldTextLimit);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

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

std::optional<int> ScanInt(std::string_view text)
{
    std::string_view s = Trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    long long value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string FormatFloatField(float value) { return FormatG(value, 6); }

std::string FormatDoubleField(double value) { return FormatG(value, 15); }

bool DeclinationInRange(float degrees) { return degrees >= -360.0f && degrees <= 360.0f; }

}  // namespace orv::app
