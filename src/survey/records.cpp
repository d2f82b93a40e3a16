/*
 * Converts survey and Synchronizer records to and from their fixed little-endian byte images,
 * field by field at fixed offsets, through StoreLE and LoadLE. Each encode and its decode use the
 * same offsets in the same order, so the two must be changed together.
 */
#include "orv/survey/records.h"

#include <algorithm>

#include "orv/survey/byte_io.h"

namespace orv {

void SurveyRecord::encode(std::span<std::uint8_t, kImageSize> out) const
{
    std::uint8_t* p = out.data();
    StoreLE(p + 0, matched);
    StoreLE(p + 4, selected);
    // The fifteen floats sit back to back from offset 8 in this order, 4 bytes each: inc at 8, md
    // at 8 + 4 × 14 = 64, ending at 68 where the time begins.
    const float floats[] = {inc, magAzi, temp, gtf, mtf, dip, gt, mt, gx, gy, gz, mx, my, mz, md};
    for (std::size_t i = 0; i < std::size(floats); ++i) StoreLE(p + 8 + 4 * i, floats[i]);
    // The DateTime takes 12 bytes: its double value at 68 and its 32-bit status at 76; the voltage
    // follows at 80.
    StoreLE(p + 68, time.value);
    StoreLE(p + 76, time.status);
    StoreLE(p + 80, voltage);
    // The 24 reserved bytes fill offsets 84 to 107, the end of the image (84 + 24 = 108).
    std::copy(reserved.begin(), reserved.end(), p + 84);
}

SurveyRecord SurveyRecord::decode(std::span<const std::uint8_t, kImageSize> in)
{
    const std::uint8_t* p = in.data();
    SurveyRecord r;
    r.matched = LoadLE<std::int32_t>(p + 0);
    r.selected = LoadLE<std::int32_t>(p + 4);
    // Pointers into r in the same order as encode's array, so each float is read back from the
    // offset it was written to.
    float* floats[] = {&r.inc, &r.magAzi, &r.temp, &r.gtf, &r.mtf, &r.dip, &r.gt, &r.mt,
                       &r.gx,  &r.gy,     &r.gz,   &r.mx,  &r.my,  &r.mz,  &r.md};
    for (std::size_t i = 0; i < std::size(floats); ++i) *floats[i] = LoadLE<float>(p + 8 + 4 * i);
    r.time.value = LoadLE<double>(p + 68);
    r.time.status = LoadLE<std::int32_t>(p + 76);
    r.voltage = LoadLE<float>(p + 80);
    std::copy(p + 84, p + 108, r.reserved.begin());
    return r;
}

// 20 bytes: station number at 0, valid flag at 4, time value at 8, time status at 16.
void SyncRecord::encode(std::span<std::uint8_t, kImageSize> out) const
{
    std::uint8_t* p = out.data();
    StoreLE(p + 0, stationNo);
    StoreLE(p + 4, valid);
    StoreLE(p + 8, time.value);
    StoreLE(p + 16, time.status);
}

SyncRecord SyncRecord::decode(std::span<const std::uint8_t, kImageSize> in)
{
    const std::uint8_t* p = in.data();
    SyncRecord s;
    s.stationNo = LoadLE<std::int32_t>(p + 0);
    s.valid = LoadLE<std::int32_t>(p + 4);
    s.time.value = LoadLE<double>(p + 8);
    s.time.status = LoadLE<std::int32_t>(p + 16);
    return s;
}

}  // namespace orv
