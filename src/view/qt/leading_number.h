#pragma once
// The number at the start of a typed text, read the way a "%lf" scan reads it.

#include <string_view>

namespace orv::view {

// Leading blanks are skipped, then the longest leading part that forms a decimal number
// (optional sign, digits with an optional point, optional exponent, or inf/nan) is read;
// 0 when the text does not start with a number. Independent of the locale.
double LeadingNumber(std::string_view text);

}  // namespace orv::view
