#pragma once
// The coefficient file of a geomagnetic main-field model, in NOAA's column layout:
//
//       2025.0            WMM-2025     11/13/2024      header: epoch, model name, release date
//     1  0  -29351.8       0.0       12.0        0.0   n, m, g, h (nT), g-dot, h-dot (nT/year)
//     ...                                              n = 1 .. degree, m = 0 .. n, in that order
//   999999999999999999999999999999999999999999999999   closing line(s) of nines
//
// Fields are separated by blanks. The parser is strict: a row out of order, a missing or
// repeated row, a value that is not a finite number, an h for m = 0 that is not zero or
// anything after the closing lines is an error, so a damaged file is never evaluated.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "orv/survey/error.h"

namespace orv {

struct GaussCoefficients {
    std::string name;         // "WMM-2025"
    std::string releaseDate;  // as written, "11/13/2024"
    double epoch = 0;         // decimal year of g and h
    int degree = 0;
    // Indexed by TriangleIndex(n, m) for n = 0 .. degree; the n = 0 entries are zero.
    std::vector<double> g, h, gDot, hDot;

    static constexpr std::size_t TriangleIndex(int n, int m) { return std::size_t(n) * (n + 1) / 2 + m; }
};

// The highest degree a file may have; higher rows are refused before memory is reserved.
inline constexpr int kMaxCofDegree = 200;

std::variant<GaussCoefficients, Error> ParseCofFile(std::string_view text);

}  // namespace orv
