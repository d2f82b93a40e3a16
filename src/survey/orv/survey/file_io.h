#pragma once
// Small POSIX file helpers shared by everything that reads or writes files: an owned
// descriptor, the text of an errno value, and the atomic replacement of a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "orv/survey/error.h"

namespace orv {

// A file descriptor closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return m_fd; }
    // Closes now and reports the close's own error (0 when it succeeded).
    int close();

private:
    int m_fd;
};

std::string ErrnoText(int error);

// Writes `bytes` to a new file beside `path`, makes it durable and renames it over
// `path`. An existing target keeps its permissions, and stays unchanged when anything
// fails; no temporary file is left behind.
std::optional<Error> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace orv
