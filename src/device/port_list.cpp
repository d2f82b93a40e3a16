/*
 * Builds the numbered port list that COM numbers index. Compose turns the command-line ports, the
 * ORV_SERIAL_PORTS entries and the system ports into this system's spelling, sorts only the system
 * ports by base name with PortNameLess, and appends them after the other two. The constructor then
 * drops empty and repeated paths, so each path keeps its first position. pathOf and numberOf
 * convert between a 1-based number and a path, and FromSystem feeds Compose from QSerialPortInfo
 * and the environment.
 */
#include "orv/device/port_list.h"
#include "orv/device/port_names.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orv::device {

namespace {

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void AddUnique(std::vector<std::string>& paths, std::string path)
{
    // The duplicate test is a linear search, so a path met again later never takes a second
    // number.
    if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) return;
    paths.push_back(std::move(path));
}

}  // namespace

// Example: "ttyS2" against "ttyS10" matches up to the digits, then compares the runs "2" and "10";
// the shorter run is smaller, so the result is true.
bool PortNameLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            // Compare the runs by value: drop leading zeros, then the longer is larger.
            std::string_view ra = a.substr(i, ei - i);
            std::string_view rb = b.substr(j, ej - j);
            // An all-zero run has no non-zero digit, so find_first_not_of gives npos; the min
            // strips the whole run, and "00" and "0" compare equal.
            ra.remove_prefix(std::min(ra.find_first_not_of('0'), ra.size()));
            rb.remove_prefix(std::min(rb.find_first_not_of('0'), rb.size()));
            if (ra.size() != rb.size()) return ra.size() < rb.size();
            if (ra != rb) return ra < rb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // Once one name runs out, the one with fewer characters left comes first, so "ttyS" sorts
    // before "ttyS1".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // The runs matched by value but may differ in spelling: "ttyS007" and "ttyS7" fall back to
    // plain order, so two different names never compare equal.
    return a < b;
}

PortList::PortList(std::vector<std::string> paths)
{
    for (auto& path : paths) AddUnique(m_paths, std::move(path));
}

PortList PortList::Compose(std::span<const std::string> optionPorts, std::string_view envValue,
                           std::vector<std::string> systemPorts)
{
    // Each port in this system's one spelling, so that a port named twice keeps one number.
    std::vector<std::string> paths;
    for (const std::string& port : optionPorts) paths.push_back(NativePortPath(port));
    for (const std::string& port : SplitPortList(envValue)) paths.push_back(NativePortPath(port));
    // The spelling is converted before sorting, so the order and the duplicate test both see the
    // same form as the other two sources.
    for (std::string& port : systemPorts) port = NativePortPath(port);
    // The comparison looks only at base names, and stable_sort keeps the reported order for paths
    // whose base names are identical.
    std::stable_sort(systemPorts.begin(), systemPorts.end(),
                     [](const auto& a, const auto& b) { return PortNameLess(PortBaseName(a), PortBaseName(b)); });
    paths.insert(paths.end(), std::make_move_iterator(systemPorts.begin()), std::make_move_iterator(systemPorts.end()));
    return PortList(std::move(paths));
}

PortList PortList::FromSystem(std::span<const std::string> optionPorts)
{
    std::vector<std::string> system;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        system.push_back(info.systemLocation().toStdString());
    const char* env = std::getenv("ORV_SERIAL_PORTS");
    // An unset variable gives an empty view, which SplitPortList turns into no entries.
    return Compose(optionPorts, env ? std::string_view(env) : std::string_view{}, std::move(system));
}

std::string PortList::pathOf(int n) const
{
    // Numbers outside the list, including 0 and negatives, give an empty path rather than an
    // error.
    if (n < 1 || n > count()) return {};
    return m_paths[static_cast<std::size_t>(n - 1)];
}

int PortList::numberOf(std::string_view path) const
{
    const auto it = std::find(m_paths.begin(), m_paths.end(), path);
    // The number is the index plus one, so the first entry is COM 1.
    return it == m_paths.end() ? 0 : static_cast<int>(it - m_paths.begin()) + 1;
}

}  // namespace orv::device
