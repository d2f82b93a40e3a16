/*
 * Pins the 22 quantity names in id order. It checks that IdOfName and QuantityName map each of the
 * ids 0 to 21 back to itself and reject anything else. It also checks that each quantity read from
 * the survey list maps to the list column titled with its name.
 */
#include "orv/export/quantities.h"

#include <gtest/gtest.h>

#include <cctype>

#include "orv/view/survey_list.h"

namespace orv::exports {
namespace {

TEST(Quantities, NamesIdsAndListColumns)
{
    std::string all;
    for (auto name : QuantityNames()) all += std::string(name) + "|";
    EXPECT_EQ(all, "No.|Rel Time|MD|INC|MagAzi|GTF|MTF|DIP|GT|MT|TEMP|Voltage|Std Time|TrueAzi|Declination|"
                   "Mag Field|Gx|Gy|Gz|Mx|My|Mz|");
    for (int id = 0; id < kQuantityCount; ++id) EXPECT_EQ(IdOfName(QuantityName(id)), id);
    // Matching is exact, so a different case, doubled spaces or a missing dot all give -1.
    for (const char* other : {"MagAZI", "gx", "md", "", "Rel  Time", "No"}) EXPECT_EQ(IdOfName(other), -1) << other;
    EXPECT_EQ(QuantityName(-1), "");
    EXPECT_EQ(QuantityName(22), "");

    // Each quantity with a list column takes the column whose title names it.
    for (int id = 0; id < kQuantityCount; ++id) {
        const int column = ListColumnOfQuantity(id);
        // These three are made by the export from a counter, the MagAzi text and the declination
        // passed in, not read from a list cell.
        if (id == kQtyNo || id == kQtyTrueAzi || id == kQtyDeclination) {
            EXPECT_EQ(column, -1) << id;
            continue;
        }
        ASSERT_GT(column, 0) << id;
        std::string title(view::Columns()[column].title), name(QuantityName(id));
        for (auto* s : {&title, &name})
            for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(title, name) << id;
    }
}

}  // namespace
}  // namespace orv::exports
