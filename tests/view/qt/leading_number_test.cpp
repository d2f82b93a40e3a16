/*
 * Checks that LeadingNumber reads the longest number at the start of a text, after blanks, and
 * gives 0 when there is none.
 */
#include "leading_number.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orv::view {
namespace {

TEST(LeadingNumber, ReadsTheLongestLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},        {"  1234.5", 1234.5}, {"\t-7", -7.0},    {"+3.25m", 3.25},
        {"1e2", 100.0},        {"1e", 1.0},          {".5", 0.5},       {"5.", 5.0},
        {"1,5", 1.0},          {"12.5.6", 12.5},     {"abc", 0.0},      {"", 0.0},
        {"   ", 0.0},          {"-", 0.0},           {"+-1", 0.0},      {"m12", 0.0},
        {"1e-400", 0.0},
    };
    // Cut-off points: "1e" and "1,5" read as 1, and a sign with no digits gives 0. "1e-400"
    // underflows to 0, while "1e400" overflows to infinity.
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(LeadingNumber("nan")));
}

}  // namespace
}  // namespace orv::view
