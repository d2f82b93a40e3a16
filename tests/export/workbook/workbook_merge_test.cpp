// Workbooks written into new files and merged into workbooks that other programs made,
// both formats, read back by independent readers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "orv/test/workbook_test_support.h"
#include "orv/workbook/workbook_file.h"
#include "orv/workbook/xls_workbook.h"
#include "orv/workbook/xlsx_workbook.h"
#include "orv/workbook/zip_container.h"

namespace orv::workbook {
namespace {

using namespace testing;
using nlohmann::json;

const char* const kFormats[] = {"xls", "xlsx"};

// `rows` rows of `columns` cells: texts in row 0, numbers and texts below.
SheetBlock MakeBlock(std::size_t rows, std::size_t columns)
{
    SheetBlock block;
    block.columns = columns;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            block.cells.push_back(r == 0 || c == 1
                                      ? Cell::Text("t" + std::to_string(r) + "." + std::to_string(c))
                                      : Cell::Number(static_cast<double>(r) * 100.0 + static_cast<double>(c) / 8.0));
    return block;
}

// The block's cells as the reader prints them.
json BlockCells(const SheetBlock& block)
{
    json cells = json::array();
    for (std::size_t r = 0; r < block.rows(); ++r)
        for (std::size_t c = 0; c < block.columns; ++c) {
            const Cell& cell = block.at(r, c);
            cells.push_back(cell.kind == Cell::kNumber ? json::array({r, c, "number", cell.number})
                                                       : json::array({r, c, "text", cell.text}));
        }
    return cells;
}

// The cells of a sheet inside the block, without their number format.
json CellsInside(const json& sheet, int rows, int columns)
{
    json out = json::array();
    for (const auto& cell : sheet["cells"])
        if (cell[0].get<int>() < rows && cell[1].get<int>() < columns)
            out.push_back(json::array({cell[0], cell[1], cell[2], cell[3]}));
    return out;
}

TEST(Workbook, NewWorkbookHoldsTheBlockAsNumbersAndTexts)
{
    ScratchDir dir;
    SheetBlock block;
    block.columns = 4;
    block.cells = {Cell::Text("No."), Cell::Text("Rel Time"), Cell::Text("深度 MD"),  Cell::Text(" blank around "),
                   Cell::Number(1),   Cell::Text("00:05:30"), Cell::Number(-1234.56), Cell::Number(15.300000190734863),
                   Cell::Number(0.1), Cell::Text("<&\">"),    Cell::Number(1e-300),   Cell::Number(6.02e23)};
    for (const char* format : kFormats) {
        const auto path = dir / (std::string("new.") + format);
        ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", block)) << format;
        const json book = ReadWithIndependentReader(path);
        ASSERT_EQ(book["sheets"].size(), 1u) << format;
        EXPECT_EQ(book["sheets"][0]["name"], "Sheet1");
        EXPECT_EQ(CellsInside(book["sheets"][0], 100, 100), BlockCells(block)) << format;
    }
}

// Two-sheet workbooks from other writers: only A1:V3 of "Sheet1" changes; the cell format
// of a replaced cell stays; the other sheet, the cells beside and below the block (styled
// blanks that ran across its edge among them), a formula, merged cells, a row height and
// a column width stay as they were.
TEST(Workbook, MergeReplacesOnlyTheBlock)
{
    ScratchDir dir;
    const SheetBlock block = MakeBlock(3, 22);
    for (const char* format : kFormats) {
        const auto path = dir / (std::string("fixture.") + format);
        MakeFixture(path);
        const json before = ReadWithIndependentReader(path);
        ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", block)) << format;
        const json after = ReadWithIndependentReader(path);

        ASSERT_EQ(after["sheets"].size(), 2u) << format;
        EXPECT_EQ(after["sheets"][0], before["sheets"][0]) << format;  // "Data"
        const json& sheet = *FindSheet(after, "Sheet1");
        EXPECT_EQ(CellsOutside(sheet, 3, 22), CellsOutside(*FindSheet(before, "Sheet1"), 3, 22)) << format;
        EXPECT_FALSE(CellsOutside(sheet, 3, 22).empty());
        EXPECT_EQ(CellsInside(sheet, 3, 22), BlockCells(block)) << format;
        for (const char* kept : {"merged", "heights", "widths"}) {
            EXPECT_EQ(sheet[kept], (*FindSheet(before, "Sheet1"))[kept]) << format << " " << kept;
            EXPECT_FALSE(sheet[kept].empty()) << format << " " << kept;
        }
        for (const auto& cell : sheet["cells"])
            if (cell[0] == 2 && cell[1] == 1) {
                EXPECT_EQ(cell[4], "0.000") << format;
            }

        // A second export over the first gives the same workbook content.
        ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", block)) << format;
        EXPECT_EQ(ReadWithIndependentReader(path), after) << format;
    }
}

TEST(Workbook, MissingSheetIsAddedLast)
{
    ScratchDir dir;
    const SheetBlock block = MakeBlock(2, 22);
    for (const char* format : kFormats) {
        const auto path = dir / (std::string("nosheet.") + format);
        MakeFixture(path, false);
        const json before = ReadWithIndependentReader(path);
        ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", block)) << format;
        const json after = ReadWithIndependentReader(path);
        ASSERT_EQ(after["sheets"].size(), 3u) << format;
        EXPECT_EQ(after["sheets"][0], before["sheets"][0]) << format;
        EXPECT_EQ(after["sheets"][1], before["sheets"][1]) << format;
        EXPECT_EQ(after["sheets"][2]["name"], "Sheet1") << format;
        EXPECT_EQ(CellsInside(after["sheets"][2], 100, 100), BlockCells(block)) << format;
    }
}

// The largest .xls sheet (a heading and 65,535 data rows) is written and read; one row more
// is refused before anything is written.
TEST(Workbook, XlsRowLimit)
{
    ScratchDir dir;
    const auto path = dir / "big.xls";
    ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", MakeBlock(kXlsMaxRows, 22)));
    int status = 0;
    const std::string out =
        RunProgram(std::string(kPython) +
                       " -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Sheet1'); "
                       "print(s.nrows, s.ncols, s.cell_value(65535, 21), s.cell_value(65535, 1))\" '" +
                       path.string() + "'",
                   status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "65536 22 6553502.625 t65535.1\n");

    const auto before = ReadBytes(path);
    const auto error = ExportWorkbookFile(path, "Sheet1", MakeBlock(kXlsMaxRows + 1, 22));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::TooLarge);
    EXPECT_EQ(ReadBytes(path), before);
}

// What cannot be updated faithfully is refused, and the file stays as it was.
TEST(Workbook, RefusedTargetsAreLeftUntouched)
{
    ScratchDir dir;
    const SheetBlock block = MakeBlock(2, 22);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"text.xls", {'h', 'e', 'l', 'l', 'o'}},
        {"text.xlsx", {'h', 'e', 'l', 'l', 'o'}},
        {"empty.xls", {}},
    };
    // Real workbooks cut short, and each format under the other's name.
    for (const char* format : kFormats) {
        const auto good = dir / (std::string("good.") + format);
        MakeFixture(good);
        const auto bytes = ReadBytes(good);
        cases.push_back(
            {format == std::string("xls") ? "cut.xls" : "cut.xlsx",
             std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 2 / 3))});
        cases.push_back({format == std::string("xls") ? "swapped.xlsx" : "swapped.xls", bytes});
    }
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(ExportWorkbookFile(path, "Sheet1", block)) << c.name;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
    }
    // Only nothing in the folder but the files themselves: no temporary file is left.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, cases.size() + 2);

    // A folder that cannot be written.
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    if (::access(locked.c_str(), W_OK) != 0) {  // root may write anyway
        const auto error = ExportWorkbookFile(locked / "out.xls", "Sheet1", block);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Io);
    }
    ::chmod(locked.c_str(), 0700);
}

TEST(Workbook, FormatFromTheExtensionInAnyLetterCase)
{
    const struct {
        const char* name;
        std::optional<WorkbookFormat> format;
    } cases[] = {{"a.xls", WorkbookFormat::kXls},   {"a.XLS", WorkbookFormat::kXls},
                 {"a.Xls", WorkbookFormat::kXls},   {"a.xlsx", WorkbookFormat::kXlsx},
                 {"A.XlsX", WorkbookFormat::kXlsx}, {"a.xlsm", std::nullopt},
                 {"a.txt", std::nullopt},           {"xls", std::nullopt},
                 {"dir.xls/a", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(WorkbookFormatOfPath(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace orv::workbook

namespace orv::workbook {
namespace {

using namespace testing;

// A workbook of our own whose sheet is given as XML, with a calculation chain.
std::vector<std::uint8_t> XlsxWithSheetData(const std::string& sheetData)
{
    std::vector<std::uint8_t> book;
    EXPECT_FALSE(WriteXlsxWorkbook({}, "Sheet1", MakeBlock(1, 1), book));
    std::vector<ZipEntry> entries;
    EXPECT_FALSE(ReadZipEntries(book, entries));
    auto text = [](const ZipEntry& e) { return std::string(e.data.begin(), e.data.end()); };
    for (ZipEntry& e : entries) {
        std::string xml = text(e);
        if (e.name == "xl/worksheets/sheet1.xml") {
            const auto begin = xml.find("<sheetData>"), end = xml.find("</sheetData>");
            xml = xml.substr(0, begin) + "<sheetData>" + sheetData + xml.substr(end);
        } else if (e.name == "xl/_rels/workbook.xml.rels") {
            xml.insert(xml.find("</Relationships>"),
                       "<Relationship Id=\"rId99\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
                       "Target=\"calcChain.xml\"/>");
        } else if (e.name == "[Content_Types].xml") {
            xml.insert(xml.find("</Types>"),
                       "<Override PartName=\"/xl/calcChain.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
        }
        e.data.assign(xml.begin(), xml.end());
    }
    const std::string chain = "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c "
                              "r=\"A1\" i=\"1\"/></calcChain>";
    entries.push_back({"xl/calcChain.xml", std::vector<std::uint8_t>(chain.begin(), chain.end())});
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(WriteZipEntries(entries, out));
    return out;
}

// A replaced formula takes the calculation chain with it (a spreadsheet program rebuilds
// it, where a stale one makes it repair the file); a formula shared with cells beyond the
// block cannot be replaced, and nothing is written.
TEST(Workbook, XlsxFormulasInTheBlock)
{
    ScratchDir dir;
    const SheetBlock block = MakeBlock(2, 22);
    std::vector<std::uint8_t> out;
    ASSERT_FALSE(WriteXlsxWorkbook(XlsxWithSheetData("<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c></row>"), "Sheet1",
                                   block, out));
    std::vector<ZipEntry> entries;
    ASSERT_FALSE(ReadZipEntries(out, entries));
    for (const ZipEntry& e : entries) {
        const std::string xml(e.data.begin(), e.data.end());
        EXPECT_NE(e.name, "xl/calcChain.xml");
        EXPECT_EQ(xml.find("calcChain"), std::string::npos) << e.name;
    }
    WriteBytes(dir / "formula.xlsx", out);
    EXPECT_EQ(CellsOutside(*FindSheet(ReadWithIndependentReader(dir / "formula.xlsx"), "Sheet1"), 2, 22),
              nlohmann::json::array());

    const auto shared =
        XlsxWithSheetData("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:X1\" si=\"0\">1+1</f><v>2</v></c>"
                          "<c r=\"X1\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>");
    std::vector<std::uint8_t> untouched{1, 2, 3};
    const auto error = WriteXlsxWorkbook(shared, "Sheet1", block, untouched);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message().find("shared"), std::string::npos);
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace orv::workbook

namespace orv::workbook {
namespace {

using namespace testing;

// LibreOffice, where it is installed, converts both formats to the same CSV text.
TEST(Workbook, LibreOfficeReadsBothFormats)
{
    int status = 0;
    const std::string office = RunProgram("command -v soffice || command -v libreoffice", status);
    if (status != 0 || office.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    ScratchDir dir;
    SheetBlock block;
    block.columns = 3;
    block.cells = {Cell::Text("No."), Cell::Text("Rel Time"), Cell::Text("MD"),
                   Cell::Number(1),   Cell::Text("00:05:30"), Cell::Number(1234.5)};
    for (const char* format : kFormats) {
        const auto path = dir / (std::string("office.") + format);
        ASSERT_FALSE(ExportWorkbookFile(path, "Sheet1", block));
        RunProgram("cd '" + dir.path().string() + "' && '" + office.substr(0, office.find('\n')) +
                       "' --headless --convert-to csv --outdir csv-" + format + " '" + path.string() + "' 2>&1",
                   status);
        ASSERT_EQ(status, 0) << format;
        const auto csv = ReadBytes(dir / (std::string("csv-") + format) / "office.csv");
        EXPECT_EQ(std::string(csv.begin(), csv.end()), "No.,Rel Time,MD\n1,00:05:30,1234.5\n") << format;
    }
}

}  // namespace
}  // namespace orv::workbook
