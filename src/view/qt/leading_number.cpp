#include "leading_number.h"

#include <charconv>
#include <limits>

namespace orv::view {

double LeadingNumber(std::string_view text)
{
    std::size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string_view::npos)
        return 0.0;
    text.remove_prefix(pos);

    // from_chars takes a minus sign but no plus sign.
    bool negate = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negate = text.front() == '-';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return 0.0;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data())
        return 0.0;
    // Out of range: from_chars leaves the value alone; the scan gives the signed limit.
    if (ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the exponent's sign in the text read.
        const std::string_view read(text.data(), static_cast<std::size_t>(end - text.data()));
        const auto e = read.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negate ? -value : value;
}

}  // namespace orv::view
