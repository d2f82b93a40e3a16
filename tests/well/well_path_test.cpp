/*
 * Tests the minimum-curvature well path. It checks a single course step against a published
 * example and edge cases: straight hole, a quarter circle, crossing north and tiny doglegs. It
 * also checks the path built from stations starting at the tie-on, with vertical section, closure
 * and dogleg severity, and the refusal of bad or out-of-order stations. The last tests cover
 * station selection from survey records and the CSV table text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orv/well/well_path.h"
#include "orv/well/well_tables.h"

namespace orv::well {
namespace {

// Only the tie-on depth and direction are set; its position stays at the defaults.
WellParameters TieOnAt(double md, double inc, double azi)
{
    WellParameters p;
    p.tieOn.md = md;
    p.tieOn.inc = inc;
    p.tieOn.azi = azi;
    return p;
}

std::vector<PathPoint> PathOf(const std::vector<Station>& stations, const WellParameters& params)
{
    std::vector<PathPoint> path;
    const auto error = ComputeWellPath(stations, params, path);
    // The streamed message is built only when the expectation fails, that is, when error holds a
    // value.
    EXPECT_FALSE(error) << error->message();
    return path;
}

TEST(MinimumCurvature, PublishedExample)
{
    // The arguments are start inclination, start azimuth, end inclination, end azimuth and course
    // length. Here the course goes from 15/20 to 25/45 over 100.
    const CourseStep step = MinimumCurvatureStep(15, 20, 25, 45, 100);
    EXPECT_NEAR(step.ratioFactor, 1.0042800, 5e-8);
    EXPECT_NEAR(step.dNorth, 27.2183, 5e-5);
    EXPECT_NEAR(step.dEast, 19.4508, 5e-5);
    EXPECT_NEAR(step.dTvd, 94.0123, 5e-5);

    // The same course as a station joined to a tie-on at 3500 ft.
    WellParameters params = TieOnAt(3500, 15, 20);
    params.depthUnit = DepthUnit::Feet;
    // A station is {record index, MD, inc, azi}. MD 3600 below a tie-on at 3500 gives the same 100
    // ft course.
    const auto path = PathOf({{0, 3600, 25, 45}}, params);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_NEAR(path[0].north, 27.2183, 5e-5);
    EXPECT_NEAR(path[0].tvd, 94.0123, 5e-5);
    // In feet, DLS is per 100 ft; over a 100 ft course it equals the dogleg in degrees.
    EXPECT_NEAR(path[0].dls, step.dogleg * 180 / std::numbers::pi, 1e-12);  // per 100 ft over 100 ft
}

TEST(MinimumCurvature, StraightVerticalKeepsTvdExactly)
{
    // Both courses have zero inclination at both ends, so TVD must equal MD exactly. The azimuth
    // 77 of a vertical station has no effect.
    const auto path = PathOf({{0, 123.25, 0, 0}, {1, 1000.5, 0, 77}}, WellParameters{});
    EXPECT_EQ(path[0].tvd, 123.25);
    EXPECT_EQ(path[1].tvd, 1000.5);
    EXPECT_EQ(path[1].north, 0.0);
    EXPECT_EQ(path[1].east, 0.0);
    EXPECT_EQ(path[1].dls, 0.0);
    EXPECT_EQ(path[1].closureAzi, 0.0);
    // A zero closure must give +0 as its direction, not -0.
    EXPECT_FALSE(std::signbit(path[1].closureAzi));
}

TEST(MinimumCurvature, QuarterCircleEndsAtTwoThousandOverPi)
{
    // From vertical at MD 0 to horizontal at MD 1000 is a quarter circle of radius 1000/(π/2) =
    // 2000/π ≈ 636.6198, so TVD and north both equal r.
    const auto path = PathOf({{0, 1000, 90, 0}}, WellParameters{});
    const double r = 2000 / std::numbers::pi;
    EXPECT_NEAR(path[0].tvd, r, 1e-9);
    EXPECT_NEAR(path[0].north, r, 1e-9);
    EXPECT_NEAR(path[0].east, 0, 1e-9);
    // 90 degrees over 1000 m gives 90 * 30 / 1000 = 2.7 per 30 m.
    EXPECT_NEAR(path[0].dls, 90.0 * 30 / 1000, 1e-12);  // metres: per 30 m
}

TEST(MinimumCurvature, CrossingNorthTurnsTwoDegrees)
{
    // Azimuths 359 and 1 are 2 degrees apart across north, not 358.
    const CourseStep step = MinimumCurvatureStep(90, 359, 90, 1, 100);
    EXPECT_NEAR(step.dogleg * 180 / std::numbers::pi, 2.0, 1e-12);
    EXPECT_NEAR(step.dEast, 0, 1e-12);  // symmetric about north
    EXPECT_GT(step.dNorth, 99.9);
}

TEST(MinimumCurvature, TinyAndZeroDoglegsStayFinite)
{
    // The ratio factor tan(β/2)/(β/2) tends to 1 as β tends to 0. A zero or tiny dogleg must not
    // divide by zero or lose precision.
    for (const double delta : {0.0, 1e-15, 1e-9, 1e-6, 1e-3}) {
        const CourseStep step = MinimumCurvatureStep(30, 40, 30 + delta, 40, 10);
        EXPECT_TRUE(std::isfinite(step.ratioFactor)) << delta;
        EXPECT_NEAR(step.ratioFactor, 1.0, 1e-6) << delta;
        EXPECT_NEAR(step.dTvd, 10 * std::cos((30 + delta / 2) * std::numbers::pi / 180), 1e-9) << delta;
    }
    // The series agrees with the closed form where it takes over.
    for (const double beta : {0.5e-4, 0.9999e-4, 1.0001e-4}) {
        // The reference value is computed in long double, just below and just above the switch
        // near β = 1e-4 rad.
        const long double half = beta / 2.0L;
        const double exact = double(std::tan(half) / half);
        EXPECT_NEAR(MinimumCurvatureStep(0, 0, beta * 180 / std::numbers::pi, 0, 1).ratioFactor, exact, 4e-16) << beta;
    }
}

TEST(MinimumCurvature, VerticalStationAzimuthNeverGivesNan)
{
    // The tie-on and the first two stations are vertical with differing azimuths. The last course
    // starts at zero inclination, so it must move only east, along its end azimuth of 90.
    const auto path = PathOf({{0, 10, 0, 300}, {1, 20, 0, 17}, {2, 30, 5, 90}}, TieOnAt(0, 0, 123));
    for (const PathPoint& p : path)
        for (double v : {p.tvd, p.north, p.east, p.vs, p.dls, p.closure, p.closureAzi}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(path[2].east, 0);
    EXPECT_NEAR(path[2].north, 0, 1e-12);
}

TEST(WellPath, EqualDepthsAreBothListedWithoutMove)
{
    // Two stations at the same MD give a zero-length course. The second point keeps the position
    // with zero DLS, but it reports its own inclination.
    const auto path = PathOf({{0, 100, 10, 45}, {1, 100, 12, 50}}, WellParameters{});
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1].dls, 0.0);
    EXPECT_EQ(path[1].tvd, path[0].tvd);
    EXPECT_EQ(path[1].north, path[0].north);
    EXPECT_EQ(path[1].inc, 12);
}

TEST(WellPath, VerticalSectionAndClosure)
{
    WellParameters params;
    params.vsAzimuth = 90;
    // Horizontal due west from a tie-on 100 west... : closure direction in [0, 360).
    params.tieOn = {0, 90, 270, 50, 0, 0};
    const auto path = PathOf({{0, 40, 90, 270}}, params);
    EXPECT_NEAR(path[0].east, -40, 1e-9);
    EXPECT_NEAR(path[0].tvd, 50, 1e-9);
    EXPECT_NEAR(path[0].vs, -40, 1e-9);
    EXPECT_NEAR(path[0].closure, 40, 1e-9);
    EXPECT_NEAR(path[0].closureAzi, 270, 1e-9);
}

TEST(WellPath, BadStationIsRefusedWhole)
{
    std::vector<PathPoint> path{PathPoint{}};
    // The NaN station has record index 4 and is named "Record 5". The path keeps its one old
    // point, neither cleared nor partly filled.
    const auto error = ComputeWellPath({{0, 10, 1, 1}, {4, 20, std::nan(""), 1}}, WellParameters{}, path);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message().find("Record 5"), std::string::npos);
    EXPECT_EQ(path.size(), 1u);  // untouched
}

TEST(WellPath, StationAboveTheTieOnOrTheStationBeforeIsRefused)
{
    std::vector<PathPoint> path;
    // The first station at MD 400 lies above the tie-on at 500.
    auto error = ComputeWellPath({{4, 400, 1, 1}, {5, 600, 2, 2}}, TieOnAt(500, 0, 0), path);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Record 5 (MD 400.00) lies above the tie-on (MD 500.00); no well path.");
    // MD 550 after 600 goes back up the hole and is refused. The path stays empty from the call
    // before.
    error = ComputeWellPath({{0, 600, 1, 1}, {1, 550, 2, 2}}, TieOnAt(500, 0, 0), path);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message().find("the station before it (MD 600.00)"), std::string::npos) << error->message();
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(PathOf({{0, 500, 1, 1}}, TieOnAt(500, 0, 0)).size(), 1u);  // at the tie-on is fine
}

TEST(Stations, SelectedRecordsByDepthWithDeclination)
{
    std::vector<SurveyRecord> records(5);
    const float md[] = {300, 100, 200, 100, 50};
    // Records 1 and 3 share MD 100, and records 2 and 4 are not selected, so the stations are 1, 3
    // and 0.
    const int selected[] = {1, 2, 0, 1, 0};  // any non-zero value is a station
    for (int i = 0; i < 5; ++i) {
        records[i].md = md[i];
        records[i].selected = selected[i];
        records[i].magAzi = 355.5f;
        records[i].inc = 12.3f;
    }
    const auto stations = StationsOf(records, 10);
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].recordIndex, 1u);  // equal depths keep stored order
    EXPECT_EQ(stations[1].recordIndex, 3u);
    EXPECT_EQ(stations[2].recordIndex, 0u);
    // A magnetic azimuth of 355.5 plus a declination of 10 gives 365.5, which wraps to 5.5.
    EXPECT_NEAR(stations[0].azi, 5.5, 1e-12);
    // Inclination is the float value widened exactly, not rounded to the decimal 12.3.
    EXPECT_EQ(stations[0].inc, double(12.3f));
}

TEST(WellTables, PathCsvHeaderAndFourDecimals)
{
    const auto path = PathOf({{0, 1000, 90, 0}}, WellParameters{});
    const std::string csv = WellPathTable(path);
    // Rows end in "\r\n" with four decimals. The quarter circle from above gives 636.6198 for TVD,
    // N, VS and closure, and 2.7 for DLS.
    EXPECT_EQ(csv, "MD,INC,AZI,TVD,N,E,VS,DLS,Closure,ClosureAzi\r\n"
                   "1000.0000,90.0000,0.0000,636.6198,636.6198,0.0000,636.6198,2.7000,636.6198,0.0000\r\n");
    // A value that rounds to zero prints without a minus sign.
    EXPECT_EQ(FixedText(-0.00001, 4), "0.0000");
    EXPECT_EQ(FixedText(-1.5, 4), "-1.5000");
    // A direction that rounds up to 360 prints as 0, while an input already above 360 is printed
    // as it is.
    EXPECT_EQ(DirectionText(359.99996, 4), "0.0000");
    EXPECT_EQ(DirectionText(359.99994, 4), "359.9999");
    EXPECT_EQ(DirectionText(360.5, 2), "360.50");  // not a rounding to 360
}

}  // namespace
}  // namespace orv::well
