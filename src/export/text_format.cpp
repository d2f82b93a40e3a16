#include "orv/export/text_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "orv/survey/atomic_file.h"
#include "orv/survey/byte_io.h"
#include "orv/survey/file_descriptor.h"

namespace orv::exports {
namespace {

constexpr std::size_t kTitleOffset = 0, kSeparatorOffset = 4, kIdsOffset = 8, kCountOffset = 96;

}  // namespace

std::span<const std::int32_t> ExportFormat::chosen() const
{
    const std::size_t n = chosenCount < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(chosenCount), kQuantityCount);
    return std::span<const std::int32_t>(chosenIds.data(), n);
}

bool IsValidFormat(const ExportFormat& format)
{
    if (format.chosenCount < 0 || format.chosenCount > kQuantityCount) return false;
    std::array<bool, kQuantityCount> seen{};
    for (const std::int32_t id : format.chosen()) {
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
    for (std::size_t i = 0; i < kQuantityCount; ++i) StoreLE(image.data() + kIdsOffset + 4 * i, format.chosenIds[i]);
    StoreLE(image.data() + kCountOffset, format.chosenCount);
    return image;
}

std::optional<ExportFormat> DecodeExportFormat(std::span<const std::uint8_t> image)
{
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
    auto unreadable = [&](int error) {
        loaded.problem = Error(ErrorKind::Io, "Cannot read " + path.string() + ": " + std::strerror(error) +
                                                  "; the default settings are used.");
        return loaded;
    };
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return loaded;
        return unreadable(errno);
    }
    // One byte more than the layout, so that a longer file shows as damaged.
    std::array<std::uint8_t, kExportFormatFileSize + 1> image{};
    std::size_t got = 0;
    while (got < image.size()) {
        const ssize_t r = ::read(fd.get(), image.data() + got, image.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return unreadable(errno);
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    if (auto format = DecodeExportFormat(std::span<const std::uint8_t>(image.data(), got))) {
        loaded.format = *format;
        return loaded;
    }
    loaded.problem = Error(ErrorKind::BadFormat, path.string() + " is damaged; the default settings are used.");
    return loaded;
}

std::optional<Error> SaveExportFormat(const std::filesystem::path& path, const ExportFormat& format)
{
    const auto image = EncodeExportFormat(format);
    if (const int error = WriteFileAtomically(path, image); error != 0)
        return Error(ErrorKind::Io, "Cannot write " + path.string() + ": " + std::strerror(error));
    return std::nullopt;
}

}  // namespace orv::exports
