#include <gtest/gtest.h>

#include <cmath>

#include "orv/sim/scenario.h"
#include "orv/survey/error.h"

namespace orv::sim {
namespace {

double AngleDiff(double a, double b)
{
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::abs(d);
}

SensorSample Compute(const CalibrationSet& cal, const HistoryRecord& r)
{
    SensorSample s;
    s.temp = static_cast<float>(r.temperature10) / 10.0f;
    s.rawGx = r.raw[0];
    s.rawGy = r.raw[1];
    s.rawGz = r.raw[2];
    s.rawMx = r.raw[3];
    s.rawMy = r.raw[4];
    s.rawMz = r.raw[5];
    ComputeSample(cal, s);
    return s;
}

// The computation over the stored samples at the stations gives back the designed path.
void ExpectStationsRecovered(const Scenario& sc, double tolerance)
{
    ASSERT_FALSE(sc.stations.empty());
    for (std::size_t i = 0; i < sc.stations.size(); ++i) {
        const DesignedStation& d = sc.stations[i];
        ASSERT_LT(d.sample, sc.history.size());
        const HistoryRecord& r = sc.history[d.sample];
        // Strictly the nearest sample to the mark, so the computer's matching cannot pick another.
        const DeviceSeconds off = std::llabs(r.time - d.time);
        if (d.sample > 0) {
            EXPECT_LT(off, std::llabs(sc.history[d.sample - 1].time - d.time)) << "station " << i;
        }
        if (d.sample + 1 < sc.history.size()) {
            EXPECT_LT(off, std::llabs(sc.history[d.sample + 1].time - d.time)) << "station " << i;
        }
        const SensorSample s = Compute(sc.calibration, r);
        EXPECT_NEAR(s.inc, d.inc, tolerance) << "station " << i;
        EXPECT_NEAR(s.gt, 1.0, 0.002) << "station " << i;
        EXPECT_NEAR(s.mt, sc.params.fieldNt / 52326.0, 0.002) << "station " << i;
        EXPECT_LT(AngleDiff(s.dip, sc.params.dip), tolerance) << "station " << i << " dip " << s.dip;
        // Azimuth and tool face are only defined once the probe leans over.
        if (d.inc >= 5) {
            EXPECT_LT(AngleDiff(s.magAzi, d.azimuth), tolerance) << "station " << i << " azimuth " << s.magAzi;
            EXPECT_LT(AngleDiff(s.gtf, d.toolFace), tolerance) << "station " << i << " tool face " << s.gtf;
        }
    }
}

TEST(Scenario, BuiltInSurveyComesBackThroughTheCalibration)
{
    const Scenario sc = BuildScenario({});
    EXPECT_EQ(sc.stations.size(), 21u);
    // Surveyed pulling out of the hole: the deepest station first, the surface last.
    EXPECT_EQ(sc.stations.front().depth, 600.0);
    EXPECT_NEAR(sc.stations.front().inc, 30.0, 1e-9);
    EXPECT_NEAR(sc.stations.front().azimuth, 120.0, 1e-9);
    EXPECT_EQ(sc.stations.back().depth, 0.0);
    for (std::size_t i = 1; i < sc.stations.size(); ++i) {
        EXPECT_GT(sc.stations[i].time, sc.stations[i - 1].time) << i;
        EXPECT_LT(sc.stations[i].depth, sc.stations[i - 1].depth) << i;
    }
    ExpectStationsRecovered(sc, 0.1);

    // A realistic record: hot at the bottom and cooling on the way out, battery dropping,
    // samples every interval.
    EXPECT_EQ(sc.history.front().temperature10, 700);
    EXPECT_LE(sc.history[sc.stations.back().sample].temperature10, 255);
    EXPECT_GT(sc.history.front().voltage10, sc.history.back().voltage10);
    EXPECT_EQ(sc.history.front().time, SecondsFromCivil({2026, 3, 14, 8, 2, 0}));
    for (std::size_t i = 1; i < sc.history.size(); ++i)
        ASSERT_EQ(sc.history[i].time - sc.history[i - 1].time, 10) << "sample " << i;
    // The calibration is not the trivial one, so the raw counts really were inverted.
    const CalibrationSet ideal = CalibrationSet::Defaults();
    EXPECT_GT(AngleDiff(Compute(ideal, sc.history[sc.stations.back().sample]).magAzi, 120.0), 0.3);
}

TEST(Scenario, MovingSamplesLookLikeMotion)
{
    const Scenario sc = BuildScenario({});
    // Between two stations the accelerometers see vibration: GT strays from 1.
    const std::size_t a = sc.stations[10].sample, b = sc.stations[11].sample;
    double worst = 0;
    for (std::size_t k = a + 6; k < b - 6; ++k)
        worst = std::max(worst, std::abs(Compute(sc.calibration, sc.history[k]).gt - 1.0));
    EXPECT_GT(worst, 0.01);
}

TEST(Scenario, FileOverridesParametersAndPath)
{
    const ScenarioParams p = ParseScenario(R"(# a short test well
probe = TARN0012
delay = 1
interval = 5       # seconds
start = 2025-12-31 23:58:00
stop = 40
speed = 1.5
temperature = 20 45
battery = 7.4 7.1
dip = -35
field = 45000
toolface_offset = -2.5
calibration = ideal
reshoot = 0 2
extra_marks = 2
noise = 0
seed = 7
station = 0 0 0
station = 100 12.5 300 10
station = 200 64 15.5 250
)");
    EXPECT_EQ(p.probeNumber, "TARN0012");
    EXPECT_EQ(p.intervalSeconds, 5);
    EXPECT_EQ(p.start.year, 2025);
    EXPECT_EQ(p.start.minute, 58);
    EXPECT_DOUBLE_EQ(p.batteryEnd, 7.1);
    EXPECT_FLOAT_EQ(p.toolFaceOffset, -2.5f);
    EXPECT_TRUE(p.idealCalibration);
    EXPECT_EQ(p.reshoot, (std::vector<std::int32_t>{0, 2}));
    EXPECT_FALSE(ParseScenario("station = 0 0 0").reshoot.has_value());
    ASSERT_EQ(p.stations.size(), 3u);
    EXPECT_DOUBLE_EQ(p.stations[2].azimuth, 15.5);
    EXPECT_DOUBLE_EQ(p.stations[2].toolFace, 250);

    const Scenario sc = BuildScenario(p);
    ExpectStationsRecovered(sc, 0.05);
    EXPECT_EQ(sc.history.front().voltage10, 74);
    EXPECT_EQ(sc.history.back().voltage10, 71);
    // Crossing midnight into the new year on the device's calendar.
    const CivilTime last = CivilFromSeconds(sc.history.back().time);
    EXPECT_EQ(last.year, 2026);
    // Two reshot stations and two marks after the end: 3 + 2 + 2 marks, 3 kept.
    EXPECT_EQ(sc.syncMarks.size(), 7u);
    EXPECT_EQ(sc.syncKeep, 3u);
}

TEST(Scenario, ShippedExampleBuilds)
{
    const Scenario sc = BuildScenario(LoadScenarioFile(ORV_SIM_EXAMPLES "/short_well.txt"));
    EXPECT_EQ(sc.params.probeNumber, "TARN0012");
    ASSERT_EQ(sc.stations.size(), 6u);
    ExpectStationsRecovered(sc, 0.1);
    EXPECT_THROW(LoadScenarioFile(ORV_SIM_EXAMPLES "/no_such_file.txt"), Error);
}

TEST(Scenario, BadFilesAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"delay = 2\nspeed = fast\n", "line 2"},
        {"colour = red", "unknown key"},
        {"just words", "key = value"},
        {"interval = 2.5", "whole number"},
        {"interval = 0", "whole number"},
        {"interval = 1e30", "whole number"},
        {"start = 2026-03-14", "YYYY-MM-DD"},
        {"station = 10 5", "number"},
        {"station = 10 5 120 7 9", "unexpected text"},
        {"probe = ABCDEFGHIJK", "1 to 10"},
        {"calibration = maybe", "builtin or ideal"},
        {"noise = nan", "number"},
    };
    for (const auto& c : cases) {
        try {
            ParseScenario(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos) << c.text << " -> " << e.message();
        }
    }
}

TEST(Scenario, ParametersThatCannotMakeASurveyAreRefused)
{
    const char* texts[] = {
        "stop = 5",  // shorter than one sample interval
        "speed = 0",
        "start = 2026-02-30 10:00:00",
        "station = 100 5 0\nstation = 50 5 0",  // depths out of order
        "station = 0 190 0",
        "reshoot = 21",                         // the built-in path has stations 0..20
        "speed = 1e-300",                       // a trip that never ends
        "station = 0 0 0\nstation = 1e12 5 0",  // far more samples than a probe holds
    };
    for (const char* text : texts) EXPECT_THROW(BuildScenario(ParseScenario(text)), Error) << text;
}

TEST(Scenario, TimesRoundTripThroughTheCalendar)
{
    for (const CivilTime t : {CivilTime{2000, 1, 1, 0, 0, 0}, CivilTime{2024, 2, 29, 23, 59, 59},
                              CivilTime{2099, 12, 31, 12, 30, 1}, CivilTime{1969, 12, 31, 23, 59, 59}}) {
        const CivilTime back = CivilFromSeconds(SecondsFromCivil(t));
        EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
                  std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second));
    }
    EXPECT_EQ(SecondsFromCivil({1970, 1, 2, 0, 0, 1}), 86401);
}

}  // namespace
}  // namespace orv::sim
