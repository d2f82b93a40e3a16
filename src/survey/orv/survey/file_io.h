#pragma once
// Stored files on every system: reads in binary mode with Unicode names, and an atomic
// replace. A replace writes the new contents to a temporary file beside the target,
// flushes them to the disk, then gives the temporary file the target's name in one step,
// so a reader sees either the old or the new contents, never a mix. A replaced file keeps
// its permissions (POSIX mode bits; Windows attributes). Where the system
// refuses a step because another program holds the file (Windows sharing and lock
// violations), the step is retried for about a second before the save is reported failed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "orv/survey/error.h"

namespace orv {

// A path as UTF-8 text for messages, whatever the system's own encoding of names.
inline std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path named by UTF-8 text (a command-line argument, a setting). A path made straight
// from a narrow string takes it in the system's code page on Windows, not as UTF-8.
inline std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A file opened for reading, closed when the object goes.
class InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens a regular file; errors are "Cannot open|read PATH: reason".
    std::optional<Error> open(const std::filesystem::path& path);
    // The file's size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Reads exactly out.size() bytes; false at the end of the file or on an error, which
    // ioError() then describes.
    bool read(std::span<std::uint8_t> out);
    const std::optional<Error>& ioError() const { return m_ioError; }

private:
    std::filesystem::path m_path;
    std::uint64_t m_size = 0;
    std::optional<Error> m_ioError;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Replaces (or creates) `target` with `contents` atomically; errors are
// "Cannot save PATH: reason", and leave an existing target unchanged and no temporary
// file behind.
std::optional<Error> ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

}  // namespace orv
