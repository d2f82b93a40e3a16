// Feeds arbitrary bytes to the .xlsx merge as an existing workbook. A zip archive ("PK")
// goes in as it stands, to reach the container reader; anything else is read as parts,
// each a name line and its data, separated by lines "=====", and packed into an archive
// first, so the XML of the parts is reached directly. A refused input must leave the
// output untouched; an accepted one must give a workbook the merge reads again.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "orv/workbook/xlsx_workbook.h"
#include "orv/workbook/zip_container.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "xlsx merge oracle failed: %s\n", what);
        std::abort();
    }
}

std::vector<std::uint8_t> PackParts(std::string_view text)
{
    std::vector<orv::workbook::ZipEntry> entries;
    constexpr std::string_view kSeparator = "\n=====\n";
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(kSeparator), text.size());
        const std::string_view part = text.substr(0, end);
        const std::size_t newline = std::min(part.find('\n'), part.size());
        const std::string_view name = part.substr(0, newline), data = part.substr(std::min(newline + 1, part.size()));
        if (!name.empty() && name.find('\0') == std::string_view::npos)
            entries.push_back({std::string(name), std::vector<std::uint8_t>(data.begin(), data.end())});
        text = text.substr(std::min(end + kSeparator.size(), text.size()));
    }
    std::vector<std::uint8_t> archive;
    if (orv::workbook::WriteZipEntries(entries, archive)) archive.clear();
    return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using orv::workbook::Cell;
    if (size == 0) return 0;
    orv::workbook::SheetBlock block;
    block.columns = 3;
    block.cells = {Cell::Text("No."), Cell::Text(" a "), Cell::Number(1.5),
                   Cell::Number(2),   Cell::Text("x"),   Cell::Number(-3)};
    std::vector<std::uint8_t> packed;
    if (size < 2 || data[0] != 'P' || data[1] != 'K') {
        packed = PackParts(std::string_view(reinterpret_cast<const char*>(data), size));
        if (packed.empty()) return 0;
    }
    const auto existing =
        packed.empty() ? std::span<const std::uint8_t>(data, size) : std::span<const std::uint8_t>(packed);
    std::vector<std::uint8_t> out{0x42};
    if (orv::workbook::WriteXlsxWorkbook(existing, "Sheet1", block, out)) {
        Check(out.size() == 1 && out[0] == 0x42, "refused merge changed its output");
        return 0;
    }
    std::vector<std::uint8_t> second;
    Check(!orv::workbook::WriteXlsxWorkbook(out, "Sheet1", block, second), "merged workbook refused");
    return 0;
}
