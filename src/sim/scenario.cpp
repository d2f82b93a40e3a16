/*
 * Builds a synthetic multi-shot survey from scenario parameters. It validates them, reverses the
 * station plan into pull-out order, times each stop, then samples the probe's pose every interval.
 * Each pose becomes tool-frame gravity and magnetic vectors, and the calibration is inverted to
 * give the raw 16-bit counts that a probe would have logged. Afterwards it records the designed
 * stations at the middle of each stop, plus the Synchronizer marks, including early reshoot marks
 * and extra marks past the last station. Helpers convert between civil time and a day-based
 * seconds count.
 */
#include "orv/sim/scenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>

#include "orv/survey/error.h"
#include "orv/survey/local_time.h"

namespace orv::sim {
namespace {

constexpr double kPi = 3.141592653589793;
// BuildScenario divides the field in nT by this value, so a field of this strength becomes 1.0 in
// the units the calibration works in.
constexpr double kFieldUnitNt = 52326.0;
// More samples than any probe memory holds.
constexpr std::size_t kMaxSamples = 50000;  // the field strength a calibrated MT of 1.0 stands for

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<double, 9>;  // row-major

double Rad(double deg)
{
    return deg * kPi / 180.0;
}
double Dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Inverts by cofactors over the determinant; only an exactly zero determinant is rejected, so a
// nearly singular matrix still passes and gives large entries.
Mat3 Inverse(const Mat3& m)
{
    const double det =
        m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (det == 0.0) throw Error(ErrorKind::InvalidArgument, "calibration matrix cannot be inverted");
    const double k = 1.0 / det;
    return {(m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
            (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
            (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k};
}

// Polynomial coefficients of axis a (0..5): upper reference at 30 + 14a, lower at 37 + 14a,
// highest power first.
double Reference(const CalibrationSet& cal, std::size_t first, double t)
{
    double v = 0;
    // Sums seven coefficients starting at cal.c[first], taking the first as the t^6 term and the
    // last as the constant; for axis 0, first is 30 for the upper reference and 37 for the lower
    // one.
    for (std::size_t k = 0; k < 7; ++k) v += cal.c[first + k] * std::pow(t, 6.0 - static_cast<double>(k));
    return v;
}

// Small deterministic generator (xorshift32) for sensor noise.
class Noise
{
public:
    // A xorshift state of zero would stay zero forever, so a zero seed is replaced by a fixed
    // nonzero one.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1].
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The divisor is half of 4294967295, so a state of 4294967295 maps to exactly 1.0; because
        // the state is never zero, results stay just above -1.
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t m_state;
};

double Lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

// Interpolates an azimuth along the shorter arc.
double LerpAngle(double a, double b, double f)
{
    // The difference is folded into -180..180 to take the short way round; for example, a=350,
    // b=10, f=0.5 gives d=20, and 360 folds to 0.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    const double v = std::fmod(a + d * f, 360.0);
    return v < 0 ? v + 360 : v;
}

std::int16_t ToInt16(double v)
{
    // Rounds to the nearest integer and saturates at the int16 limits instead of wrapping.
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

void Validate(const ScenarioParams& p, const std::vector<StationPlan>& stations)
{
    auto fail = [](const std::string& what) { throw Error(ErrorKind::InvalidArgument, what); };
    if (p.probeNumber.empty() || p.probeNumber.size() > 10) fail("probe number must have 1 to 10 characters");
    if (p.delayMinutes < 0) fail("delay must not be negative");
    if (p.intervalSeconds < 1) fail("interval must be at least 1 second");
    if (p.stopSeconds < p.intervalSeconds) fail("stop must last at least one sample interval");
    if (!(p.speed > 0)) fail("speed must be positive");
    // The start must be a valid calendar time according to MakeDateTime, and its year must also
    // lie in 2000..2099.
    if (MakeDateTime(p.start.year, p.start.month, p.start.day, p.start.hour, p.start.minute, p.start.second).status !=
            kDateTimeValid ||
        p.start.year < 2000 || p.start.year > 2099)
        fail("start must be a valid time in 2000..2099");
    if (stations.empty()) fail("at least one station is needed");
    for (std::size_t i = 0; i < stations.size(); ++i) {
        if (stations[i].inc < 0 || stations[i].inc > 180) fail("inclination must lie in 0..180");
        // Equal depths are allowed; only a station shallower than the one before it is rejected.
        if (i > 0 && stations[i].depth < stations[i - 1].depth) fail("stations must be in order of depth");
    }
    // Reshoot entries are checked against the number of stations but used later as indices into
    // the pull-out order, where 0 is the deepest station.
    for (std::int32_t s : p.reshoot.value_or(std::vector<std::int32_t>{}))
        if (s < 0 || static_cast<std::size_t>(s) >= stations.size())
            fail("reshoot names a station that does not exist");
    if (p.extraMarks < 0) fail("extra_marks must not be negative");
    if (p.noiseCounts < 0) fail("noise must not be negative");
    // The negated range test also rejects NaN; the limit 6553 keeps the value times 10 within
    // uint16 when the voltage is stored.
    for (double v : {p.batteryStart, p.batteryEnd})
        if (!(v >= 0 && v <= 6553)) fail("battery voltage must lie in 0..6553");
}

// Orientation and depth of the probe at one moment.
struct Pose {
    double depth, inc, azimuth, toolFace;
    bool moving;
};

}  // namespace

DeviceSeconds SecondsFromCivil(const CivilTime& t)
{
    using namespace std::chrono;
    const sys_days d = year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
    // Counts days since 1970-01-01 through sys_days and adds the time of day; no time zone is
    // applied.
    return static_cast<DeviceSeconds>(d.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

CivilTime CivilFromSeconds(DeviceSeconds s)
{
    using namespace std::chrono;
    // Integer division truncates toward zero, so negative counts are moved down one day; for
    // example, s=-1 gives days=-1 and rest=86399, which is 1969-12-31 23:59:59.
    DeviceSeconds days = s / 86400;
    DeviceSeconds rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

DeviceSeconds HostLocalNow()
{
    const CivilTime lt = LocalCivilNow();
    // Local wall-clock time is encoded as if it were UTC, in the same count that SecondsFromCivil
    // makes.
    return SecondsFromCivil({lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second});
}

std::vector<StationPlan> BuiltInWellPath()
{
    std::vector<StationPlan> path;
    // Produces 21 stations at 0, 30, ... 600 m.
    for (int i = 0; i <= 20; ++i) {
        StationPlan s;
        s.depth = 30.0 * i;
        if (s.depth <= 150) {
            // Near vertical: a few tenths of a degree, azimuth wandering.
            s.inc = 0.3 + 0.15 * std::sin(s.depth / 50.0);
            s.azimuth = 200 + 40 * std::sin(s.depth / 70.0);
        } else {
            // Below 150 m, inclination builds 3 degrees per 30 m up to 30 degrees at 450 m; for
            // example, at 240 m it gives 9 degrees and an azimuth of 112 + 8*0.3 = 114.4.
            s.inc = std::min(30.0, 3.0 * (s.depth - 150) / 30.0);
            s.azimuth = 112 + 8 * std::min(1.0, (s.depth - 150) / 300.0);
        }
        // Tool face steps 73 degrees per station; station 5 gives 402 mod 360 = 42.
        s.toolFace = std::fmod(37.0 + 73.0 * i, 360.0);
        path.push_back(s);
    }
    return path;
}

CalibrationSet BuiltInCalibration()
{
    CalibrationSet cal;
    const Mat3 acc{1.012, 0.008, -0.005, -0.006, 0.994, 0.011, 0.004, -0.009, 1.007};
    const Vec3 accOffset{0.004, -0.003, 0.006};
    const Mat3 mag{0.988, -0.012, 0.007, 0.009, 1.015, -0.006, -0.005, 0.010, 0.996};
    const Vec3 magOffset{-0.008, 0.005, 0.003};
    // Layout of cal.c: accelerometer matrix at 0..8 and offset at 9..11, magnetometer matrix at
    // 15..23 and offset at 24..26; entries 12..14 and 27..29 keep their default values.
    std::copy(acc.begin(), acc.end(), cal.c.begin());
    std::copy(accOffset.begin(), accOffset.end(), cal.c.begin() + 9);
    std::copy(mag.begin(), mag.end(), cal.c.begin() + 15);
    std::copy(magOffset.begin(), magOffset.end(), cal.c.begin() + 24);
    for (std::size_t a = 0; a < 6; ++a) {
        const double k = static_cast<double>(a);
        // Coefficients from T^6 down to T^0.
        const std::array<double, 7> upper{
            0, 2.0e-10, -1.5e-7, 4.0e-5, -0.012 + 0.002 * k, 1.8 - 0.3 * k, 4440 + 37 * k};
        const std::array<double, 7> lower{0, -1.0e-10, 1.2e-7, 3.0e-5, -0.010, 1.5 - 0.2 * k, -(4480 + 29 * k)};
        // Axes 0..2 are the accelerometer and axes 3..5 the magnetometer, matching the axis index
        // that RawCountsFor uses.
        std::copy(upper.begin(), upper.end(), cal.c.begin() + 30 + 14 * a);
        std::copy(lower.begin(), lower.end(), cal.c.begin() + 37 + 14 * a);
    }
    return cal;
}

std::array<std::int16_t, 6> RawCountsFor(const CalibrationSet& cal, double temperature, const Vec3& g, const Vec3& m)
{
    std::array<std::int16_t, 6> raw{};
    for (int sensor = 0; sensor < 2; ++sensor) {
        const std::size_t base = sensor == 0 ? 0 : 15;
        Mat3 matrix;
        std::copy_n(cal.c.begin() + base, 9, matrix.begin());
        // The calibration maps a normalized reading n to matrix*n + offset, so subtracting the
        // offset and applying the inverse recovers n from the wanted vector.
        const Mat3 inv = Inverse(matrix);
        const Vec3& v = sensor == 0 ? g : m;
        Vec3 d;
        for (int i = 0; i < 3; ++i) d[i] = v[i] - cal.c[base + 9 + i];
        for (int i = 0; i < 3; ++i) {
            const double n = inv[3 * i] * d[0] + inv[3 * i + 1] * d[1] + inv[3 * i + 2] * d[2];
            const std::size_t axis = static_cast<std::size_t>(sensor * 3 + i);
            const double u = Reference(cal, 30 + 14 * axis, temperature);
            const double l = Reference(cal, 37 + 14 * axis, temperature);
            // Maps n onto the span between the lower reference l and the upper reference u at this
            // temperature: n=1 gives u, n=-1 gives l, and n=0 gives their midpoint.
            raw[axis] = ToInt16((n * (u - l) + (l + u)) / 2);
        }
    }
    return raw;
}

void ToolFrameField(double inc, double azimuth, double toolFace, double dip, double field, Vec3& g, Vec3& m)
{
    const double i = Rad(inc), a = Rad(azimuth), tf = Rad(toolFace), d = Rad(dip);
    // Earth frame: north, east, down. t = tool axis (downhole), h = high side, r = t x h.
    const Vec3 t{std::sin(i) * std::cos(a), std::sin(i) * std::sin(a), std::cos(i)};
    const Vec3 h{std::cos(i) * std::cos(a), std::cos(i) * std::sin(a), -std::sin(i)};
    const Vec3 r = Cross(t, h);
    Vec3 x, y;
    for (int k = 0; k < 3; ++k) {
        x[k] = -std::cos(tf) * h[k] - std::sin(tf) * r[k];
        y[k] = std::sin(tf) * h[k] - std::cos(tf) * r[k];
    }
    const Vec3 down{0, 0, 1};
    // Gravity is the unit down vector; the field points north and dips downward by dip, with no
    // east part.
    const Vec3 b{field * std::cos(d), 0, field * std::sin(d)};
    g = {Dot(x, down), Dot(y, down), Dot(t, down)};
    m = {Dot(x, b), Dot(y, b), Dot(t, b)};
}

Scenario BuildScenario(const ScenarioParams& params)
{
    Scenario sc;
    sc.params = params;
    // An empty station list selects the built-in well path; validation runs on whichever plan is
    // used.
    const std::vector<StationPlan> plan = params.stations.empty() ? BuiltInWellPath() : params.stations;
    Validate(params, plan);
    sc.calibration = params.idealCalibration ? CalibrationSet::Defaults() : BuiltInCalibration();

    const DeviceSeconds firstSample = SecondsFromCivil(params.start) + params.delayMinutes * 60;
    const double interval = params.intervalSeconds;
    // A multi-shot survey is taken while the string is pulled out of the hole: the deepest
    // station is the first stop, the shallowest the last.
    const std::vector<StationPlan> trip(plan.rbegin(), plan.rend());

    // Arrival time of each station, relative to the first sample.
    std::vector<double> arrive(trip.size());
    // Each arrival adds the previous stop and the travel time; for example, with 60 s stops, 0.5
    // m/s and depths 600 then 570, arrive[1] = 0 + 60 + 30/0.5 = 120.
    for (std::size_t i = 0; i < trip.size(); ++i)
        arrive[i] =
            i == 0 ? 0.0 : arrive[i - 1] + params.stopSeconds + (trip[i - 1].depth - trip[i].depth) / params.speed;
    const double end = arrive.back() + params.stopSeconds + 60;  // the probe moves on a minute after the last stop
    // Written as a negated comparison so that a NaN end is rejected as well.
    if (!(end / interval < static_cast<double>(kMaxSamples)))
        throw Error(ErrorKind::InvalidArgument, "the survey would take more than " + std::to_string(kMaxSamples) +
                                                    " samples; use fewer stations, shorter stops or a faster trip");

    const double depthSpan = plan.back().depth - plan.front().depth;
    auto temperatureAt = [&](double depth) {
        // Temperature varies linearly from tempFirst at the shallowest planned depth to tempLast
        // at the deepest, clamped outside that range; with a single depth, tempFirst is used.
        const double f = depthSpan > 0 ? std::clamp((depth - plan.front().depth) / depthSpan, 0.0, 1.0) : 0.0;
        return Lerp(params.tempFirst, params.tempLast, f);
    };
    auto poseAt = [&](double t) -> Pose {
        std::size_t i = 0;
        while (i + 1 < trip.size() && t >= arrive[i + 1]) ++i;
        const StationPlan& s = trip[i];
        const double leave = arrive[i] + params.stopSeconds;
        if (t < leave) return {s.depth, s.inc, s.azimuth, s.toolFace, false};
        // After the last stop, the probe rises at the trip speed until it reaches the surface,
        // with its tool face turning 3 degrees per second.
        if (i + 1 == trip.size())  // pulling on after the last station
            return {std::max(0.0, s.depth - (t - leave) * params.speed), s.inc, s.azimuth, s.toolFace + 3 * (t - leave),
                    true};
        const StationPlan& n = trip[i + 1];
        const double f = (t - leave) / (arrive[i + 1] - leave);
        // The added 25*sin(f*pi) is zero at both stations and peaks at 25 degrees halfway, so the
        // tool face swings in transit but matches the plan at each stop.
        return {Lerp(s.depth, n.depth, f), Lerp(s.inc, n.inc, f), LerpAngle(s.azimuth, n.azimuth, f),
                LerpAngle(s.toolFace, n.toolFace, f) + 25 * std::sin(f * kPi), true};
    };

    Noise noise(params.seed);
    const double field = params.fieldNt / kFieldUnitNt;
    // Samples cover 0..end inclusive; for example, end 300 with a 10 s interval gives 31 samples.
    const std::size_t samples = static_cast<std::size_t>(end / interval) + 1;
    for (std::size_t k = 0; k < samples; ++k) {
        const double t = k * interval;
        const Pose pose = poseAt(t);
        Vec3 g, m;
        ToolFrameField(pose.inc, pose.azimuth, pose.toolFace, params.dip, field, g, m);
        if (pose.moving) {  // vibration and a swinging tool while the string moves
            for (double& v : g) v += 0.03 * noise.next();
            for (double& v : m) v += 0.004 * noise.next();
        }
        HistoryRecord rec;
        rec.temperature10 = ToInt16(temperatureAt(pose.depth) * 10);
        // The computation sees the temperature as the probe reports it.
        const double reported = static_cast<double>(static_cast<float>(rec.temperature10) / 10.0f);
        rec.raw = RawCountsFor(sc.calibration, reported, g, m);
        // Count noise is added after the conversion and saturates at the int16 limits.
        if (params.noiseCounts > 0)
            for (std::int16_t& r : rec.raw) r = ToInt16(r + params.noiseCounts * noise.next());
        rec.time = firstSample + static_cast<DeviceSeconds>(t);
        const double f = samples > 1 ? static_cast<double>(k) / static_cast<double>(samples - 1) : 0.0;
        // Battery voltage falls linearly from the first sample to the last and is stored in tenths
        // of a volt.
        rec.voltage10 = static_cast<std::uint16_t>(std::lround(Lerp(params.batteryStart, params.batteryEnd, f) * 10));
        sc.history.push_back(rec);
    }

    std::set<std::int32_t> reshoot;
    if (params.reshoot)
        reshoot.insert(params.reshoot->begin(), params.reshoot->end());
    else if (trip.size() >= 3)
        reshoot.insert(static_cast<std::int32_t>(trip.size() / 2));
    for (std::size_t i = 0; i < trip.size(); ++i) {
        DesignedStation d;
        static_cast<StationPlan&>(d) = trip[i];
        // The designed time is the floor of the midpoint of the stop.
        const double mid = std::floor(arrive[i] + params.stopSeconds / 2);
        // Never halfway between two samples: which one is nearer would then depend on rounding.
        const std::int64_t step = params.intervalSeconds;
        auto midSeconds = static_cast<std::int64_t>(mid);
        // With a 10 s interval, a midpoint of 125 becomes 124, which maps to sample 12; a midpoint
        // of 127 has a remainder of 7, which is more than half the interval, so it rounds up to
        // sample 13.
        if (2 * (midSeconds % step) == step) --midSeconds;
        d.time = firstSample + midSeconds;
        d.sample = static_cast<std::size_t>(midSeconds / step + (2 * (midSeconds % step) > step ? 1 : 0));
        sc.stations.push_back(d);
        const auto station = static_cast<std::int32_t>(i);
        if (reshoot.count(station))  // pressed too early, while the probe was still moving
            sc.syncMarks.push_back({station, firstSample + static_cast<DeviceSeconds>(arrive[i]) - 20});
        sc.syncMarks.push_back({station, d.time});
    }
    // Extra marks are numbered from the plan's station count onward and fall 30 s apart after the
    // last stop ends.
    for (int j = 0; j < params.extraMarks; ++j)
        sc.syncMarks.push_back(
            {static_cast<std::int32_t>(plan.size()) + j,
             firstSample + static_cast<DeviceSeconds>(arrive.back() + params.stopSeconds) + 30 * (j + 1)});
    // Set to the number of planned stations.
    sc.syncKeep = static_cast<std::uint32_t>(plan.size());
    return sc;
}

}  // namespace orv::sim
