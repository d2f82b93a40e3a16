#pragma once
// The Excel export: the ticked rows of the survey list as a table of 22 columns, A to V,
// on the sheet "Sheet1" of an .xls or .xlsx workbook. Row 1 holds the headings, then one
// row per ticked list row in display order. Numbers are read from the texts the list
// shows; "Rel Time" and "Std Time" stay text; "TrueAzi" is the shown MagAZI plus the
// declination brought into [0, 360); "Declination" is the declination's single-precision
// value in every row.

#include <filesystem>
#include <optional>

#include "orv/export/export_rows.h"
#include "orv/survey/error.h"
#include "orv/workbook/sheet_block.h"

namespace orv::exports {

inline constexpr const char* kExcelSheetName = "Sheet1";

// The table: headings, then the ticked rows.
workbook::SheetBlock ExcelTable(const ListRows& list, float declination);

// A cell text read as a number: the decimal number at its start (optional sign, digits,
// decimal point, exponent), or 0 when it starts with none.
double ExcelNumberOfText(std::string_view text);

// Writes the table into the workbook at `path` (format from its extension, .xls or .xlsx
// in any letter case), keeping everything outside the block A1:V(k+1) of an existing
// workbook. Nothing is written when anything fails.
std::optional<Error> ExportExcel(const std::filesystem::path& path, const ListRows& list, float declination);

}  // namespace orv::exports
