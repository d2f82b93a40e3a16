/*
 * Turns survey records into stations and stations into a well path by minimum curvature.
 * StationsOf keeps the selected records, corrects their magnetic azimuth by the declination and
 * sorts them by measured depth. ComputeWellPath then walks them from the tie-on, adding for each
 * course the displacement that StepBetween derives from the unit tangents at both ends. Each point
 * also gets dogleg severity, vertical section along vsAzimuth, and closure distance and direction.
 * Stations must come in non-decreasing depth, starting at or below the tie-on.
 */
#include "orv/well/well_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "orv/survey/angles.h"

namespace orv::well {
namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

struct Vec3 {
    double n, e, v;
};

Vec3 Tangent(double incDeg, double aziDeg)
{
    // Unit tangent in north, east and downward components: inclination 0 points straight down, (0,
    // 0, 1); inclination 90 with azimuth 90 points east, (0, 1, 0).
    const double inc = incDeg * kRadPerDeg, azi = aziDeg * kRadPerDeg;
    const double s = std::sin(inc);
    return {s * std::cos(azi), s * std::sin(azi), std::cos(inc)};
}

double Length(const Vec3& a)
{
    return std::sqrt(a.n * a.n + a.e * a.e + a.v * a.v);
}

// tan(x)/x with x = dogleg/2; its series below the point where the quotient loses digits.
double RatioFactor(double dogleg)
{
    // Below 1e-4 radians, tan(x)/x comes from its series 1 + b²/12 + b⁴/120 in the dogleg b; at b
    // = 0 this gives exactly 1, where the quotient would divide by zero.
    if (dogleg < 1e-4) {
        const double b2 = dogleg * dogleg;
        return 1.0 + b2 / 12.0 + b2 * b2 / 120.0;
    }
    return 2.0 / dogleg * std::tan(dogleg / 2.0);
}

// Whole turns away, and never -0.
double Direction(double degrees)
{
    // Adding 0.0 turns a -0 result into +0.
    return NormalizeAngle(degrees) + 0.0;
}

std::string DepthText(double md)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", md);
    return text;
}

}  // namespace

std::vector<Station> StationsOf(const std::vector<SurveyRecord>& records, double declination)
{
    std::vector<Station> stations;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const SurveyRecord& r = records[k];
        if (r.selected == 0) continue;
        // recordIndex keeps the record's place in records, so later steps can find the record and
        // name it in messages.
        stations.push_back({k, double(r.md), double(r.inc), NormalizeAngle(double(r.magAzi) + declination)});
    }
    // A stable sort keeps stations of equal depth in record order.
    std::stable_sort(stations.begin(), stations.end(), [](const Station& a, const Station& b) { return a.md < b.md; });
    return stations;
}

static CourseStep StepBetween(const Vec3& t1, const Vec3& t2, double courseLength)
{
    const Vec3 diff{t2.n - t1.n, t2.e - t1.e, t2.v - t1.v};
    const Vec3 sum{t2.n + t1.n, t2.e + t1.e, t2.v + t1.v};
    CourseStep step;
    // The angle between two unit vectors, accurate at 0 and at 180 degrees alike.
    step.dogleg = 2.0 * std::atan2(Length(diff), Length(sum));
    step.ratioFactor = RatioFactor(step.dogleg);
    // The course displacement is half the course length, times the ratio factor, times the sum of
    // the two tangents. Two vertical tangents over a course of 30 give dogleg 0, factor 1 and dTvd
    // = 15 times 2 = 30.
    const double half = courseLength / 2.0 * step.ratioFactor;
    step.dNorth = half * sum.n;
    step.dEast = half * sum.e;
    step.dTvd = half * sum.v;
    return step;
}

std::size_t StationsWithoutDepth(const std::vector<Station>& stations)
{
    // Counts the stations whose depth is exactly zero.
    return std::size_t(std::count_if(stations.begin(), stations.end(), [](const Station& s) { return s.md == 0; }));
}

CourseStep MinimumCurvatureStep(double inc1, double azi1, double inc2, double azi2, double courseLength)
{
    return StepBetween(Tangent(inc1, azi1), Tangent(inc2, azi2), courseLength);
}

double DlsCourseLength(DepthUnit unit)
{
    // Dogleg severity is given per 100 ft or per 30 m.
    return unit == DepthUnit::Feet ? 100.0 : 30.0;
}

std::optional<Error> ComputeWellPath(const std::vector<Station>& stations, const WellParameters& params,
                                     std::vector<PathPoint>& out)
{
    // Every station is checked before any is used, so a bad value anywhere gives an error and no
    // partial path.
    for (const Station& s : stations) {
        if (!std::isfinite(s.md) || !std::isfinite(s.inc) || !std::isfinite(s.azi))
            return Error(ErrorKind::InvalidArgument, "Record " + std::to_string(s.recordIndex + 1) +
                                                         " has no valid MD, INC or azimuth; no well path.");
    }
    const double vsAzi = params.vsAzimuth * kRadPerDeg;
    const double cosVs = std::cos(vsAzi), sinVs = std::sin(vsAzi);
    const double dlsLength = DlsCourseLength(params.depthUnit);

    std::vector<PathPoint> path;
    path.reserve(stations.size());
    double md = params.tieOn.md;
    Vec3 tangent = Tangent(params.tieOn.inc, params.tieOn.azi);
    double tvd = params.tieOn.tvd, north = params.tieOn.north, east = params.tieOn.east;
    for (const Station& s : stations) {
        const double course = s.md - md;
        // A path runs down from the tie-on: a station above it (or above the station before
        // it) would be joined backwards and the path would pass that depth twice.
        if (course < 0)
            return Error(ErrorKind::InvalidArgument,
                         "Record " + std::to_string(s.recordIndex + 1) + " (MD " + DepthText(s.md) + ") lies above " +
                             (path.empty() ? "the tie-on (MD " : "the station before it (MD ") + DepthText(md) +
                             "); no well path.");
        PathPoint p;
        p.recordIndex = s.recordIndex;
        p.md = s.md;
        p.inc = s.inc;
        p.azi = s.azi;
        const Vec3 next = Tangent(s.inc, s.azi);
        // A zero-length course adds no step and leaves dls as constructed, but the tangent still
        // moves on to this station's.
        if (course != 0) {
            const CourseStep step = StepBetween(tangent, next, course);
            north += step.dNorth;
            east += step.dEast;
            tvd += step.dTvd;
            // Dogleg in degrees scaled to the DLS course length: a 3-degree dogleg over a 30 m
            // course in metres gives 3 times 30 / 30 = 3.
            p.dls = step.dogleg / kRadPerDeg * dlsLength / std::abs(course);
        }
        p.tvd = tvd;
        p.north = north;
        p.east = east;
        // Projects onto the vsAzimuth direction, the same formula the plot applies to the tie-on.
        p.vs = north * cosVs + east * sinVs;
        p.closure = std::hypot(north, east);
        // atan2(east, north) measures clockwise from north, as an azimuth is measured.
        p.closureAzi = Direction(std::atan2(east, north) / kRadPerDeg);
        path.push_back(p);
        md = s.md;
        tangent = next;
    }
    // out is replaced only when the whole path succeeds.
    out = std::move(path);
    return std::nullopt;
}

}  // namespace orv::well
