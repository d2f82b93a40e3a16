/*
 * Tests of the number scanners. One reads the longest number at the start of a text the way a C
 * scan does; the other keeps only finite values that the stored field type can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "orv/survey/number_scan.h"

namespace orv {
namespace {

TEST(ScanLeadingNumber, ReadsTheLongestLeadingNumberLikeAScan)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5},        {"  1234.5", 1234.5},
        {"\t-7", -7.0},        {"+3.25m", 3.25},
        {"1e2", 100.0},        {"1e", 1.0},
        {".5", 0.5},           {"5.", 5.0},
        {"1,5", 1.0},          {"12.5.6", 12.5},
        {"12.5abc", 12.5},     {"  \t-3e2 m", -300.0},
        {"1e-400", 0.0},       {"1e400", inf},
        {"-1e400", -inf},      {"abc", std::nullopt},
        {"", std::nullopt},    {"   ", std::nullopt},
        {"-", std::nullopt},   {"+-1", std::nullopt},
        {"m12", std::nullopt}, {"度12", std::nullopt},
    };
    // Leading blanks and tabs are skipped, and the scan stops at the first character that cannot
    // extend the number. So '1e' gives 1 and '1,5' gives 1, while underflow gives 0 and overflow
    // gives an infinity.
    for (const auto& c : cases) EXPECT_EQ(ScanLeadingNumber(c.text), c.value) << '"' << c.text << '"';
    const auto nan = ScanLeadingNumber("nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(ScanStoredNumber, TakesOnlyFiniteValuesTheStoredTypeHolds)
{
    struct Case {
        const char* text;
        std::optional<double> asFloat, asDouble;
    } cases[] = {
        {"12.5", 12.5, 12.5},
        {"  -7e2 m", -700.0, -700.0},
        {"inf", std::nullopt, std::nullopt},
        {"-infinity", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},  // a scan's overflow is an infinity
        {"1e39", std::nullopt, 1e39},
        {"-1e39", std::nullopt, -1e39},
        {"1e300", std::nullopt, 1e300},
        {"3.4028234e38", 3.4028234e38, 3.4028234e38},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A float rejects anything past its largest finite value, so 1e39 fails as a float yet
        // passes as a double. 3.4028234e38 is compared as that exact double, so the value comes
        // back unrounded.
        EXPECT_EQ(ScanStoredNumber(c.text, StoredType::Float), c.asFloat) << c.text;
        EXPECT_EQ(ScanStoredNumber(c.text, StoredType::Double), c.asDouble) << c.text;
    }
}

}  // namespace
}  // namespace orv
