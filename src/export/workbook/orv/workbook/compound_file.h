#pragma once
// The compound file that holds an Excel 97-2003 workbook: a small file system of
// storages and streams inside one file.
//
// Layout (all integers little-endian): a 512-byte header, then sectors of 512 bytes
// (version 3) or 4096 bytes (version 4), sector n starting at byte (n + 1) * sector size.
// The file allocation table (FAT) chains sectors: entry n holds the sector after n, or
// 0xFFFFFFFE at the end of a chain, 0xFFFFFFFD for a FAT sector, 0xFFFFFFFC for a DIFAT
// sector and 0xFFFFFFFF for a free one. The sectors of the FAT itself are listed in the
// header (first 109) and then in a chain of DIFAT sectors, each holding sector numbers and,
// in its last slot, the next DIFAT sector. The directory is a chain of 128-byte entries:
// a UTF-16 name, a type (1 storage, 2 stream, 5 root), a red-black tree colour, the left,
// right and child entry ids (0xFFFFFFFF for none), a class id, state bits, two time stamps,
// the first sector and the size. The children of a storage form a binary tree ordered by
// name length and then by upper-cased name. Streams shorter than 4096 bytes live in the mini
// stream (the data of the root entry) in 64-byte mini sectors chained by the mini FAT.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orv/survey/error.h"

namespace orv::workbook {

inline constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

struct CompoundEntry {
    enum Type : std::uint8_t { kEmpty = 0, kStorage = 1, kStream = 2, kRoot = 5 };
    std::u16string name;
    Type type = kEmpty;
    std::uint8_t color = 1;  // 0 red, 1 black
    std::uint32_t left = kNoEntry;
    std::uint32_t right = kNoEntry;
    std::uint32_t child = kNoEntry;
    std::array<std::uint8_t, 16> classId{};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0;
    std::uint64_t modified = 0;
    std::vector<std::uint8_t> data;  // streams only; the root's mini stream is not kept here
};

// Entry 0 is the root storage. Tree links are entry indexes.
struct CompoundFile {
    std::vector<CompoundEntry> entries;
};

// A compound file with an empty root storage.
CompoundFile NewCompoundFile();

// Parses a compound file image, checking every chain, index and size against the image.
// `out` changes only on success.
std::optional<Error> ReadCompoundFile(std::span<const std::uint8_t> image, CompoundFile& out);

// The image of a compound file (version 3, 512-byte sectors).
std::vector<std::uint8_t> WriteCompoundFile(const CompoundFile& file);

// The index of the stream of that name directly under the root (names compare without
// regard to ASCII letter case), or kNoEntry.
std::uint32_t FindRootStream(const CompoundFile& file, std::u16string_view name);

// Adds a stream directly under the root and returns its index; the root's children are
// rebuilt as a balanced tree.
std::uint32_t AddRootStream(CompoundFile& file, std::u16string_view name, std::vector<std::uint8_t> data);

}  // namespace orv::workbook
