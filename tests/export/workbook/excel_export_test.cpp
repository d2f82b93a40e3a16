/*
 * Tests how a survey list becomes a spreadsheet. ExcelTable turns the ticked rows of a list into a
 * block of 22 columns: a row of headings, then one row per ticked row in list order. Two columns,
 * TrueAzi and Declination, are worked out from the declination passed in. The cell texts become
 * numbers through ExcelNumberOfText, except the two time columns, which stay text. ExportExcel
 * writes that block into .xls or .xlsx, and an independent reader checks the file. The .xls row
 * limit is checked before anything is written.
 */
#include "orv/export/excel_export.h"

#include <gtest/gtest.h>

#include "export_test_support.h"
#include "orv/export/quantities.h"
#include "orv/test/workbook_test_support.h"

namespace orv::exports {
namespace {

using exports::testing::FakeList;
using exports::testing::FakeRow;
using workbook::Cell;
using namespace workbook::testing;

// A list row showing every column; `tag` tells rows apart.
FakeRow ListRow(int tag, bool ticked, const std::string& magAzi = "123.4")
{
    // Each cell's text goes into the number parser unchanged. Gz, Mx, My and Mz carry odd texts on
    // purpose: an exponent, no digits, an empty text, and digits followed by letters.
    FakeRow row;
    row.ticked = ticked;
    row.cells = {{view::kColNo, std::to_string(tag)},
                 {view::kColRelTime, "00:0" + std::to_string(tag) + ":30"},
                 {view::kColMd, std::to_string(1000 + tag) + ".50"},
                 {view::kColInc, "12.34"},
                 {view::kColMagAzi, magAzi},
                 {view::kColGtf, "-45.6"},
                 {view::kColMtf, "300.0"},
                 {view::kColDip, "60.12"},
                 {view::kColGt, "1.0001"},
                 {view::kColMt, "0.4567"},
                 {view::kColTemp, "25.5"},
                 {view::kColVoltage, "3.60"},
                 {view::kColStdTime, "Invalid DateTime"},
                 {view::kColMagField, "48000.0"},
                 {view::kColGx, "0.123"},
                 {view::kColGy, "-0.5"},
                 {view::kColGz, "1e-3"},
                 {view::kColMx, "abc"},
                 {view::kColMy, ""},
                 {view::kColMz, "+7.25xyz"}};
    return row;
}

TEST(ExcelTable, HeadingsThenTheTickedRowsInListOrder)
{
    // Rows 2 and 5 of a 10-row list are ticked.
    std::vector<FakeRow> rows;
    // Only list rows 2 and 5 are ticked, so the block must hold exactly two data rows, and they
    // must come in that order.
    for (int i = 1; i <= 10; ++i) rows.push_back(ListRow(i, i == 2 || i == 5));
    const workbook::SheetBlock block = ExcelTable(FakeList(rows), 15.3f);

    // The 20 list columns plus TrueAzi and Declination, which sit right after Std Time.
    ASSERT_EQ(block.columns, 22u);
    ASSERT_EQ(block.rows(), 3u);
    const char* headings[] = {"No.", "Rel Time", "MD",   "INC",     "MagAzi",   "GTF",     "MTF",         "DIP",
                              "GT",  "MT",       "TEMP", "Voltage", "Std Time", "TrueAzi", "Declination", "Mag Field",
                              "Gx",  "Gy",       "Gz",   "Mx",      "My",       "Mz"};
    for (std::size_t c = 0; c < 22; ++c) {
        EXPECT_EQ(block.at(0, c).kind, Cell::kText);
        EXPECT_EQ(block.at(0, c).text, headings[c]);
    }
    // The expected numbers for list row 2. The zeros at columns 1 and 12 are never compared,
    // because those cells are text. "abc" and "" give 0, and "+7.25xyz" gives its leading 7.25.
    // TrueAzi is 123.4 plus the float declination widened to double.
    const double row2[] = {2,
                           0,
                           1002.5,
                           12.34,
                           123.4,
                           -45.6,
                           300.0,
                           60.12,
                           1.0001,
                           0.4567,
                           25.5,
                           3.6,
                           0,
                           123.4 + static_cast<double>(15.3f),
                           static_cast<double>(15.3f),
                           48000.0,
                           0.123,
                           -0.5,
                           1e-3,
                           0,
                           0,
                           7.25};
    for (std::size_t c = 0; c < 22; ++c) {
        const Cell& cell = block.at(1, c);
        if (c == 1 || c == 12) {
            EXPECT_EQ(cell.kind, Cell::kText) << c;
            continue;
        }
        EXPECT_EQ(cell.kind, Cell::kNumber) << c;
        EXPECT_EQ(cell.number, row2[c]) << c;
    }
    EXPECT_EQ(block.at(1, 1).text, "00:02:30");
    EXPECT_EQ(block.at(1, 12).text, "Invalid DateTime");
    // The second data row is list row 5, because the unticked rows in between are skipped.
    EXPECT_EQ(block.at(2, 0).number, 5);
    EXPECT_EQ(block.at(2, 1).text, "00:05:30");
    // The declination's single-precision value, not 15.3.
    EXPECT_EQ(block.at(2, 14).number, 15.300000190734863);

    // No ticked row: the headings alone.
    EXPECT_EQ(ExcelTable(FakeList({ListRow(1, false)}), 0).rows(), 1u);
}

// A true azimuth past 360 or below 0 is brought back into range. For example, 350 + 15 = 365
// becomes 5, and 2 + (-5) = -3 becomes 357.
TEST(ExcelTable, TrueAzimuthAndNumbersOfTexts)
{
    const struct {
        const char* magAzi;
        float declination;
        double trueAzi;
    } cases[] = {{"350.0", 15.0f, 5.0},
                 {"2.0", -5.0f, 357.0},
                 {"0.0", 0.0f, 0.0},
                 {"359.9", 0.2f, 359.9 + static_cast<double>(0.2f) - 360.0}};
    for (const auto& c : cases) {
        const workbook::SheetBlock block = ExcelTable(FakeList({ListRow(1, true, c.magAzi)}), c.declination);
        EXPECT_NEAR(block.at(1, kQtyTrueAzi).number, c.trueAzi, 1e-12) << c.magAzi << " + " << c.declination;
    }
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"12.5", 12.5}, {"-0.5", -0.5}, {"+.5e1", 5.0}, {"7abc", 7.0},  {"", 0.0},  {"abc", 0.0},
                   {" 5", 0.0},    {"inf", 0.0},   {"nan", 0.0},   {"1e999", 0.0}, {"-", 0.0}, {".", 0.0}};
    for (const auto& n : numbers) EXPECT_EQ(ExcelNumberOfText(n.text), n.value) << n.text;
}

// The whole road into both formats, read back by the independent readers: numbers as
// numbers, texts as texts, the ticked rows in order.
TEST(ExcelExport, WorkbooksReadBackIndependently)
{
    ScratchDir dir;
    // With declination -5, the ticked rows' MagAzi values of 350 and 2 give TrueAzi values of 345
    // and 357.
    const FakeList list({ListRow(1, false), ListRow(2, true, "350.0"), ListRow(3, false), ListRow(4, true, "2.0")});
    // The upper-case ".XLS" checks that the format is still chosen by the extension.
    for (const char* name : {"report.XLS", "report.xlsx"}) {
        // ExportExcel returns nothing on success and an error on failure.
        ASSERT_FALSE(ExportExcel(dir / name, list, -5.0f)) << name;
        const auto book = ReadWithIndependentReader(dir / name);
        const auto* sheet = FindSheet(book, "Sheet1");
        ASSERT_NE(sheet, nullptr) << name;
        std::map<std::pair<int, int>, nlohmann::json> cells;
        // Each reader entry is [row, column, kind, value, ...], and the map keys it by (row,
        // column).
        for (const auto& cell : (*sheet)["cells"]) cells[{cell[0].get<int>(), cell[1].get<int>()}] = cell;
        // One heading row plus two ticked rows, each 22 cells wide.
        EXPECT_EQ(cells.size(), 3u * 22u) << name;  // every cell is written, zeros too
        EXPECT_EQ(cells[std::pair(0, 13)][3], "TrueAzi");
        EXPECT_EQ(cells[std::pair(1, 0)][2], "number");
        EXPECT_EQ(cells[std::pair(1, 0)][3], 2.0);
        EXPECT_EQ(cells[std::pair(2, 0)][3], 4.0);
        EXPECT_EQ(cells[std::pair(1, 1)][2], "text");
        EXPECT_EQ(cells[std::pair(1, 1)][3], "00:02:30");
        EXPECT_EQ(cells[std::pair(1, 13)][3], 345.0);
        EXPECT_EQ(cells[std::pair(2, 13)][3], 357.0);
        EXPECT_EQ(cells[std::pair(2, 14)][3], -5.0);
    }
}

}  // namespace
}  // namespace orv::exports

namespace orv::exports {
namespace {

// 65,535 ticked rows fill an .xls sheet below its headings; one more is told, in words
// the operator can act on, and nothing is written; .xlsx takes them.
TEST(ExcelExport, XlsRowLimitIsToldBeforeAnythingIsWritten)
{
    ScratchDir dir;
    // Builds rows without storing them. Every row is ticked, column No. holds the row index, and
    // every other cell reads "1.5".
    class ManyRows final : public ListRows
    {
    public:
        explicit ManyRows(std::size_t n) : m_n(n) {}
        std::size_t rowCount() const override { return m_n; }
        bool isTicked(std::size_t) const override { return true; }
        std::string cellText(std::size_t row, int column) const override
        {
            return column == view::kColNo ? std::to_string(row) : "1.5";
        }

    private:
        std::size_t m_n;
    };
    // One row over the limit: an .xls sheet holds 65,536 rows, and one of them is the headings.
    const auto error = ExportExcel(dir / "many.xls", ManyRows(65'536), 0.0f);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::TooLarge);
    EXPECT_NE(error->message().find("65535 rows below its headings; 65536 rows are ticked"), std::string::npos)
        << error->message();
    // The refusal comes before the file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "many.xls"));
    // The same rows go into .xlsx, which has no such limit here.
    EXPECT_FALSE(ExportExcel(dir / "many.xlsx", ManyRows(65'536), 0.0f));
}

}  // namespace
}  // namespace orv::exports
