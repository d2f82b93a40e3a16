/*
 * Provides the spelling helpers for port names. SplitPortList cuts a list at the separator,
 * WindowsPortPath rewrites COM names into one form, NativePortPath applies that form only on
 * Windows, and PortBaseName takes the last path component.
 */
#include "orv/device/port_names.h"

namespace orv::device {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::vector<std::string> SplitPortList(std::string_view value, char separator)
{
    std::vector<std::string> entries;
    while (!value.empty()) {
        const auto at = value.find(separator);
        // A separator at the front marks an empty entry, which is skipped: "a::b" gives "a" and
        // "b".
        if (at != 0) entries.emplace_back(value.substr(0, at));
        value = at == std::string_view::npos ? std::string_view{} : value.substr(at + 1);
    }
    return entries;
}

std::string WindowsPortPath(std::string_view name)
{
    std::string_view bare = name;
    if (bare.substr(0, kDevicePrefix.size()) == kDevicePrefix) bare.remove_prefix(kDevicePrefix.size());
    // Requiring at least four characters leaves one or more after "COM", so digits.front() below
    // is valid.
    if (bare.size() < 4 || Upper(bare[0]) != 'C' || Upper(bare[1]) != 'O' || Upper(bare[2]) != 'M')
        return std::string(name);
    const std::string_view digits = bare.substr(3);
    // "COM05" and "COM1000" are returned unchanged. "com12" becomes "\\.\COM12", and "\\.\com3"
    // becomes "COM3".
    if (digits.front() == '0' || digits.size() > 3) return std::string(name);
    for (char c : digits)
        if (c < '0' || c > '9') return std::string(name);
    const std::string port = "COM" + std::string(digits);
    return digits.size() == 1 ? port : std::string(kDevicePrefix) + port;
}

std::string NativePortPath(std::string_view name)
{
#ifdef _WIN32
    return WindowsPortPath(name);
#else
    return std::string(name);
#endif
}

std::string_view PortBaseName(std::string_view path)
{
#ifdef _WIN32
    const auto slash = path.find_last_of("/\\");
#else
    const auto slash = path.rfind('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace orv::device
