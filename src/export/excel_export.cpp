/*
 * Turns the ticked rows of a ListRows into one SheetBlock and writes it to a workbook file.
 * ExcelTable puts the kQuantityCount headings first, then one cell per quantity for each ticked
 * row, reading numbers from the shown cell texts through ExcelNumberOfText. ExportExcel builds
 * that block, refuses an .xls target whose row limit it would exceed, and passes the rest to the
 * workbook writer.
 */
#include "orv/export/excel_export.h"

#include <cmath>
#include <string>

#include "orv/export/quantities.h"
#include "orv/survey/angles.h"
#include "orv/survey/number_scan.h"
#include "orv/workbook/workbook_file.h"
#include "orv/workbook/xls_workbook.h"

namespace orv::exports {

double ExcelNumberOfText(std::string_view text)
{
    // Only a decimal number counts: no blanks before it, no "inf" or "nan".
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i < text.size() && text[i] == '.') ++i;
    // With an optional sign and point skipped, a digit must follow: "-.5" goes on to the scanner,
    // while "", "-" and ".x" return 0 here.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0.0;
    // No scan result and a non-finite one both end as 0.
    const double value = ScanLeadingNumber(text).value_or(0.0);
    return std::isfinite(value) ? value : 0.0;
}

workbook::SheetBlock ExcelTable(const ListRows& list, float declination)
{
    using workbook::Cell;
    const std::vector<std::size_t> rows = TickedRows(list);
    workbook::SheetBlock block;
    block.columns = kQuantityCount;
    block.cells.reserve((rows.size() + 1) * kQuantityCount);
    // The heading row comes first, which is why ExportExcel subtracts one row from the block.
    for (std::string_view heading : QuantityNames()) block.cells.push_back(Cell::Text(std::string(heading)));
    for (std::size_t row : rows) {
        for (int id = 0; id < kQuantityCount; ++id) {
            switch (id) {
            case kQtyNo:
                block.cells.push_back(Cell::Number(ExcelNumberOfText(list.cellText(row, view::kColNo))));
                break;
            case kQtyRelTime:
            case kQtyStdTime: block.cells.push_back(Cell::Text(list.cellText(row, ListColumnOfQuantity(id)))); break;
            case kQtyTrueAzi: {
                const double magAzi = ExcelNumberOfText(list.cellText(row, view::kColMagAzi));
                // Kept in double precision, unlike TrueAzimuth; e.g. MagAzi 350 and declination 15
                // give 365, stored as 5.
                block.cells.push_back(Cell::Number(NormalizeAngle(magAzi + static_cast<double>(declination))));
                break;
            }
            case kQtyDeclination: block.cells.push_back(Cell::Number(static_cast<double>(declination))); break;
            default:
                // Every id that reaches here has a list column; the three whose column is -1 are
                // handled above.
                block.cells.push_back(Cell::Number(ExcelNumberOfText(list.cellText(row, ListColumnOfQuantity(id)))));
            }
        }
    }
    return block;
}

std::optional<Error> ExportExcel(const std::filesystem::path& path, const ListRows& list, float declination)
{
    const workbook::SheetBlock table = ExcelTable(list, declination);
    const std::size_t rows = table.rows() - 1;
    // The heading takes one .xls row, so the ticked rows must stay below kXlsMaxRows; .xlsx
    // targets get no check here.
    if (workbook::WorkbookFormatOfPath(path) == workbook::WorkbookFormat::kXls && rows >= workbook::kXlsMaxRows)
        return Error(ErrorKind::TooLarge, "An Excel 97-2003 (.xls) work sheet holds at most " +
                                              std::to_string(workbook::kXlsMaxRows - 1) + " rows below its headings; " +
                                              std::to_string(rows) +
                                              " rows are ticked. Choose .xlsx or tick fewer rows.");
    return workbook::ExportWorkbookFile(path, kExcelSheetName, table);
}

}  // namespace orv::exports
