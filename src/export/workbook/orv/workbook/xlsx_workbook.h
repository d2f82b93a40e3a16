#pragma once
// Office Open XML workbooks (.xlsx): a zip archive of XML parts. "[Content_Types].xml"
// names the type of each part; "_rels/.rels" points to the workbook part (usually
// "xl/workbook.xml"), whose <sheets> list names each sheet with a relationship id that
// "xl/_rels/workbook.xml.rels" resolves to its worksheet part. A worksheet holds
// <sheetData> with <row r="n"> elements in ascending order and in each its <c r="A1">
// cells in column order: a number in <v>, a text inline (t="inlineStr", <is><t>) or
// shared, a formula in <f>, the cell format index in s. "xl/calcChain.xml", when present,
// lists the formula cells.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "orv/survey/error.h"
#include "orv/workbook/sheet_block.h"

namespace orv::workbook {

inline constexpr std::size_t kXlsxMaxRows = 1048576;
inline constexpr std::size_t kXlsxMaxColumns = 16384;

// Writes `block` into the cells from A1 on of the sheet `sheetName` (found without regard
// to letter case, added as the last sheet when missing) and returns the whole workbook in
// `out`. With `existing` empty a new workbook with that one sheet is made; otherwise every
// other part, sheet, cell and format of `existing` is kept, and a replaced cell keeps its
// cell format. `existing` is treated as hostile input; on any error `out` is unchanged.
std::optional<Error> WriteXlsxWorkbook(std::span<const std::uint8_t> existing, std::string_view sheetName,
                                       const SheetBlock& block, std::vector<std::uint8_t>& out);

}  // namespace orv::workbook
