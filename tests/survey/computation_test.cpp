/*
 * Tests of the sensor computation: turning raw readings into calibrated components, the totals and
 * angles worked from them, the tool-face offset, and the byte images of calibration sets and
 * samples. Helpers build raw samples and a calibration whose references are +1 and -1, so some
 * tests can feed calibrated components directly and check only the angle formulas. Each expected
 * value is traced by hand from the coefficients its test sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "orv/survey/angles.h"
#include "orv/survey/byte_io.h"
#include "orv/survey/calibration.h"

using namespace orv;

namespace {

// Comparing at a fixed number of decimals keeps the checks from depending on float rounding in the
// last digits.
std::string Fixed(double v, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

SensorSample Raw(float temp, float gx, float gy, float gz, float mx, float my, float mz)
{
    SensorSample s;
    s.temp = temp;
    s.rawGx = gx, s.rawGy = gy, s.rawGz = gz, s.rawMx = mx, s.rawMy = my, s.rawMz = mz;
    return s;
}

// Every axis reads its raw value unchanged (references +1 and -1), so a test can feed
// calibrated components directly.
CalibrationSet UnitCalibration()
{
    CalibrationSet cal = CalibrationSet::Defaults();
    for (std::size_t axis = 0; axis < 6; ++axis) {
        cal.c[36 + 14 * axis] = 1.0;
        cal.c[43 + 14 * axis] = -1.0;
    }
    return cal;
}

SensorSample Computed(const CalibrationSet& cal, SensorSample s)
{
    ComputeSample(cal, s);
    return s;
}

}  // namespace

TEST(ComputeSample, WorkedExampleWithDefaultCoefficients)
{
    // With the default coefficients each axis reads raw / 4500 here: 1000 gives 0.2222 and -3000
    // gives -0.6667.
    const SensorSample s = Computed(CalibrationSet::Defaults(), Raw(25, 1000, -2000, 3500, 2000, 1500, -3000));
    EXPECT_EQ(Fixed(s.gx, 4), "0.2222");
    EXPECT_EQ(Fixed(s.gy, 4), "-0.4444");
    EXPECT_EQ(Fixed(s.gz, 4), "0.7778");
    EXPECT_EQ(Fixed(s.mx, 4), "0.4444");
    EXPECT_EQ(Fixed(s.my, 4), "0.3333");
    EXPECT_EQ(Fixed(s.mz, 4), "-0.6667");
    // gt is the length of the calibrated vector: sqrt(0.2222² + 0.4444² + 0.7778²) = 0.9230.
    EXPECT_EQ(Fixed(s.gt, 4), "0.9230");
    EXPECT_EQ(Fixed(s.mt, 4), "0.8678");
    // 29.80 equals asin(0.4969), where 0.4969 is the length of (gx, gy). The other branch's 38.94
    // is 90 - asin(0.7778).
    EXPECT_EQ(Fixed(s.inc, 2), "29.80");  // near-vertical branch; asin(gz) would give 38.94
    EXPECT_EQ(Fixed(s.magAzi, 2), "116.72");
    // 63.43 is atan2(0.4444, 0.2222) in degrees, that is -gy taken against gx.
    EXPECT_EQ(Fixed(s.gtf, 2), "63.43");
    EXPECT_EQ(Fixed(s.mtf, 2), "143.13");
    EXPECT_EQ(Fixed(s.dip, 2), "314.84");  // a dip of -45.16
    // Inputs are left as they were.
    EXPECT_EQ(s.temp, 25.0f);
    EXPECT_EQ(s.rawMz, -3000.0f);
}

TEST(ComputeSample, TemperaturePolynomialsMatricesAndOffsets)
{
    // Axis 2 (accelerometer y) references: +1 reads 4500 + 10 T, -1 reads -4500 + 5 T^2.
    // Matrix row 0 mixes in half of y; offset x is 0.1. Axis 6 (magnetometer z) +1 reads
    // 4500 + T^6.
    CalibrationSet cal = CalibrationSet::Defaults();
    cal.c[44 + 5] = 10.0;
    cal.c[51 + 4] = 5.0;
    cal.c[1] = 0.5;
    cal.c[9] = 0.1;
    cal.c[100] = 1.0;
    cal.c[23] = 2.0;  // magnetometer matrix (2, 2)
    cal.c[26] = -0.25;
    const double t = 2.0;
    const SensorSample s = Computed(cal, Raw(static_cast<float>(t), 900, 1000, 0, 0, 0, 3000));

    // With t = 2 the upper reference is 4520 and the lower one is -4480. So ny = (2000 - 40) /
    // 9000 = 0.21778, and gx = 0.5 * 0.21778 + 0.2 + 0.1 = 0.40889.
    const double upper = 4500 + 10 * t, lower = -4500 + 5 * t * t;
    const double ny = (2 * 1000 - (lower + upper)) / (upper - lower);
    EXPECT_NEAR(s.gy, ny, 1e-6);
    EXPECT_NEAR(s.gx, 0.5 * ny + 900 / 4500.0 + 0.1, 1e-6);
    // upperZ is 4564 while the lower reference stays at -4500. So nz = (6000 - 64) / 9064 =
    // 0.6549, which the matrix entry 2 doubles and c[26] shifts by -0.25, giving 1.0598.
    const double upperZ = 4500 + std::pow(t, 6);
    const double nz = (2 * 3000 - (upperZ - 4500)) / (upperZ + 4500);
    EXPECT_NEAR(s.mz, 2 * nz - 0.25, 1e-6);
}

TEST(ComputeSample, InclinationBranchesAndVerticals)
{
    const CalibrationSet unit = UnitCalibration();
    const struct {
        const char* what;
        float gx, gy, gz;
        double inc;
    } cases[] = {
        {"vertical, down", 0, 0, 1, 0},  // asin(1) in float exceeds pi/2: must not show 360
        {"vertical, up", 0, 0, -1, 180},
        {"horizontal", 1, 0, 0, 90},
        {"just above the branch limit", 0, 0, 0.70710683f, 0},   // near-vertical branch
        {"just below the branch limit", 0, 0, 0.70710677f, 45},  // asin(gz)
        {"negative gz, near-vertical branch", 0.6f, 0, -0.8f, 143.1301},
    };
    // Every case uses the same magnetometer vector, so only the gravity components decide the
    // result. The 143.13 for gz = -0.8 is 180 - asin(0.6).
    for (const auto& c : cases) {
        const SensorSample s = Computed(unit, Raw(0, c.gx, c.gy, c.gz, 0.3f, 0.2f, 0.5f));
        EXPECT_NEAR(s.inc, c.inc, 1e-4) << c.what;
        EXPECT_FALSE(std::signbit(s.inc)) << c.what;
    }

    // Default coefficients: raw 4500 on x is one unit.
    const SensorSample level = Computed(CalibrationSet::Defaults(), Raw(20, 4500, 0, 0, 4500, 0, 0));
    EXPECT_EQ(level.inc, 90.0f);
    EXPECT_EQ(level.dip, 90.0f);
    const SensorSample vertical = Computed(CalibrationSet::Defaults(), Raw(20, 0, 0, 4500, 1000, 0, 4000));
    EXPECT_EQ(vertical.inc, 0.0f);
}

TEST(ComputeSample, AnglesStayInOneTurnWithoutNegativeZero)
{
    const CalibrationSet unit = UnitCalibration();
    // gy = +0 gives atan2(-0, gx) = -0 for GTF; my = 0 with mx < 0 gives atan2(-0, mx) = -pi,
    // which in float lands just below 0 and would round to 360 on storing.
    const SensorSample s = Computed(unit, Raw(0, 1, 0, 0, -1, 0, 0));
    for (float angle : {s.inc, s.magAzi, s.gtf, s.mtf, s.dip}) {
        EXPECT_FALSE(std::signbit(angle));
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    EXPECT_EQ(s.gtf, 0.0f);
    EXPECT_EQ(s.mtf, 0.0f);

    // A dip of -30 degrees is held as 330.
    const SensorSample dip = Computed(unit, Raw(0, 0, 0, 1, 0.8660254f, 0, -0.5f));
    EXPECT_NEAR(dip.dip, 330.0, 1e-3);

    EXPECT_EQ(ToStoredAngle(-0.0), 0.0f);
    EXPECT_FALSE(std::signbit(ToStoredAngle(-0.0)));
    // 359.999999 rounds to 360.0f as a float and is wrapped to 0, while 359.9 is kept.
    EXPECT_EQ(ToStoredAngle(359.999999), 0.0f);
    EXPECT_EQ(ToStoredAngle(359.9), 359.9f);
}

TEST(ComputeSample, ToolFaceOffsetIsSubtractedAndNormalised)
{
    const struct {
        float gtf, mtf, offset, gtfOut, mtfOut;
    } cases[] = {
        {5, 100, 10, 355, 90},
        {350, 0, -20, 10, 20},
        {10, 10, 10, 0, 0},
    };
    // 5 - 10 = -5 wraps to 355, and 350 - (-20) = 370 wraps to 10. 10 - 10 must come out as +0,
    // not -0.
    for (const auto& c : cases) {
        SensorSample s;
        s.gtf = c.gtf;
        s.mtf = c.mtf;
        ApplyToolFaceOffset(s, c.offset);
        EXPECT_EQ(s.gtf, c.gtfOut);
        EXPECT_EQ(s.mtf, c.mtfOut);
        EXPECT_FALSE(std::signbit(s.gtf));
    }
}

TEST(Calibration, ImagesAreLittleEndianInFieldOrder)
{
    const CalibrationSet defaults = CalibrationSet::Defaults();
    std::array<std::uint8_t, CalibrationSet::kImageSize> image{};
    defaults.encode(image);
    // Coefficient i is the little-endian double at byte 8 * i, and decoding the image gives back
    // every coefficient.
    EXPECT_EQ(LoadLE<double>(image.data() + 0 * 8), 1.0);
    EXPECT_EQ(LoadLE<double>(image.data() + 4 * 8), 1.0);
    EXPECT_EQ(LoadLE<double>(image.data() + 19 * 8), 1.0);  // magnetometer (1, 1)
    EXPECT_EQ(LoadLE<double>(image.data() + 36 * 8), 4500.0);
    EXPECT_EQ(LoadLE<double>(image.data() + 113 * 8), -4500.0);
    EXPECT_EQ(LoadLE<double>(image.data() + 1 * 8), 0.0);
    EXPECT_EQ(CalibrationSet::decode(image).c, defaults.c);

    SensorSample s;
    float* fields[] = {&s.inc, &s.magAzi, &s.temp, &s.gtf, &s.mtf,   &s.dip,   &s.gt,    &s.mt,    &s.gx,    &s.gy,
                       &s.gz,  &s.mx,     &s.my,   &s.mz,  &s.rawGx, &s.rawGy, &s.rawGz, &s.rawMx, &s.rawMy, &s.rawMz};
    // Each field gets its position plus 0.5, so a field written to the wrong 4-byte slot fails at
    // its own index.
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<float>(i) + 0.5f;
    std::array<std::uint8_t, SensorSample::kImageSize> sampleImage{};
    s.encode(sampleImage);
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(LoadLE<float>(sampleImage.data() + 4 * i), static_cast<float>(i) + 0.5f) << i;
    std::array<std::uint8_t, SensorSample::kImageSize> again{};
    SensorSample::decode(sampleImage).encode(again);
    EXPECT_EQ(again, sampleImage);
}
