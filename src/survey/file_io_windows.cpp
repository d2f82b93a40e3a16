// Stored files on Windows: the wide-character file API (binary always, any Unicode name,
// 64-bit sizes). A replace writes a temporary file with the target's attributes, flushes
// it with FlushFileBuffers and renames it over the target with MoveFileExW, which replaces
// the name in one step. (ReplaceFileW is not used: some implementations of it leave
// backup files behind or replace a folder.) While another program has the target open, the
// rename fails with a sharing, lock or access violation; it is retried for about a second.

#include "orv/survey/file_io.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace orv {
namespace {

constexpr int kAttempts = 20;
constexpr DWORD kPauseMs = 50;

std::string Utf8(const wchar_t* text, int units)
{
    if (units <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), size, nullptr, nullptr);
    return out;
}

// The system's text for an error code, without the closing period and line break.
std::string SystemText(DWORD code)
{
    wchar_t buffer[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 512, nullptr);
    while (n > 0 &&
           (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L'.' || buffer[n - 1] == L' '))
        --n;
    if (n == 0) return "system error " + std::to_string(code);
    return Utf8(buffer, static_cast<int>(n));
}

Error IoError(const char* verb, const std::filesystem::path& path, DWORD code)
{
    return Error(ErrorKind::Io, std::string(verb) + " " + PathText(path) + ": " + SystemText(code));
}

// Another program holds the file; worth waiting a moment for. (A rename over a file that
// is open without delete sharing is refused as an access violation; a read-only file or a
// folder, refused the same way, is ruled out before the rename.)
bool IsBusy(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

// The attributes a replacing file takes over from the file it replaces.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Runs `step` (which returns 0 or an error code) until it succeeds, fails for another
// reason than a busy file, or the attempts are used up; returns its last result.
template <typename Step>
DWORD Retrying(Step step)
{
    DWORD code = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        code = step();
        if (code == 0 || !IsBusy(code)) return code;
        Sleep(kPauseMs);
    }
    return code;
}

class Handle
{
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (valid()) CloseHandle(m_h);
    }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    HANDLE get() const { return m_h; }
    // Closes now and reports the close's own error (0 when it succeeded).
    DWORD close()
    {
        const HANDLE h = m_h;
        m_h = INVALID_HANDLE_VALUE;
        return CloseHandle(h) ? 0 : GetLastError();
    }

private:
    HANDLE m_h;
};

// Creates a new, uniquely named file in `folder` for writing.
HANDLE CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& target, DWORD attributes,
                       std::filesystem::path& name, DWORD& error)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[24];
        std::swprintf(suffix, 24, L".%08x.tmp", static_cast<unsigned>(random()));
        std::wstring hidden(1, L'.');
        hidden.append(target.filename().native()).append(suffix);
        name = folder / hidden;
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const std::uint8_t* data, std::size_t size, DWORD& error)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (written == 0) {
            error = ERROR_WRITE_FAULT;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

InputFile::~InputFile()
{
    if (m_handle != nullptr) CloseHandle(static_cast<HANDLE>(m_handle));
}

std::optional<Error> InputFile::open(const std::filesystem::path& path)
{
    m_path = path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IoError("Cannot open", path, GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Error(ErrorKind::Io, "Cannot open " + PathText(path) + ": it is a folder");

    // Others may read it too, and may replace it meanwhile: this handle keeps reading what
    // it opened.
    HANDLE h = INVALID_HANDLE_VALUE;
    const DWORD code = Retrying([&]() -> DWORD {
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    });
    if (code != 0) return IoError("Cannot open", path, code);
    m_handle = h;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) return IoError("Cannot read", path, GetLastError());
    m_size = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    return std::nullopt;
}

bool InputFile::read(std::span<std::uint8_t> out)
{
    std::size_t got = 0;
    while (got < out.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(static_cast<HANDLE>(m_handle), out.data() + got, chunk, &n, nullptr)) {
            m_ioError = IoError("Cannot read", m_path, GetLastError());
            return false;
        }
        if (n == 0) return false;  // the file shrank while being read
        got += n;
    }
    return true;
}

std::optional<Error> ReplaceFileContents(const std::filesystem::path& target, std::span<const std::uint8_t> contents)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");

    // An existing target: a folder or a read-only file is not replaced; other attributes
    // carry over to the new file.
    DWORD attributes = 0;
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if (existing & FILE_ATTRIBUTE_DIRECTORY)
            return Error(ErrorKind::Io, "Cannot save " + PathText(target) + ": it is a folder");
        if (existing & FILE_ATTRIBUTE_READONLY) return IoError("Cannot save", target, ERROR_ACCESS_DENIED);
        attributes = existing & kKeptAttributes;
    }

    std::filesystem::path temporary;
    DWORD error = 0;
    Handle file(CreateTemporary(folder, target, attributes, temporary, error));
    if (!file.valid()) return IoError("Cannot save", target, error);

    auto fail = [&](DWORD code) {
        DeleteFileW(temporary.c_str());
        return IoError("Cannot save", target, code);
    };

    if (!WriteAll(file.get(), contents.data(), contents.size(), error)) {
        file.close();
        return fail(error);
    }
    if (!FlushFileBuffers(file.get())) {
        error = GetLastError();
        file.close();
        return fail(error);
    }
    if ((error = file.close()) != 0) return fail(error);

    error = Retrying([&]() -> DWORD {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        return GetLastError();
    });
    if (error != 0) return fail(error);
    return std::nullopt;
}

}  // namespace orv
