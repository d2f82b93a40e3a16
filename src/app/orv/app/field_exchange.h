#pragma once
// How the data dialogs show numbers in their edit fields and read them back: a float
// is shown with six significant digits, a double with fifteen, and a field is read like
// a "%lf" scan of its leading text (blanks, then a number; whatever follows is ignored).

#include <optional>
#include <string>
#include <string_view>

namespace orv::app {

// Only this many characters of a field are read.
inline constexpr std::size_t kFieldTextLimit = 400;

inline constexpr std::string_view kNeedNumberMessage = "请输入一个数字。";

// The leading decimal number of a field, or none when the text does not begin (after
// blanks) with one. Accepts an optional sign, digits with an optional point, an
// optional exponent, and "inf"/"nan" as a scan does.
std::optional<double> ScanDouble(std::string_view text);

// "%.6g" and "%.15g", independent of the process locale.
std::string FormatFloatField(float value);
std::string FormatDoubleField(double value);

// The magnetic declination of the rig information: -360 .. 360 inclusive.
inline constexpr std::string_view kDeclinationRangeMessage = "Input number between -360 and 360";
inline constexpr std::string_view kDeclinationRangeCaption = "Error";
bool DeclinationInRange(float degrees);

}  // namespace orv::app
