#pragma once
// The block of cells an export writes into a work sheet: rows of numbers and texts that
// replace the cells from A1 on, row-major.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::workbook {

struct Cell {
    enum Kind { kNumber, kText };
    Kind kind = kNumber;
    double number = 0.0;
    std::string text;  // UTF-8

    static Cell Number(double value) { return Cell{kNumber, value, {}}; }
    static Cell Text(std::string value) { return Cell{kText, 0.0, std::move(value)}; }
};

struct SheetBlock {
    std::size_t columns = 0;
    std::vector<Cell> cells;  // rows() * columns, row-major

    std::size_t rows() const { return columns ? cells.size() / columns : 0; }
    const Cell& at(std::size_t row, std::size_t column) const { return cells[row * columns + column]; }
};

// UTF-16 code units of a UTF-8 text; a malformed sequence reads as U+FFFD.
std::u16string Utf16OfUtf8(std::string_view text);

}  // namespace orv::workbook
