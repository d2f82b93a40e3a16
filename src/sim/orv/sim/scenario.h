#pragma once
// The survey a simulated probe and Synchronizer hold: a designed well path, the probe's
// stored samples (raw counts made by running the calibration backwards from the designed
// orientation, so that the normal computation recovers the path), and the Synchronizer's
// station marks.
//
// Scenario file: UTF-8 text, one setting per line, '#' starts a comment.
//   probe = DUVOV0012               probe number (up to 10 ASCII characters)
//   delay = 2                       sample delay, minutes
//   interval = 10                   sample interval, seconds
//   start = 2026-03-14 08:00:00     the probe is switched on (device local time)
//   stop = 90                       seconds standing still at each station
//   speed = 0.5                     metres per second between stations
//   temperature = 25 70             degrees C at the first and at the last station
//   battery = 7.6 7.3               volts at the start and at the end of the survey
//   dip = 60                        magnetic dip, degrees
//   field = 50000                   total magnetic field, nT
//   toolface_offset = 3.5           the probe's tool-face offset, degrees
//   calibration = builtin           or "ideal" (identity matrices, every axis raw / 4500)
//   reshoot = 10                    stations the Synchronizer marks twice (first too early);
//                                   default: the middle station when there are three or more
//   extra_marks = 1                 marks after the last station (cut off by the keep count)
//   noise = 0.5                     sensor noise while standing still, raw counts
//   seed = 1                        seed of the noise generator
//   station = MD INC AZI [TF]       one line per station, in order of depth; any station
//                                   line replaces the built-in well path. The survey is taken
//                                   pulling out of the hole: the deepest station comes first.
// Unknown keys and malformed values are errors (orv::Error, with the line number).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orv/survey/calibration.h"
#include "orv/survey/date_time.h"

namespace orv::sim {

// Seconds since 1970-01-01 00:00 on the device's local calendar (no time zone).
using DeviceSeconds = std::int64_t;

DeviceSeconds SecondsFromCivil(const CivilTime& t);
CivilTime CivilFromSeconds(DeviceSeconds s);
// The host's local time now, on the same scale.
DeviceSeconds HostLocalNow();

// One planned survey station.
struct StationPlan {
    double depth = 0;     // measured depth, m
    double inc = 0;       // inclination, degrees
    double azimuth = 0;   // magnetic azimuth, degrees
    double toolFace = 0;  // gravity tool face seen by the sensors (before the tool-face offset)
};

// A station as the scenario realised it.
struct DesignedStation : StationPlan {
    DeviceSeconds time = 0;  // middle of the stop: the Synchronizer's mark
    std::size_t sample = 0;  // index of the stored sample nearest to that time
};

// One stored probe sample, in the units of the wire.
struct HistoryRecord {
    std::int16_t temperature10 = 0;     // degrees C x 10
    std::array<std::int16_t, 6> raw{};  // gx, gy, gz, mx, my, mz
    DeviceSeconds time = 0;
    std::uint16_t voltage10 = 0;  // volts x 10
};

// One Synchronizer mark: a station number and the time the operator pressed it.
struct SyncMark {
    std::int32_t station = 0;
    DeviceSeconds time = 0;
};

struct ScenarioParams {
    std::string probeNumber = "DUVOV0012";
    std::int16_t delayMinutes = 2;
    std::int16_t intervalSeconds = 10;
    CivilTime start{2026, 3, 14, 8, 0, 0};
    double stopSeconds = 90;
    double speed = 0.5;
    double tempFirst = 25, tempLast = 70;
    double batteryStart = 7.6, batteryEnd = 7.3;  // a 7.2 V pack: the charge shows 80 % .. 65 %
    double dip = 60;
    double fieldNt = 50000;
    float toolFaceOffset = 3.5f;
    bool idealCalibration = false;
    std::optional<std::vector<std::int32_t>> reshoot;  // none: the default above
    int extraMarks = 1;
    double noiseCounts = 0.5;
    std::uint32_t seed = 1;
    std::vector<StationPlan> stations;  // empty: the built-in well path
};

struct Scenario {
    ScenarioParams params;
    CalibrationSet calibration;
    std::vector<DesignedStation> stations;  // in the order surveyed: deepest first
    std::vector<HistoryRecord> history;
    std::vector<SyncMark> syncMarks;  // in the order the Synchronizer sends them
    std::uint32_t syncKeep = 0;       // how many stations remain after the cut-backs
};

// The built-in well: vertical to 150 m, then building at 3 degrees per 30 m toward
// azimuth 120 up to 30 degrees, held to 600 m; a station every 30 m.
std::vector<StationPlan> BuiltInWellPath();

// The built-in probe calibration: temperature polynomials with a few higher terms,
// slightly misaligned axes, small offsets.
CalibrationSet BuiltInCalibration();

// Raw counts that the computation turns into the calibrated components g and m at the
// given temperature (degrees C, as the probe reports it). Counts are rounded and clamped
// to the int16 range.
std::array<std::int16_t, 6> RawCountsFor(const CalibrationSet& cal, double temperature, const std::array<double, 3>& g,
                                         const std::array<double, 3>& m);

// Calibrated gravity and magnetic components in the tool's frame for an orientation
// (degrees) and an Earth field of unit gravity, the given dip and strength (in units of
// 52326 nT).
void ToolFrameField(double inc, double azimuth, double toolFace, double dip, double field, std::array<double, 3>& g,
                    std::array<double, 3>& m);

Scenario BuildScenario(const ScenarioParams& params);

// Reads the scenario file format above; values not named keep their defaults.
ScenarioParams ParseScenario(std::string_view text);
ScenarioParams LoadScenarioFile(const std::string& path);

}  // namespace orv::sim
