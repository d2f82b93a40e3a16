// Feeds arbitrary bytes to the .xlsx merge as an existing workbook: the zip container,
// the package relationships and the workbook and sheet XML. A refused input must leave
// the output untouched; an accepted one must give a workbook the merge reads again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "orv/workbook/xlsx_workbook.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "xlsx merge oracle failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using orv::workbook::Cell;
    if (size == 0) return 0;
    orv::workbook::SheetBlock block;
    block.columns = 3;
    block.cells = {Cell::Text("No."), Cell::Text(" a "), Cell::Number(1.5), Cell::Number(2), Cell::Text("x"), Cell::Number(-3)};
    std::vector<std::uint8_t> out{0x42};
    if (orv::workbook::WriteXlsxWorkbook(std::span<const std::uint8_t>(data, size), "Sheet1", block, out)) {
        Check(out.size() == 1 && out[0] == 0x42, "refused merge changed its output");
        return 0;
    }
    std::vector<std::uint8_t> second;
    Check(!orv::workbook::WriteXlsxWorkbook(out, "Sheet1", block, second), "merged workbook refused");
    return 0;
}
