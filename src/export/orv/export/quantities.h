#pragma once
// The catalogue of the 22 named survey quantities that the list, the report and the
// exports share, addressed by id; the text export stores its column choice as these ids.

#include <array>
#include <string_view>

namespace orv::exports {

enum QuantityId : int {
    kQtyNo = 0,
    kQtyRelTime,
    kQtyMd,
    kQtyInc,
    kQtyMagAzi,
    kQtyGtf,
    kQtyMtf,
    kQtyDip,
    kQtyGt,
    kQtyMt,
    kQtyTemp,
    kQtyVoltage,
    kQtyStdTime,
    kQtyTrueAzi,
    kQtyDeclination,
    kQtyMagField,
    kQtyGx,
    kQtyGy,
    kQtyGz,
    kQtyMx,
    kQtyMy,
    kQtyMz
};
inline constexpr int kQuantityCount = 22;

// "No.", "Rel Time", "MD", "INC", "MagAzi", ... "Mz" by id.
const std::array<std::string_view, kQuantityCount>& QuantityNames();

// The name of an id; empty for an id outside 0..21.
std::string_view QuantityName(int id);

// The first id whose name equals the text exactly (letter case counts), or -1.
int IdOfName(std::string_view name);

// The list column whose cell text a quantity takes, or -1 for the quantities each
// consumer makes itself: "No." (its own row counter), "TrueAzi" and "Declination".
int ListColumnOfQuantity(int id);

}  // namespace orv::exports
