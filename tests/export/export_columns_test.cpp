/*
 * Drives ExportColumns through clicks and the ADD, DEL, UP and DOWN moves, and checks the names in
 * the available and chosen lists, both selected rows and the ExportFormat it gives back. An
 * ExportColumns is built from an ExportFormat and splits the 22 quantities between the two lists.
 * Each move returns whether it changed anything. A click past the rows selects nothing, and a
 * selection stays on its row index after that row's name leaves.
 */
#include "orv/export/export_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::exports {
namespace {

// Each name is followed by '|', so an empty list gives an empty string and the whole order shows
// in one comparison.
std::string Joined(const std::vector<std::string_view>& names)
{
    std::string text;
    for (auto n : names) text.append(n).push_back('|');
    return text;
}

// Gives -1 when the name is absent; clickAvailable(-1) then selects nothing, as the click tests
// show.
int RowOf(const std::vector<std::string_view>& names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

TEST(ExportColumns, StartsFromTheSettings)
{
    ExportColumns none{ExportFormat{}};
    EXPECT_EQ(Joined(none.availableNames()), "No.|Rel Time|MD|INC|MagAzi|GTF|MTF|DIP|GT|MT|TEMP|Voltage|Std Time|"
                                             "TrueAzi|Declination|Mag Field|Gx|Gy|Gz|Mx|My|Mz|");
    EXPECT_TRUE(none.chosen().empty());
    EXPECT_EQ(none.availableSel(), -1);
    EXPECT_EQ(none.chosenSel(), -1);

    ExportFormat f;
    // Ids fill chosenIds in the given order and chosenCount counts them; 12, 0 and 21 are Std
    // Time, No. and Mz in the name list above.
    for (int id : {12, 0, 21}) f.chosenIds[f.chosenCount++] = id;
    ExportColumns some(f);
    EXPECT_EQ(Joined(some.chosenNames()), "Std Time|No.|Mz|");
    // 22 quantities minus 3 chosen leave 19; with ids 0 and 21 gone, Rel Time is first and My is
    // last.
    EXPECT_EQ(some.available().size(), 19u);
    EXPECT_EQ(some.availableNames().front(), "Rel Time");
    EXPECT_EQ(some.availableNames().back(), "My");
}

TEST(ExportColumns, AddUpDelSequences)
{
    ExportColumns c{ExportFormat{}};
    for (const char* name : {"MD", "No.", "INC"}) {
        // The row is looked up again for each name, since every ADD shifts the available rows
        // below it.
        c.clickAvailable(RowOf(c.availableNames(), name));
        EXPECT_TRUE(c.add()) << name;
    }
    EXPECT_EQ(Joined(c.chosenNames()), "MD|No.|INC|");
    c.clickChosen(1);
    EXPECT_TRUE(c.up());
    EXPECT_EQ(Joined(c.chosenNames()), "No.|MD|INC|");
    EXPECT_EQ(c.chosenSel(), 0);
    EXPECT_FALSE(c.up());  // already at the top
    // No. moves from row 0 to 1 and then to 2, and the chosen selection follows it each time.
    EXPECT_TRUE(c.down());
    EXPECT_TRUE(c.down());
    EXPECT_EQ(Joined(c.chosenNames()), "MD|INC|No.|");
    EXPECT_FALSE(c.down());  // already at the bottom
    EXPECT_EQ(c.chosenSel(), 2);

    const ExportFormat f = c.format(false, false);
    EXPECT_EQ(f.exportTitle, 0);
    EXPECT_EQ(f.spaceSeparator, 0);
    EXPECT_EQ(f.chosenCount, 3);
    // MD, INC and No. are ids 2, 3 and 0, and the slot past chosenCount holds -1.
    EXPECT_EQ((std::vector<int>(f.chosenIds.begin(), f.chosenIds.begin() + 4)), (std::vector<int>{2, 3, 0, -1}));

    // ADD again right away adds the name that moved into the clicked row.
    c.clickAvailable(0);  // "Rel Time"
    // No., MD and INC are already out, so Rel Time is row 0 and MagAzi, id 4, takes its place
    // after this ADD.
    EXPECT_TRUE(c.add());
    EXPECT_TRUE(c.add());  // then "MagAzi"
    EXPECT_EQ(Joined(c.chosenNames()), "MD|INC|No.|Rel Time|MagAzi|");
    EXPECT_EQ(c.chosenSel(), -1);  // a click in one list clears the other
    EXPECT_FALSE(c.del());
}

TEST(ExportColumns, DelPutsTheNameBackInIdOrder)
{
    ExportFormat f;
    f.chosenIds[0] = kQtyMd;
    f.chosenCount = 1;
    ExportColumns c(f);
    c.clickChosen(0);
    EXPECT_TRUE(c.del());
    EXPECT_TRUE(c.chosen().empty());
    // The first 20 characters cover No., Rel Time, MD and INC, so MD is back between its id
    // neighbours.
    EXPECT_EQ(Joined(c.availableNames()).substr(0, 20), "No.|Rel Time|MD|INC|");

    // The last and the first id go back to the ends.
    f.chosenIds[0] = kQtyMz;
    f.chosenIds[1] = kQtyNo;
    f.chosenIds[2] = kQtyGt;
    f.chosenCount = 3;
    ExportColumns d(f);
    d.clickChosen(0);
    // The selection stays on row 0 after each DEL, so the next name moves into it and three DELs
    // empty the list; the fourth has nothing to delete.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.del());
    EXPECT_FALSE(d.del());
    EXPECT_EQ(d.available().size(), 22u);
    // available() holds ids, and with every id back it reads 0 to 21 in order.
    for (int id = 0; id < kQuantityCount; ++id) EXPECT_EQ(d.available()[id], id);
}

TEST(ExportColumns, ClicksOutsideTheRowsAndStaleClicksMoveNothing)
{
    ExportFormat f;
    for (int id : {1, 2, 3}) f.chosenIds[f.chosenCount++] = id;
    ExportColumns c(f);
    for (int row : {-1, 3, 100}) {
        c.clickChosen(row);
        EXPECT_EQ(c.chosenSel(), -1);
        EXPECT_FALSE(c.up() || c.down() || c.del());
        // With three names chosen, 19 stay available, so row 19 is the first past the end, as row
        // 3 is in the chosen list.
        c.clickAvailable(row == 3 ? 19 : row);
        EXPECT_EQ(c.availableSel(), -1);
        EXPECT_FALSE(c.add());
    }
    // DEL on the last row leaves the click past the end: UP must not move a row that is gone.
    c.clickChosen(2);
    // Row 2 is the last of the three chosen rows.
    EXPECT_TRUE(c.del());
    EXPECT_EQ(c.chosenSel(), 2);
    EXPECT_FALSE(c.up());
    EXPECT_FALSE(c.down());
    EXPECT_EQ(Joined(c.chosenNames()), "Rel Time|MD|");
    // format counts only the two names left, whatever the title and separator flags.
    EXPECT_EQ(c.format(true, true).chosenCount, 2);
}

}  // namespace
}  // namespace orv::exports
