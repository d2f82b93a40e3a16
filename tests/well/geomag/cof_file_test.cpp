// The coefficient file reader: the shipped file, and damaged files that must be refused.

#include <gtest/gtest.h>

#include <string>

#include "orv/geomag/cof_file.h"
#include "orv/geomag/wmm2025.h"

namespace orv {
namespace {

TEST(CofFile, ShippedFileIsTheWholeWmm2025)
{
    const auto parsed = ParseCofFile(kWmm2025CofText);
    ASSERT_TRUE(std::holds_alternative<GaussCoefficients>(parsed)) << std::get<Error>(parsed).message();
    const auto& c = std::get<GaussCoefficients>(parsed);
    EXPECT_EQ(c.name, "WMM-2025");
    EXPECT_EQ(c.releaseDate, "11/13/2024");
    EXPECT_EQ(c.epoch, 2025.0);
    EXPECT_EQ(c.degree, 12);
    ASSERT_EQ(c.g.size(), 91u);  // 90 rows and the n = 0 place
    // First, a middle and the last row as NOAA prints them.
    EXPECT_EQ(c.g[GaussCoefficients::TriangleIndex(1, 0)], -29351.8);
    EXPECT_EQ(c.gDot[GaussCoefficients::TriangleIndex(1, 0)], 12.0);
    EXPECT_EQ(c.h[GaussCoefficients::TriangleIndex(1, 1)], 4545.4);
    EXPECT_EQ(c.hDot[GaussCoefficients::TriangleIndex(1, 1)], -21.5);
    EXPECT_EQ(c.g[GaussCoefficients::TriangleIndex(6, 3)], -115.7);
    EXPECT_EQ(c.h[GaussCoefficients::TriangleIndex(12, 12)], 0.2);
    EXPECT_EQ(c.hDot[GaussCoefficients::TriangleIndex(12, 12)], -0.1);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

TEST(CofFile, DamagedFilesAreRefused)
{
    const std::string good(kWmm2025CofText);
    const std::string row21 = "  2  1    2951.1   -3133.6       -5.2      -27.7\n";
    const std::string nines = "999999999999999999999999999999999999999999999999\n";
    const std::string damaged[] = {
        "",
        Replace(good, "WMM-2025     ", ""),                                        // header short of a field
        Replace(good, row21, ""),                                                  // a row missing
        Replace(good, row21, row21 + row21),                                       // a row twice
        Replace(good, "  2  1    2951.1", "  2  2    2951.1"),                     // out of order
        Replace(good, "   -3133.6", "   -3133,6"),                                 // not a number
        Replace(good, "   -3133.6", "       nan"),                                 // not finite
        Replace(good, "  -29351.8       0.0", "  -29351.8       1.0"),             // h for m = 0
        Replace(good, "  -29351.8       0.0       12.0", "  -29351.8       0.0"),  // a value short
        Replace(good, nines + nines, ""),                                          // cut before the end
        good.substr(0, good.find(" 12 12")),                                       // cut within the last degree
        Replace(good, " 12 12      -0.7       0.2       -0.1       -0.1\n", ""),   // last degree incomplete
        good + "  1  0  -29351.8       0.0       12.0        0.0\n",               // text after the closing lines
        "    2025.0            WMM-2025     11/13/2024\n" + nines,                 // no coefficients
    };
    for (std::size_t i = 0; i < std::size(damaged); ++i)
        EXPECT_TRUE(std::holds_alternative<Error>(ParseCofFile(damaged[i]))) << "case " << i;
    // Windows line ends and trailing blank lines are no damage.
    std::string crlf;
    for (char ch : good) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_TRUE(std::holds_alternative<GaussCoefficients>(ParseCofFile(crlf + "\r\n\n")));
}

}  // namespace
}  // namespace orv
