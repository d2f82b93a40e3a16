#pragma once
// How serial ports are named on each system. ORV_SERIAL_PORTS separates its entries with
// ':' on POSIX and ';' on Windows, where ':' is part of paths. A Windows COM port is
// opened as COM1 .. COM9 by its name alone and from COM10 on through the device namespace
// ("\\.\COM10"); both spellings, in any letter case, name the same port.

#include <string>
#include <string_view>
#include <vector>

namespace orv::device {

#ifdef _WIN32
inline constexpr char kPortListSeparator = ';';
#else
inline constexpr char kPortListSeparator = ':';
#endif

// The entries of a port list such as ORV_SERIAL_PORTS; empty entries are dropped.
std::vector<std::string> SplitPortList(std::string_view value, char separator = kPortListSeparator);

// The one spelling of a Windows COM port name: "COM3", "\\.\COM12"; any other name is
// returned as it is.
std::string WindowsPortPath(std::string_view name);

// The path that this system's list uses for a port name (WindowsPortPath on Windows).
std::string NativePortPath(std::string_view name);

// The last path component, which carries the port's name ('/' or, on Windows, '\').
std::string_view PortBaseName(std::string_view path);

}  // namespace orv::device
