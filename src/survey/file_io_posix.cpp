// Stored files on POSIX systems: open/read, and a replace through a temporary file,
// fsync and rename(2), which replaces an existing name atomically.

#include "orv/survey/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace orv {
namespace {

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

Error IoError(const char* verb, const std::filesystem::path& path, int error)
{
    // Messages take the form "VERB PATH: reason", e.g. "Cannot open /x: No such file or
    // directory".
    return Error(ErrorKind::Io, std::string(verb) + " " + PathText(path) + ": " + ErrnoText(error));
}

// Owns one descriptor; a negative value means none is held.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and reports the close's own error (0 when it succeeded).
    int close()
    {
        const int fd = m_fd;
        // Cleared before closing so the destructor never closes the number a second time, even
        // when the close fails.
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// write may take fewer bytes than asked, so the loop advances: 10 bytes with a first write of 4
// leaves 6. EINTR retries; a zero-byte write becomes EIO so the loop cannot spin.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error = w < 0 ? errno : EIO;
            return false;
        }
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// Creates a new, uniquely named file in `folder` for writing.
int CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& target,
                    std::filesystem::path& name, int& error)
{
    std::random_device random;
    // Up to 16 random names; O_EXCL fails with EEXIST instead of reusing a file, so only that
    // error tries again. For "survey.dat" a name looks like ".survey.dat.1a2b3c4d.tmp", in the
    // target's own folder so the later rename stays on one file system.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string hidden(1, '.');
        hidden.append(target.filename().native()).append(suffix);
        name = folder / hidden;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST) return -1;
    }
    // After 16 collisions error holds EEXIST.
    return -1;
}

}  // namespace

InputFile::~InputFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<Error> InputFile::open(const std::filesystem::path& path)
{
    m_path = path;
    // m_path is set first so a later read error can name the file.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return IoError("Cannot open", path, errno);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return IoError("Cannot read", path, errno);
    if (S_ISDIR(info.st_mode)) return Error(ErrorKind::Io, "Cannot open " + PathText(path) + ": it is a folder");
    // A negative st_size is read as 0.
    m_size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return std::nullopt;
}

bool InputFile::read(std::span<std::uint8_t> out)
{
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t r = ::read(m_fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) m_ioError = IoError("Cannot read", m_path, errno);
        if (r <= 0) return false;  // error, or the file shrank while being read
        got += static_cast<std::size_t>(r);
    }
    return true;
}

std::optional<Error> ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> contents)
{
    // A bare name such as "a.dat" uses ".", both for the temporary file and for the folder flushed
    // at the end.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

    std::filesystem::path temporary;
    int error = 0;
    FileDescriptor fd(CreateTemporary(folder, target, temporary, error));
    if (fd.get() < 0) return IoError("Cannot save", target, error);

    // Every failure after creation removes the temporary file, so none is left behind.
    auto fail = [&](int code) {
        ::unlink(temporary.c_str());
        return IoError("Cannot save", target, code);
    };

    // A replaced file keeps its permissions.
    struct stat existing {};
    // Only the permission bits of a regular file are copied; a missing target keeps the creation
    // mode.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd.get(), existing.st_mode & 07777);

    // Order matters: write, fsync, close, then rename, so the name never points at data not yet on
    // disk.
    if (!WriteAll(fd.get(), contents.data(), contents.size(), error)) {
        fd.close();
        return fail(error);
    }
    if (::fsync(fd.get()) != 0) {
        error = errno;
        fd.close();
        return fail(error);
    }
    // Close's own error is checked as well, since a write failure can surface only there.
    if ((error = fd.close()) != 0) return fail(error);
    // On failure the existing target is untouched.
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

    // Make the rename itself durable; the data is already safe, so a failure here is not
    // reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

}  // namespace orv
