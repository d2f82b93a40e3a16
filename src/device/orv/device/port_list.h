#pragma once
// The numbered list of serial ports: COM n is the n-th entry. The list holds the ports
// named on the command line (--port, repeatable), then those in ORV_SERIAL_PORTS
// (separated by ':', on Windows by ';'), then the system's serial ports in name order. A
// path listed twice keeps its first number.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::device {

// The automatic search and the COM Port dialog use the numbers 1 .. kLastPortNumber.
inline constexpr int kLastPortNumber = 29;

class PortList
{
public:
    PortList() = default;
    explicit PortList(std::vector<std::string> paths);

    // The list from its three sources; `systemPorts` in any order (sorted here by name,
    // digit runs compared as numbers so that ttyS2 comes before ttyS10).
    static PortList Compose(std::span<const std::string> optionPorts, std::string_view envValue,
                            std::vector<std::string> systemPorts);
    // The same with ORV_SERIAL_PORTS and the serial ports this machine reports.
    static PortList FromSystem(std::span<const std::string> optionPorts);

    int count() const { return static_cast<int>(m_paths.size()); }
    // The path of COM n, empty when n is not in 1 .. count().
    std::string pathOf(int n) const;
    // The number of a listed path, 0 when it is not listed.
    int numberOf(std::string_view path) const;
    const std::vector<std::string>& paths() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};

// Name order with digit runs compared by value ("ttyS2" < "ttyS10").
bool PortNameLess(std::string_view a, std::string_view b);

}  // namespace orv::device
