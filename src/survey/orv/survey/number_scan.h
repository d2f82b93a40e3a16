#pragma once
// The number at the start of a typed text, read the way a "%lf" scan reads it: leading
// blanks skipped, then the longest leading part that forms a decimal number (optional
// sign, digits with an optional point, optional exponent, or inf/nan); whatever follows
// is ignored. Independent of the process locale. Overflow gives a signed infinity and
// underflow zero, as a scan does.

#include <optional>
#include <string_view>

namespace orv {

// None when the text does not begin (after blanks) with a number.
std::optional<double> ScanLeadingNumber(std::string_view text);

// The type a typed number is kept in.
enum class StoredType { Float, Double };

// True for a finite value the type holds without overflowing to an infinity.
bool FitsStoredType(double value, StoredType type);

// The leading number of a text when it fits the type: none for no number, an infinity,
// a NaN, or a value beyond the type's range.
std::optional<double> ScanStoredNumber(std::string_view text, StoredType type);

}  // namespace orv
