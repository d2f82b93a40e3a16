#include "orv/geomag/magnetic_model.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/SphericalHarmonic1.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv {
namespace {

// The models' reference radius (m); the Gauss coefficients are scaled to it.
constexpr double kReferenceRadius = 6371200.0;
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Rearranges a triangle of coefficients (TriangleIndex order) into the library's column
// order: C00, C10, .. CN0, C11, C21, .. CN1, .., CNN; the sine terms leave out m = 0.
std::vector<double> Columns(const std::vector<double>& triangle, int degree, bool sine)
{
    if (degree < 1 || triangle.size() != GaussCoefficients::TriangleIndex(degree + 1, 0))
        throw std::invalid_argument("Gauss coefficients do not fill their degree");
    std::vector<double> out;
    for (int m = sine ? 1 : 0; m <= degree; ++m)
        for (int n = m; n <= degree; ++n) out.push_back(triangle[GaussCoefficients::TriangleIndex(n, m)]);
    return out;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Whole years with one decimal, as models state their validity ("2025.0").
std::string YearText(double year)
{
    if (year != std::floor(year)) return Number(year);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", year);
    return text;
}

Error OutOfRange(const char* what, double value, double low, double high, const char* unit)
{
    return Error(ErrorKind::InvalidArgument, std::string(what) + " " + Number(value) +
                                                 " is outside the allowed range " + Number(low) + " to " +
                                                 Number(high) + unit);
}

}  // namespace

struct MagneticModel::Impl {
    Impl(GaussCoefficients c, double life)
        : coefficients(std::move(c)),
          lifeYears(life),
          cosine(Columns(coefficients.g, coefficients.degree, false)),
          sine(Columns(coefficients.h, coefficients.degree, true)),
          cosineRate(Columns(coefficients.gDot, coefficients.degree, false)),
          sineRate(Columns(coefficients.hDot, coefficients.degree, true)),
          harmonic(cosine, sine, coefficients.degree, cosineRate, sineRate, coefficients.degree, kReferenceRadius,
                   GeographicLib::SphericalHarmonic1::SCHMIDT)
    {}

    GaussCoefficients coefficients;
    double lifeYears;
    // The library keeps pointers into these; they live as long as `harmonic`.
    std::vector<double> cosine, sine, cosineRate, sineRate;
    GeographicLib::SphericalHarmonic1 harmonic;
};

MagneticModel::MagneticModel(GaussCoefficients coefficients, double lifeYears)
    : m_impl(std::make_unique<const Impl>(std::move(coefficients), lifeYears))
{}

MagneticModel::~MagneticModel() = default;

const GaussCoefficients& MagneticModel::coefficients() const
{
    return m_impl->coefficients;
}
double MagneticModel::validFrom() const
{
    return m_impl->coefficients.epoch;
}
double MagneticModel::validUntil() const
{
    return m_impl->coefficients.epoch + m_impl->lifeYears;
}

std::variant<MagneticField, Error> MagneticModel::field(const GeodeticPoint& point, double decimalYear) const
{
    // Written so that a NaN fails every test.
    if (!(point.latitude >= kMinLatitude && point.latitude <= kMaxLatitude))
        return OutOfRange("Latitude", point.latitude, kMinLatitude, kMaxLatitude, " degrees");
    if (!(point.longitude >= kMinLongitude && point.longitude <= kMaxLongitude))
        return OutOfRange("Longitude", point.longitude, kMinLongitude, kMaxLongitude, " degrees");
    if (!(point.heightKm >= kMinHeightKm && point.heightKm <= kMaxHeightKm))
        return OutOfRange("Height", point.heightKm, kMinHeightKm, kMaxHeightKm, " km above the ellipsoid");
    if (!(decimalYear >= validFrom() && decimalYear <= validUntil()))
        return Error(ErrorKind::InvalidArgument, "Decimal year " + YearText(decimalYear) +
                                                     " is outside the allowed range " + YearText(validFrom()) + " to " +
                                                     YearText(validUntil()) + ", the validity of " +
                                                     m_impl->coefficients.name);

    // Geocentric position and the rotation from the local east/north/up frame.
    std::vector<double> rotation(9);
    double x = 0, y = 0, z = 0;
    GeographicLib::Geocentric::WGS84().Forward(point.latitude, point.longitude, point.heightKm * 1000.0, x, y, z,
                                               rotation);

    // V = a * sum (a/r)^(n+1) (g cos + h sin) P and B = -grad V.
    double gradX = 0, gradY = 0, gradZ = 0;
    m_impl->harmonic(decimalYear - validFrom(), x, y, z, gradX, gradY, gradZ);
    const double bx = -kReferenceRadius * gradX, by = -kReferenceRadius * gradY, bz = -kReferenceRadius * gradZ;

    // rotation is row-major with geocentric = rotation * local; local = transpose * geocentric.
    const double* r = rotation.data();
    const double east = r[0] * bx + r[3] * by + r[6] * bz;
    const double north = r[1] * bx + r[4] * by + r[7] * bz;
    const double up = r[2] * bx + r[5] * by + r[8] * bz;

    MagneticField f;
    f.decimalYear = decimalYear;
    f.north = north;
    f.east = east;
    f.down = -up;
    f.horizontal = std::hypot(north, east);
    f.total = std::hypot(f.horizontal, f.down);
    f.declination = std::atan2(east, north) * kDegrees;
    f.inclination = std::atan2(f.down, f.horizontal) * kDegrees;
    return f;
}

}  // namespace orv
