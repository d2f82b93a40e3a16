#pragma once
// The zip container of an Office Open XML workbook, read and written whole in memory
// through libzip.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "orv/survey/error.h"

namespace orv::workbook {

struct ZipEntry {
    std::string name;
    std::vector<std::uint8_t> data;
};

// Limits for hostile archives: how many entries and how many bytes they may unpack to.
inline constexpr std::size_t kMaxZipEntries = 10000;
inline constexpr std::uint64_t kMaxZipUnpackedBytes = 1ull << 30;

// Reads every entry; each is checked against its stated size and checksum.
std::optional<Error> ReadZipEntries(std::span<const std::uint8_t> archive, std::vector<ZipEntry>& out);

// An archive of the entries in their order; large ones are compressed quickly.
std::optional<Error> WriteZipEntries(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& out);

}  // namespace orv::workbook
