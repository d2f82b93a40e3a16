#pragma once
// The probe's calibration coefficients and the computation that turns one raw reading
// (temperature and six sensor counts) into survey quantities.

#include <array>
#include <cstdint>
#include <span>

namespace orv {

// 114 doubles (912 bytes little-endian); see the index map in calibration.cpp.
struct CalibrationSet {
    static constexpr std::size_t kCount = 114;
    static constexpr std::size_t kImageSize = kCount * 8;
    std::array<double, kCount> c{};

    // Identity matrices, zero offsets, every axis reading raw / 4500.
    static CalibrationSet Defaults();
    static CalibrationSet decode(std::span<const std::uint8_t, kImageSize> image);
    void encode(std::span<std::uint8_t, kImageSize> out) const;
};

// One reading carried through the computation; also the 80-byte form in which some
// probes send an already computed real-time sample.
struct SensorSample {
    float inc = 0, magAzi = 0, temp = 0, gtf = 0, mtf = 0, dip = 0, gt = 0, mt = 0;
    float gx = 0, gy = 0, gz = 0, mx = 0, my = 0, mz = 0;
    float rawGx = 0, rawGy = 0, rawGz = 0, rawMx = 0, rawMy = 0, rawMz = 0;

    static constexpr std::size_t kImageSize = 80;
    static SensorSample decode(std::span<const std::uint8_t, kImageSize> image);
    void encode(std::span<std::uint8_t, kImageSize> out) const;
};

// Fills inc, magAzi, gtf, mtf, dip, gt, mt and gx..mz from temp and the raw counts,
// reproducing the instrument's rounding at every step (float, double and extended).
void ComputeSample(const CalibrationSet& cal, SensorSample& sample);

// Subtracts the probe's tool-face offset from gtf and mtf (difference in float, then
// normalised into [0, 360)).
void ApplyToolFaceOffset(SensorSample& sample, float tfOffset);

}  // namespace orv
