/*
 * Replaces a file's contents so that readers see either all of the old bytes or all of the new
 * ones. The data is written to a uniquely named hidden temporary in the same folder, flushed to
 * disk, then renamed over the target, and finally the folder is flushed. WriteFileAtomically
 * returns 0 or an errno value, and unlinks the temporary on any failure after creating it.
 */
#include "orv/survey/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "orv/survey/file_descriptor.h"

namespace orv {
namespace {

// Repeats partial writes until done and retries on EINTR. A zero-byte write is reported as EIO so
// the loop cannot spin forever.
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
    // Names look like ".<target>.<8 hex digits>.tmp". O_EXCL never opens an existing file; on
    // EEXIST a new name is tried, up to 16 times, while any other error stops at once.
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string hidden(1, '.');
        hidden.append(target.filename().string()).append(suffix);
        name = folder / hidden;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        error = errno;
        if (error != EEXIST) return -1;
    }
    // After 16 collisions, error is left holding EEXIST.
    return -1;
}

}  // namespace

int WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    // The temporary lives beside the target because rename replaces atomically only within one
    // filesystem.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    std::filesystem::path temporary;
    int error = EEXIST;
    FileDescriptor fd(CreateTemporary(folder, path, temporary, error));
    if (fd.get() < 0) return error;

    auto fail = [&](int code) {
        ::unlink(temporary.c_str());
        return code;
    };

    // A replaced file keeps its permissions.
    struct stat existing {};
    // A new target gets mode 0666 minus the umask; the fchmod result is ignored.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd.get(), existing.st_mode & 07777);

    if (!WriteAll(fd.get(), bytes.data(), bytes.size(), error)) {
        fd.close();
        return fail(error);
    }
    // Flushing before the rename keeps the rename from exposing data that is not yet on disk.
    if (::fsync(fd.get()) != 0) {
        error = errno;
        fd.close();
        return fail(error);
    }
    // close can report delayed write errors, so its result is checked as well.
    if ((error = fd.close()) != 0) return fail(error);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);

    // Make the rename itself durable; the data is already safe, so a failure here is not
    // reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace orv
