/*
 * Reads the number at the start of a text (after whitespace and one optional sign), ignoring
 * whatever follows it, and checks that it is finite and within the stored type's range;
 * ScanStoredNumber joins the two checks, so "12.5m" gives 12.5 while "abc" or "--3" give none.
 */
#include "orv/survey/number_scan.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace orv {

std::optional<double> ScanLeadingNumber(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    // The sign is taken by hand and applied at the end, so "-7" parses "7" and returns -7.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no '+' and must not take a second sign.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument) return std::nullopt;
    // On overflow strtod reparses the same characters and yields infinity, so "1e400" becomes
    // infinity and FitsStoredType rejects it.
    if (res.ec == std::errc::result_out_of_range)  // from_chars leaves the value alone here
        value = std::strtod(std::string(text.data(), res.ptr).c_str(), nullptr);
    return negative ? -value : value;
}

bool FitsStoredType(double value, StoredType type)
{
    if (!std::isfinite(value)) return false;
    // For any type but Double the magnitude must fit a float: 1e39 passes as Double but fails
    // otherwise, since float's maximum is about 3.4e38.
    return type == StoredType::Double || std::fabs(value) <= double(std::numeric_limits<float>::max());
}

std::optional<double> ScanStoredNumber(std::string_view text, StoredType type)
{
    const auto value = ScanLeadingNumber(text);
    if (!value || !FitsStoredType(*value, type)) return std::nullopt;
    return value;
}

}  // namespace orv
