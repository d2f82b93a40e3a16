// The shipped model against NOAA's published WMM2025 test values, the date conversion
// and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "orv/geomag/geomag_input.h"
#include "orv/geomag/wmm2025.h"

namespace orv {
namespace {

MagneticField FieldAt(double lat, double lon, double heightKm, double year)
{
    auto result = Wmm2025().field({lat, lon, heightKm}, year);
    if (const Error* e = std::get_if<Error>(&result)) ADD_FAILURE() << e->message();
    return std::get<MagneticField>(result);
}

// NOAA's published test values for WMM2025. The short table prints X, Y, Z in nT to 0.1
// and I, D in degrees to 0.01; the computed values must round to the printed ones. The
// longer list prints the components to six decimals; there we agree within a thousandth
// of a nanotesla (the two syntheses differ in the last bits of the coordinate
// conversion). Its rows add a point next to the pole, a large westward declination in
// the far south, and dates between the table's.
TEST(Wmm2025, ReproducesNoaaTestValues)
{
    struct Case {
        double year, heightKm, lat, lon, x, y, z, inc, dec, tolerance;
    };
    // Half a printed unit, with room for the last bits of a double.
    constexpr double kHalfTenth = 0.05 + 1e-9, kHalfHundredth = 0.005 + 1e-9, kFine = 1e-3;
    const Case cases[] = {
        {2025.0, 0, 80, 0, 6521.6, 145.9, 54791.5, 83.21, 1.28, kHalfTenth},
        {2025.0, 0, 0, 120, 39677.8, -109.6, -10580.2, -14.93, -0.16, kHalfTenth},
        {2025.0, 0, -80, 240, 6117.5, 15751.9, -52022.5, -72.00, 68.78, kHalfTenth},
        {2025.0, 100, 80, 0, 6216.0, 92.4, 52598.8, 83.26, 0.85, kHalfTenth},
        {2025.0, 100, -80, 240, 5907.6, 14780.3, -49540.7, -72.19, 68.21, kHalfTenth},
        {2027.5, 0, 80, 0, 6500.8, 294.5, 54869.4, 83.24, 2.59, kHalfTenth},
        {2027.5, 0, 0, 120, 39701.6, -167.4, -10381.8, -14.65, -0.24, kHalfTenth},
        {2027.5, 100, 0, 120, 37711.5, -148.7, -9969.8, -14.81, -0.23, kHalfTenth},
        {2027.5, 100, -80, 240, 5984.0, 14760.1, -49317.7, -72.10, 67.93, kHalfTenth},
        {2025.0, 28, 89, -121, -255.388723, -1482.460628, 56194.288771, 88.47, -99.77, kFine},
        {2025.5, 8, -66, 17, 15201.438652, -9925.501123, -30881.123197, -59.55, -33.14, kFine},
        {2026.5, 14, 0, 80, 39431.415992, -2133.456168, -12188.838466, -17.15, -3.10, kFine},
        {2027.5, 73, -72, 95, -2912.418045, -12984.118939, -55399.217725, -76.49, -102.64, kFine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " h=" << c.heightKm << " lat=" << c.lat << " lon=" << c.lon);
        const MagneticField f = FieldAt(c.lat, c.lon, c.heightKm, c.year);
        EXPECT_NEAR(f.north, c.x, c.tolerance);
        EXPECT_NEAR(f.east, c.y, c.tolerance);
        EXPECT_NEAR(f.down, c.z, c.tolerance);
        EXPECT_NEAR(f.inclination, c.inc, kHalfHundredth);
        EXPECT_NEAR(f.declination, c.dec, kHalfHundredth);
        EXPECT_DOUBLE_EQ(f.horizontal, std::hypot(f.north, f.east));
        EXPECT_DOUBLE_EQ(f.total, std::hypot(f.horizontal, f.down));
    }
}

TEST(Wmm2025, LongitudesPastTheAntimeridianAreTheSamePlace)
{
    const MagneticField east = FieldAt(-80, 240, 0, 2026.0);
    const MagneticField west = FieldAt(-80, -120, 0, 2026.0);
    EXPECT_NEAR(east.declination, west.declination, 1e-9);
    EXPECT_NEAR(east.total, west.total, 1e-6);
    // The geographic poles are inside the range and give a finite field.
    for (double lat : {-90.0, 90.0}) {
        const MagneticField pole = FieldAt(lat, 0, 0, 2026.0);
        EXPECT_TRUE(std::isfinite(pole.declination) && std::isfinite(pole.total) && pole.total > 50000);
    }
}

TEST(Wmm2025, RefusesWhatTheModelDoesNotCoverNamingTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        GeodeticPoint point;
        double year;
        const char* range;
    };
    const Case refused[] = {
        {{90.001, 0, 0}, 2026, "-90 to 90"},        {{-91, 0, 0}, 2026, "-90 to 90"},
        {{nan, 0, 0}, 2026, "-90 to 90"},           {{0, -180.5, 0}, 2026, "-180 to 360"},
        {{0, 360.01, 0}, 2026, "-180 to 360"},      {{0, 0, -11}, 2026, "-10 to 850"},
        {{0, 0, 851}, 2026, "-10 to 850"},          {{0, 0, 0}, 2024.999, "2025.0 to 2030.0"},
        {{0, 0, 0}, 2030.0001, "2025.0 to 2030.0"}, {{0, 0, 0}, nan, "2025.0 to 2030.0"},
    };
    for (const Case& c : refused) {
        const auto result = Wmm2025().field(c.point, c.year);
        const Error* e = std::get_if<Error>(&result);
        ASSERT_NE(e, nullptr) << c.point.latitude << " " << c.point.longitude << " " << c.year;
        EXPECT_EQ(e->kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(e->message().find(c.range), std::string::npos) << e->message();
    }
    // The ends of every range are accepted.
    for (const auto& [point, year] :
         {std::pair{GeodeticPoint{-90, -180, -10}, 2025.0}, std::pair{GeodeticPoint{90, 360, 850}, 2030.0}})
        EXPECT_TRUE(std::holds_alternative<MagneticField>(Wmm2025().field(point, year)));
}

TEST(ModelDate, CalendarDatesAndDecimalYears)
{
    struct Case {
        const char* text;
        double year;
    };
    const Case good[] = {
        {"2025-01-01", 2025.0},
        {"2027-03-01", 2027 + 59.0 / 365},
        {"2028-03-01", 2028 + 60.0 / 366},  // after a leap day
        {"2028-12-31", 2028 + 365.0 / 366},
        {"2029-12-31", 2029 + 364.0 / 365},
        {"2026.25", 2026.25},
        {"2026", 2026.0},
    };
    for (const Case& c : good) {
        const auto result = ParseModelDate(c.text);
        ASSERT_TRUE(std::holds_alternative<double>(result)) << c.text;
        EXPECT_DOUBLE_EQ(std::get<double>(result), c.year) << c.text;
    }
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-04-31", "2026-00-10", "2026/03/01", "2026-3-1",
                            "26-03-01", "2026.5x", "", "-2026", "2026e0", "nan", " 2026", "2026-03-01 "}) {
        const auto result = ParseModelDate(bad);
        ASSERT_TRUE(std::holds_alternative<Error>(result)) << bad;
        EXPECT_EQ(std::get<Error>(result).kind(), ErrorKind::InvalidArgument);
    }
}

TEST(GeomagInput, NumbersAreTakenWholeOrNotAtAll)
{
    for (const auto& [text, value] : {std::pair{"12", 12.0}, {"-3.5", -3.5}, {"+0.25", 0.25}, {"1e2", 100.0}})
        EXPECT_EQ(ParseExactNumber(text), value) << text;
    for (const char* bad : {"", "+", "-", "12abc", " 12", "12 ", "+-1", "--1", "1,5", "inf", "nan", "1e999"})
        EXPECT_EQ(ParseExactNumber(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace orv
