#pragma once
// The two record types of a survey and their exact little-endian images
// (108 bytes per probe sample, 20 bytes per Synchronizer station).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orv/survey/date_time.h"

namespace orv {

// One probe sample with its computed survey quantities.
struct SurveyRecord {
    std::int32_t matched = 0;   // paired with a Synchronizer record
    std::int32_t selected = 0;  // a survey station (its check box is set)
    float inc = 0, magAzi = 0, temp = 0, gtf = 0, mtf = 0, dip = 0, gt = 0, mt = 0;
    float gx = 0, gy = 0, gz = 0, mx = 0, my = 0, mz = 0;
    float md = 0;  // measured depth; 0 = none assigned
    DateTime time;
    float voltage = 0;
    std::array<std::uint8_t, 24> reserved{};  // kept byte for byte

    static constexpr std::size_t kImageSize = 108;
    void encode(std::span<std::uint8_t, kImageSize> out) const;
    static SurveyRecord decode(std::span<const std::uint8_t, kImageSize> in);
};

// One Synchronizer station record.
struct SyncRecord {
    std::int32_t stationNo = 0;
    std::int32_t valid = 1;
    DateTime time;

    static constexpr std::size_t kImageSize = 20;
    void encode(std::span<std::uint8_t, kImageSize> out) const;
    static SyncRecord decode(std::span<const std::uint8_t, kImageSize> in);
};

// Everything a survey file holds: the document's records and identification strings
// and the probe's sample delay and interval.
struct Survey {
    std::vector<SurveyRecord> records;
    std::vector<SyncRecord> syncRecords;
    std::u16string rigNo, wellNo, probeNo;  // UTF-16 code units, as stored
    std::int16_t sampleDelay = 0;           // minutes
    std::int16_t sampleInterval = 0;        // seconds
};

// The most records whose byte size fits in 32 bits.
inline constexpr std::uint32_t kMaxSurveyRecords = 39'768'215;

}  // namespace orv
