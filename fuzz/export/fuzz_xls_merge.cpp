// Feeds arbitrary bytes to the .xls merge as an existing workbook: a compound file as it
// stands, anything else as the workbook stream of a compound file, so the records are
// reached directly. A refused input must leave the output untouched; an accepted one must
// give a workbook that the merge itself reads again. A compound file that reads must also
// write back to one that reads the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "orv/workbook/compound_file.h"
#include "orv/workbook/xls_workbook.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "xls merge oracle failed: %s\n", what);
        std::abort();
    }
}

orv::workbook::SheetBlock Block()
{
    using orv::workbook::Cell;
    orv::workbook::SheetBlock block;
    block.columns = 3;
    block.cells = {Cell::Text("No."), Cell::Text("Rel Time"), Cell::Number(1.5),
                   Cell::Number(2),   Cell::Text("x"),        Cell::Number(-3)};
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    orv::workbook::CompoundFile file;
    if (!orv::workbook::ReadCompoundFile(input, file)) {
        // What was read is written back and read again unchanged.
        orv::workbook::CompoundFile again;
        Check(!orv::workbook::ReadCompoundFile(orv::workbook::WriteCompoundFile(file), again),
              "rewritten compound file refused");
        Check(again.entries.size() == file.entries.size(), "entry count changed");
        for (std::size_t i = 0; i < file.entries.size(); ++i)
            Check(again.entries[i].data == file.entries[i].data && again.entries[i].name == file.entries[i].name,
                  "entry changed");
    }
    if (size == 0) return 0;
    std::vector<std::uint8_t> wrapped;
    if (size < 8 || data[0] != 0xD0 || data[1] != 0xCF) {
        orv::workbook::CompoundFile stream = orv::workbook::NewCompoundFile();
        orv::workbook::AddRootStream(stream, u"Workbook", std::vector<std::uint8_t>(data, data + size));
        wrapped = orv::workbook::WriteCompoundFile(stream);
    }
    const std::span<const std::uint8_t> existing = wrapped.empty() ? input : std::span<const std::uint8_t>(wrapped);
    std::vector<std::uint8_t> out{0x42};
    if (orv::workbook::WriteXlsWorkbook(existing, "Sheet1", Block(), out)) {
        Check(out.size() == 1 && out[0] == 0x42, "refused merge changed its output");
        return 0;
    }
    std::vector<std::uint8_t> second;
    Check(!orv::workbook::WriteXlsWorkbook(out, "Sheet1", Block(), second), "merged workbook refused");
    return 0;
}
