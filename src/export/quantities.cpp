/*
 * Maps quantity ids to their fixed names and to the survey list columns whose texts they take.
 */
#include "orv/export/quantities.h"

#include "orv/view/survey_list.h"

namespace orv::exports {

const std::array<std::string_view, kQuantityCount>& QuantityNames()
{
    static constexpr std::array<std::string_view, kQuantityCount> names{
        "No.",     "Rel Time", "MD",      "INC",         "MagAzi",    "GTF", "MTF", "DIP", "GT", "MT", "TEMP",
        "Voltage", "Std Time", "TrueAzi", "Declination", "Mag Field", "Gx",  "Gy",  "Gz",  "Mx", "My", "Mz",
    };
    return names;
}

std::string_view QuantityName(int id)
{
    return id >= 0 && id < kQuantityCount ? QuantityNames()[id] : std::string_view();
}

int IdOfName(std::string_view name)
{
    // Linear search over the names; the first exact match wins.
    for (int id = 0; id < kQuantityCount; ++id)
        if (QuantityNames()[id] == name) return id;
    return -1;
}

int ListColumnOfQuantity(int id)
{
    // Fixed offsets, e.g. INC (id 3) reads column 4 and Mag Field (id 15) column 14; ids 0, 13 and
    // 14 fall outside both ranges.
    if (id >= kQtyRelTime && id <= kQtyStdTime) return id + 1;  // "Rel Time" .. "Std Time": columns 2 .. 13
    if (id >= kQtyMagField && id <= kQtyMz) return id - 1;      // "Mag Field" .. "Mz": columns 14 .. 20
    return -1;
}

// If the list columns move, these fail the build instead of letting the exports read the wrong
// cells.
static_assert(view::kColRelTime == kQtyRelTime + 1 && view::kColStdTime == kQtyStdTime + 1);
static_assert(view::kColMagField == kQtyMagField - 1 && view::kColMz == kQtyMz - 1);

}  // namespace orv::exports
