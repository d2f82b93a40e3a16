#pragma once
// The geomagnetic main field of a spherical-harmonic model at a place and date.
//
// The place is geodetic (WGS84 latitude, longitude, height above the ellipsoid). It is
// turned into geocentric coordinates, the potential's gradient is summed with Schmidt
// semi-normalised Legendre functions from the Gauss coefficients g + (t - epoch) * g-dot
// (h likewise), and the field vector is rotated back into the local north/east/down
// frame of the geodetic point.

#include <memory>
#include <variant>

#include "orv/geomag/cof_file.h"
#include "orv/survey/error.h"

namespace orv {

struct GeodeticPoint {
    double latitude = 0;   // degrees, -90 .. 90
    double longitude = 0;  // degrees, -180 .. 360 (east positive)
    double heightKm = 0;   // above the WGS84 ellipsoid
};

struct MagneticField {
    double decimalYear = 0;
    double declination = 0;  // degrees east of true north, -180 .. 180
    double inclination = 0;  // dip, degrees below the horizontal
    double total = 0;        // nT
    double horizontal = 0;   // nT
    double north = 0;        // nT
    double east = 0;         // nT
    double down = 0;         // nT
};

// The limits a model accepts; values outside are refused with a message naming them.
inline constexpr double kMinLatitude = -90, kMaxLatitude = 90;
inline constexpr double kMinLongitude = -180, kMaxLongitude = 360;
inline constexpr double kMinHeightKm = -10, kMaxHeightKm = 850;

class MagneticModel
{
public:
    // The model is valid from its epoch for `lifeYears` years, both ends included. The
    // coefficients must fill their degree (as ParseCofFile delivers them).
    MagneticModel(GaussCoefficients coefficients, double lifeYears);
    ~MagneticModel();
    MagneticModel(const MagneticModel&) = delete;
    MagneticModel& operator=(const MagneticModel&) = delete;

    const GaussCoefficients& coefficients() const;
    double validFrom() const;
    double validUntil() const;

    // The field at `point` on `decimalYear`; an InvalidArgument error naming the allowed
    // range for a place or date the model does not cover (or a value that is no number).
    std::variant<MagneticField, Error> field(const GeodeticPoint& point, double decimalYear) const;

private:
    struct Impl;
    std::unique_ptr<const Impl> m_impl;
};

}  // namespace orv
