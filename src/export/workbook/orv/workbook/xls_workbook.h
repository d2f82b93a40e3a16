#pragma once
// Excel 97-2003 workbooks (.xls): a new one, or an existing one of which only a block of
// cells on one sheet changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "orv/survey/error.h"
#include "orv/workbook/sheet_block.h"

namespace orv::workbook {

inline constexpr std::size_t kXlsMaxRows = 65536;
inline constexpr std::size_t kXlsMaxColumns = 256;
inline constexpr std::size_t kXlsMaxTextLength = 255;

// Writes `block` into the cells from A1 on of the sheet `sheetName` (found without regard
// to letter case, added as the last sheet when missing) and returns the whole workbook in
// `out`. With `existing` empty a new workbook with that one sheet is made; otherwise every
// other sheet, cell, format and record of `existing` is kept, and a replaced cell keeps its
// cell format. `existing` is treated as hostile input: anything that cannot be updated
// faithfully is refused with an error, and `out` is then left unchanged.
std::optional<Error> WriteXlsWorkbook(std::span<const std::uint8_t> existing, std::string_view sheetName,
                                      const SheetBlock& block, std::vector<std::uint8_t>& out);

}  // namespace orv::workbook
