/*
 * Stores the export settings as a fixed-size little-endian image and moves them between memory and
 * a file. EncodeExportFormat writes the title, the separator, every id slot and the count at fixed
 * offsets. DecodeExportFormat reads them back and accepts the result only if IsValidFormat passes.
 * LoadExportFormat falls back to the default ExportFormat when the file is missing, unreadable or
 * damaged, and reports the last two through LoadedFormat::problem.
 */
#include "orv/export/text_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "orv/survey/byte_io.h"
#include "orv/survey/file_io.h"

namespace orv::exports {
namespace {

// Byte offsets within the image; each field is a 4-byte little-endian int32, and the ids follow
// one another from kIdsOffset.
constexpr std::size_t kTitleOffset = 0, kSeparatorOffset = 4, kIdsOffset = 8, kCountOffset = 96;

}  // namespace

std::span<const std::int32_t> ExportFormat::chosen() const
{
    // Clamps the stored count into 0..kQuantityCount, so the span stays within chosenIds even for
    // a count that IsValidFormat would reject; a count of -3 gives an empty span.
    const std::size_t n =
        chosenCount < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(chosenCount), kQuantityCount);
    return std::span<const std::int32_t>(chosenIds.data(), n);
}

bool IsValidFormat(const ExportFormat& format)
{
    // The range test must come first because chosen() clamps without complaint; a count above
    // kQuantityCount has to be rejected, not cut down.
    if (format.chosenCount < 0 || format.chosenCount > kQuantityCount) return false;
    std::array<bool, kQuantityCount> seen{};
    for (const std::int32_t id : format.chosen()) {
        // Each chosen id must be a valid index and appear once: ids {2, 5} pass, while {2, 2} fail
        // on the second 2 because seen[2] is already set. Slots past chosenCount are not checked.
        if (id < 0 || id >= kQuantityCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

std::array<std::uint8_t, kExportFormatFileSize> EncodeExportFormat(const ExportFormat& format)
{
    std::array<std::uint8_t, kExportFormatFileSize> image{};
    StoreLE(image.data() + kTitleOffset, format.exportTitle);
    StoreLE(image.data() + kSeparatorOffset, format.spaceSeparator);
    // All kQuantityCount slots are written, including those past chosenCount, so unused slots
    // survive a save and a load unchanged.
    for (std::size_t i = 0; i < kQuantityCount; ++i) StoreLE(image.data() + kIdsOffset + 4 * i, format.chosenIds[i]);
    StoreLE(image.data() + kCountOffset, format.chosenCount);
    return image;
}

std::optional<ExportFormat> DecodeExportFormat(std::span<const std::uint8_t> image)
{
    // Only an image of exactly kExportFormatFileSize bytes is decoded; the empty span that
    // LoadExportFormat passes for a wrongly sized file yields none.
    if (image.size() != kExportFormatFileSize) return std::nullopt;
    ExportFormat format;
    format.exportTitle = LoadLE<std::int32_t>(image.data() + kTitleOffset);
    format.spaceSeparator = LoadLE<std::int32_t>(image.data() + kSeparatorOffset);
    for (std::size_t i = 0; i < kQuantityCount; ++i)
        format.chosenIds[i] = LoadLE<std::int32_t>(image.data() + kIdsOffset + 4 * i);
    format.chosenCount = LoadLE<std::int32_t>(image.data() + kCountOffset);
    if (!IsValidFormat(format)) return std::nullopt;
    return format;
}

LoadedFormat LoadExportFormat(const std::filesystem::path& path)
{
    LoadedFormat loaded;
    std::error_code status;
    // A file known not to exist leaves the default settings with no problem; if the existence
    // check itself fails, opening goes ahead so that the open error is reported.
    if (!std::filesystem::exists(path, status) && !status) return loaded;
    InputFile file;
    auto unreadable = [&](const Error& error) {
        loaded.problem = Error(ErrorKind::Io, error.message() + "; the default settings are used.");
        return loaded;
    };
    if (auto error = file.open(path)) return unreadable(*error);
    // A file of another size is damaged; only the layout's bytes are read.
    std::array<std::uint8_t, kExportFormatFileSize> image{};
    std::size_t got = 0;
    // With any other size, or with a read that fails without an I/O error, got stays 0, and the
    // empty span makes decoding fail, which is reported as damage.
    if (file.size() == image.size()) {
        if (file.read(image))
            got = image.size();
        else if (file.ioError())
            return unreadable(*file.ioError());
    }
    if (auto format = DecodeExportFormat(std::span<const std::uint8_t>(image.data(), got))) {
        loaded.format = *format;
        return loaded;
    }
    loaded.problem = Error(ErrorKind::BadFormat, PathText(path) + " is damaged; the default settings are used.");
    return loaded;
}

std::optional<Error> SaveExportFormat(const std::filesystem::path& path, const ExportFormat& format)
{
    const auto image = EncodeExportFormat(format);
    return ReplaceFileContents(path, image);
}

}  // namespace orv::exports
