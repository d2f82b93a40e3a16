#pragma once
// Exporting a block of cells into a workbook file: the format from the file name's
// extension, an existing workbook updated in place of only that block, and the file
// replaced atomically.

#include <filesystem>
#include <optional>
#include <string_view>

#include "orv/survey/error.h"
#include "orv/workbook/sheet_block.h"

namespace orv::workbook {

enum class WorkbookFormat { kXls, kXlsx };

// .xls or .xlsx in any letter case; none for any other name.
std::optional<WorkbookFormat> WorkbookFormatOfPath(const std::filesystem::path& path);

// Writes `block` from A1 on into the sheet `sheetName` of the workbook at `path`: an
// existing workbook keeps everything else, a missing one is created. Nothing is written
// unless the whole workbook could be made; the file is then replaced through a temporary
// file beside it, so a failure leaves the old file as it was.
std::optional<Error> ExportWorkbookFile(const std::filesystem::path& path, std::string_view sheetName,
                                        const SheetBlock& block);

}  // namespace orv::workbook
