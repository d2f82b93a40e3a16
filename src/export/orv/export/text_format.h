#pragma once
// The text export's settings and their file "ExpFmt.ini", which holds no text despite its
// name: exactly 100 bytes, four fields as little-endian 32-bit integers, one after the
// other, with no header, version or check value.
//
//   offset  size  field
//        0     4  exportTitle     1: write a title line first
//        4     4  spaceSeparator  non-zero: fields separated by a blank; 0: by a comma
//        8    88  chosenIds[22]   the chosen quantity ids in export order; entries from
//                                 chosenCount on carry no meaning
//       96     4  chosenCount     0..22

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "orv/export/quantities.h"
#include "orv/survey/error.h"

namespace orv::exports {

inline constexpr const char* kExportFormatFileName = "ExpFmt.ini";
inline constexpr std::size_t kExportFormatFileSize = 100;

struct ExportFormat {
    std::int32_t exportTitle = 1;
    std::int32_t spaceSeparator = 1;
    std::array<std::int32_t, kQuantityCount> chosenIds = FilledIds();
    std::int32_t chosenCount = 0;

    char separator() const { return spaceSeparator != 0 ? ' ' : ','; }
    std::span<const std::int32_t> chosen() const;  // the first chosenCount ids

    static constexpr std::array<std::int32_t, kQuantityCount> FilledIds()
    {
        std::array<std::int32_t, kQuantityCount> ids{};
        ids.fill(-1);
        return ids;
    }
};

// True when the count is 0..22 and the chosen ids are distinct ids 0..21 (the entries
// after them are not looked at).
bool IsValidFormat(const ExportFormat& format);

std::array<std::uint8_t, kExportFormatFileSize> EncodeExportFormat(const ExportFormat& format);

// The settings of a file image; none when the image is not exactly 100 bytes or holds no
// valid choice (see IsValidFormat).
std::optional<ExportFormat> DecodeExportFormat(std::span<const std::uint8_t> image);

struct LoadedFormat {
    ExportFormat format;           // what the file holds, or the defaults
    std::optional<Error> problem;  // why the defaults stand in for a file that exists
};

// Reads the settings file. A missing file gives the defaults without a problem; a file
// that cannot be read or is damaged gives the defaults and says why.
LoadedFormat LoadExportFormat(const std::filesystem::path& path);

// Replaces the settings file (atomically); the error names the path and the system's reason.
std::optional<Error> SaveExportFormat(const std::filesystem::path& path, const ExportFormat& format);

}  // namespace orv::exports
