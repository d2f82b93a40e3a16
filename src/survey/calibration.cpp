#include "orv/survey/calibration.h"

#include <cmath>
#include <limits>

#include "orv/survey/angles.h"
#include "orv/survey/byte_io.h"

// Index map of the coefficient set:
//   0..8    accelerometer matrix, row-major     9..11   accelerometer offsets x, y, z
//   15..23  magnetometer matrix, row-major      24..26  magnetometer offsets x, y, z
//   12..14, 27..29 unused
//   30 + 14(a-1) .. 36 + 14(a-1)  reading of axis a at +1 as a polynomial of temperature
//   37 + 14(a-1) .. 43 + 14(a-1)  reading of axis a at -1, same form
// Polynomials are stored highest power first (T^6 .. T^0). Axes 1..6 are accelerometer
// x, y, z and magnetometer x, y, z.
//
// The computation below mirrors the instrument's arithmetic step by step: which
// intermediate results are floats, which are doubles and which are extended precision
// decides the last digits of the stored values, so the order of every sum matters.

namespace orv {
namespace {

constexpr std::size_t kAccMatrix = 0;
constexpr std::size_t kAccOffset = 9;
constexpr std::size_t kMagMatrix = 15;
constexpr std::size_t kMagOffset = 24;
constexpr std::size_t kFirstReference = 30;
constexpr std::size_t kReferenceStride = 14;
constexpr double kDefaultReference = 4500.0;

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSecondBranchLimit = 0.7071068;

std::size_t UpperRefOf(std::size_t axis)
{
    return kFirstReference + kReferenceStride * axis;
}
std::size_t LowerRefOf(std::size_t axis)
{
    return UpperRefOf(axis) + 7;
}

// Evaluates a T^6..T^0 polynomial, adding the terms as T^1, T^0, T^2 .. T^6.
double Reference(const CalibrationSet& cal, std::size_t first, const double (&powers)[7])
{
    const double* k = &cal.c[first];  // k[6 - n] is the coefficient of T^n
    double sum = k[5] * powers[1];
    sum += k[6];
    for (int n = 2; n <= 6; ++n) sum += k[6 - n] * powers[n];
    return sum;
}

// A 3x3 matrix row times (n1, n2, n3) plus an offset, summed as column 2, 1, 3, offset.
float Calibrated(const CalibrationSet& cal, std::size_t matrix, std::size_t offset, std::size_t row,
                 const double (&n)[3])
{
    const double* m = &cal.c[matrix + 3 * row];
    double sum = m[1] * n[1];
    sum += m[0] * n[0];
    sum += m[2] * n[2];
    sum += cal.c[offset + row];
    return static_cast<float>(sum);
}

float Degrees(double radians)
{
    return ToStoredAngle(NormalizeAngle(radians * 180.0 / kPi));
}

}  // namespace

CalibrationSet CalibrationSet::Defaults()
{
    CalibrationSet cal;
    for (std::size_t i = 0; i < 3; ++i) {
        cal.c[kAccMatrix + 4 * i] = 1.0;
        cal.c[kMagMatrix + 4 * i] = 1.0;
    }
    for (std::size_t axis = 0; axis < 6; ++axis) {
        cal.c[UpperRefOf(axis) + 6] = kDefaultReference;
        cal.c[LowerRefOf(axis) + 6] = -kDefaultReference;
    }
    return cal;
}

CalibrationSet CalibrationSet::decode(std::span<const std::uint8_t, kImageSize> image)
{
    CalibrationSet cal;
    for (std::size_t i = 0; i < kCount; ++i) cal.c[i] = LoadLE<double>(image.data() + 8 * i);
    return cal;
}

void CalibrationSet::encode(std::span<std::uint8_t, kImageSize> out) const
{
    for (std::size_t i = 0; i < kCount; ++i) StoreLE(out.data() + 8 * i, c[i]);
}

SensorSample SensorSample::decode(std::span<const std::uint8_t, kImageSize> image)
{
    SensorSample s;
    float* fields[] = {&s.inc, &s.magAzi, &s.temp, &s.gtf, &s.mtf,   &s.dip,   &s.gt,    &s.mt,    &s.gx,    &s.gy,
                       &s.gz,  &s.mx,     &s.my,   &s.mz,  &s.rawGx, &s.rawGy, &s.rawGz, &s.rawMx, &s.rawMy, &s.rawMz};
    static_assert(std::size(fields) * 4 == kImageSize);
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = LoadLE<float>(image.data() + 4 * i);
    return s;
}

void SensorSample::encode(std::span<std::uint8_t, kImageSize> out) const
{
    const float fields[] = {inc, magAzi, temp, gtf, mtf,   dip,   gt,    mt,    gx,    gy,
                            gz,  mx,     my,   mz,  rawGx, rawGy, rawGz, rawMx, rawMy, rawMz};
    for (std::size_t i = 0; i < std::size(fields); ++i) StoreLE(out.data() + 4 * i, fields[i]);
}

void ComputeSample(const CalibrationSet& cal, SensorSample& s)
{
    // Temperature powers T^0 .. T^6.
    const double t = s.temp;
    double powers[7] = {1.0};
    for (int n = 1; n <= 6; ++n) powers[n] = std::pow(t, static_cast<double>(n));

    // Each axis normalised against its two temperature-dependent reference readings.
    const float raw[6] = {s.rawGx, s.rawGy, s.rawGz, s.rawMx, s.rawMy, s.rawMz};
    double normalised[6];
    for (std::size_t axis = 0; axis < 6; ++axis) {
        const double upper = Reference(cal, UpperRefOf(axis), powers);
        const double lower = Reference(cal, LowerRefOf(axis), powers);
        const double r = raw[axis];
        normalised[axis] = (2.0 * r - (lower + upper)) / (upper - lower);
    }
    const double acc[3] = {normalised[0], normalised[1], normalised[2]};
    const double mag[3] = {normalised[3], normalised[4], normalised[5]};

    const float gx = Calibrated(cal, kAccMatrix, kAccOffset, 0, acc);
    const float gy = Calibrated(cal, kAccMatrix, kAccOffset, 1, acc);
    const float gz = Calibrated(cal, kAccMatrix, kAccOffset, 2, acc);
    const float mx = Calibrated(cal, kMagMatrix, kMagOffset, 0, mag);
    const float my = Calibrated(cal, kMagMatrix, kMagOffset, 1, mag);
    const float mz = Calibrated(cal, kMagMatrix, kMagOffset, 2, mag);
    s.gx = gx;
    s.gy = gy;
    s.gz = gz;
    s.mx = mx;
    s.my = my;
    s.mz = mz;

    // Totals: sums of squares in float, roots in double.
    const float gSquares = gy * gy + gx * gx + gz * gz;
    const float mSquares = my * my + mx * mx + mz * mz;
    const float gt = static_cast<float>(std::sqrt(static_cast<double>(gSquares)));
    const float mt = static_cast<float>(std::sqrt(static_cast<double>(mSquares)));
    s.gt = gt;
    s.mt = mt;

    // Inclination. Near the vertical the angle comes from the horizontal components,
    // which keeps it accurate where asin(gz) is flat.
    float a;
    if (std::fabs(static_cast<double>(gz)) < kSecondBranchLimit) {
        a = static_cast<float>(std::asin(static_cast<double>(gz)));
    } else {
        float horizontal = 1.0f - gx * gx - gy * gy;
        if (horizontal < 0.0f) horizontal = -horizontal;
        const float root = static_cast<float>(std::sqrt(static_cast<double>(horizontal)));
        const float arc = static_cast<float>(std::asin(static_cast<double>(root)));
        a = gz >= 0.0f ? arc : -arc;
    }
    float i = static_cast<float>(kHalfPi - a);
    // asin(1) rounded to float lies just above pi/2, which would put a vertical probe a
    // hair below zero and show it as 360; a vertical probe is at 0.
    if (i < 0.0f) i = 0.0f;
    s.inc = Degrees(i);

    const float h = gx * gx + gy * gy;
    const float p = gx * mx + gy * my;

    // The azimuth's arctangent is taken in the x87 extended format, as the instrument's
    // software does; a compiler whose long double is plain double (MSVC) or a 128-bit
    // format would round some azimuths differently.
    static_assert(std::numeric_limits<long double>::digits == 64,
                  "the azimuth needs the 80-bit extended long double (GCC or Clang on x86)");
    const float aziY = (gy * mx - gx * my) * gt;
    const float aziX = h * mz - p * gz;
    const float azi = static_cast<float>(-std::atan2(static_cast<long double>(aziY), static_cast<long double>(aziX)));
    s.magAzi = Degrees(azi);

    const float gtf = static_cast<float>(std::atan2(static_cast<double>(-gy), static_cast<double>(gx)));
    s.gtf = Degrees(gtf);

    const float mtfAtan = static_cast<float>(std::atan2(static_cast<double>(-my), static_cast<double>(mx)));
    const float mtf = static_cast<float>(mtfAtan + kPi);
    s.mtf = Degrees(mtf);

    const float dipNumerator = gz * mz + p;
    const float dipDenominator = mt * gt;
    const float dip =
        static_cast<float>(std::asin(static_cast<double>(dipNumerator) / static_cast<double>(dipDenominator)));
    s.dip = Degrees(dip);
}

void ApplyToolFaceOffset(SensorSample& sample, float tfOffset)
{
    const float gtf = sample.gtf - tfOffset;
    const float mtf = sample.mtf - tfOffset;
    sample.gtf = ToStoredAngle(NormalizeAngle(gtf));
    sample.mtf = ToStoredAngle(NormalizeAngle(mtf));
}

}  // namespace orv
