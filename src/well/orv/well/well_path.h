#pragma once
// The well path by minimum curvature: the survey's stations (its selected records in
// order of measured depth) joined from the tie-on point, with true vertical depth,
// north and east displacement, vertical section, dogleg severity and closure.

#include <cstddef>
#include <optional>
#include <vector>

#include "orv/survey/error.h"
#include "orv/survey/records.h"
#include "orv/well/well_params.h"

namespace orv::well {

struct Station {
    std::size_t recordIndex = 0;
    double md = 0, inc = 0, azi = 0;  // azi: MagAzi plus declination, in [0, 360)
};

// The records whose `selected` is non-zero, sorted by MD ascending (equal depths keep
// their stored order); INC and azimuth widened from the records' floats.
std::vector<Station> StationsOf(const std::vector<SurveyRecord>& records, double declination);

// Stations whose MD is 0, the value of a record that has no depth assigned.
std::size_t StationsWithoutDepth(const std::vector<Station>& stations);

// One course from (inc1, azi1) to (inc2, azi2), angles in degrees, over `courseLength`.
struct CourseStep {
    double dogleg = 0;       // radians, from the unit tangents without acos near 1
    double ratioFactor = 1;  // 2/dogleg * tan(dogleg/2), 1 for a straight course
    double dNorth = 0, dEast = 0, dTvd = 0;
};
CourseStep MinimumCurvatureStep(double inc1, double azi1, double inc2, double azi2, double courseLength);

struct PathPoint {
    std::size_t recordIndex = 0;
    double md = 0, inc = 0, azi = 0;
    double tvd = 0, north = 0, east = 0;
    double vs = 0;          // along the vertical-section azimuth
    double dls = 0;         // degrees per 30 m or per 100 ft; 0 without course length
    double closure = 0;     // horizontal distance from the well's origin (north 0, east 0)
    double closureAzi = 0;  // its direction, [0, 360)
};

// The course length a dogleg severity refers to: 30 m or 100 ft.
double DlsCourseLength(DepthUnit unit);

// The path of `stations` from the tie-on. A station whose MD or angles are not finite
// numbers stops the computation with an error naming it (nothing partial is returned).
std::optional<Error> ComputeWellPath(const std::vector<Station>& stations, const WellParameters& params,
                                     std::vector<PathPoint>& out);

}  // namespace orv::well
