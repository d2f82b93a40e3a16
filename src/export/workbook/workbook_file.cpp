/*
 * Exports a block of cells to a workbook file. The file name's extension chooses the .xls or .xlsx
 * writer, and the existing file's bytes are handed to that writer. Only a complete result goes to
 * ReplaceFileContents. An empty byte vector tells the writers to make a new workbook, so
 * ReadExisting leaves it empty only when no file exists.
 */
#include "orv/workbook/workbook_file.h"

#include <system_error>
#include <vector>

#include "orv/survey/file_io.h"
#include "orv/workbook/xls_workbook.h"
#include "orv/workbook/xlsx_workbook.h"

namespace orv::workbook {
namespace {

// The largest existing file that is read into memory: 1 GiB.
constexpr std::uintmax_t kMaxWorkbookBytes = 1ull << 30;

// Lowers ASCII letters only; every other byte, including UTF-8 bytes, stays as it is.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// The bytes of an existing workbook; empty when there is no file at `path`.
std::optional<Error> ReadExisting(const std::filesystem::path& path, std::vector<std::uint8_t>& out)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // The missing-file case is tested before ec, so a path with no file means a new workbook
    // rather than an error.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (ec) return Error(ErrorKind::Io, "Cannot read " + PathText(path) + ": " + ec.message());
    if (status.type() != std::filesystem::file_type::regular)
        return Error(ErrorKind::InvalidArgument, PathText(path) + " is not a workbook file.");
    InputFile file;
    if (auto error = file.open(path)) return error;
    // An empty file is refused instead of being treated like a missing one, because empty bytes
    // would make the writers silently build a new workbook over it.
    if (file.size() == 0) return Error(ErrorKind::BadFormat, PathText(path) + " is empty, not a workbook.");
    if (file.size() > kMaxWorkbookBytes)
        return Error(ErrorKind::TooLarge, PathText(path) + " is too large for a workbook.");
    out.resize(static_cast<std::size_t>(file.size()));
    if (!file.read(out))
        return file.ioError() ? *file.ioError() : Error(ErrorKind::Io, "Cannot read " + PathText(path) + ".");
    return std::nullopt;
}

}  // namespace

std::optional<WorkbookFormat> WorkbookFormatOfPath(const std::filesystem::path& path)
{
    const std::string extension = Lower(path.extension().string());
    if (extension == ".xls") return WorkbookFormat::kXls;
    if (extension == ".xlsx") return WorkbookFormat::kXlsx;
    return std::nullopt;
}

std::optional<Error> ExportWorkbookFile(const std::filesystem::path& path, std::string_view sheetName,
                                        const SheetBlock& block)
{
    const auto format = WorkbookFormatOfPath(path);
    if (!format)
        return Error(ErrorKind::InvalidArgument, "A workbook file name ends in .xls or .xlsx: " + path.string());
    std::vector<std::uint8_t> existing;
    if (auto error = ReadExisting(path, existing)) return error;
    std::vector<std::uint8_t> workbook;
    // Both writers leave workbook untouched on error, so nothing partial can reach the file.
    auto error = *format == WorkbookFormat::kXls ? WriteXlsWorkbook(existing, sheetName, block, workbook)
                                                 : WriteXlsxWorkbook(existing, sheetName, block, workbook);
    if (error) {
        // Only errors found while updating an existing file get its file name as a prefix; without
        // a file, the error comes from the block or the sheet name.
        if (existing.empty()) return error;
        return Error(error->kind(), path.filename().string() + ": " + error->message());
    }
    return ReplaceFileContents(path, workbook);
}

}  // namespace orv::workbook
