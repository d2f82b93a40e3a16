#pragma once
// Writing a whole file so that readers see either the old file or the new one, never a
// part of it.

#include <cstdint>
#include <filesystem>
#include <span>

namespace orv {

// Writes the bytes to `path` through a new temporary file beside it, flushed to disk and
// renamed over the target. When anything fails the temporary file is removed and an
// existing target is left unchanged; a replaced target keeps its permissions.
// Returns 0, or the system's error number of the step that failed.
int WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace orv
