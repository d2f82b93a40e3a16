/*
 * Checks how serial port names are spelled. WindowsPortPath gives COM1 to COM9 a bare upper-case
 * name and higher numbers the "\\.\" device prefix, and leaves any other name untouched. The list
 * and native-path helpers split a port list and spell ports for the platform being built.
 */
#include <gtest/gtest.h>

#include "orv/device/port_names.h"

using namespace orv::device;

TEST(PortNames, WindowsComPortsHaveOneSpelling)
{
    // Case is ignored and an existing "\\.\" prefix is stripped or kept by the port number alone.
    // COM0, a leading zero, trailing text and COM1000 are all returned exactly as given.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "COM1"},
        {"com9", "COM9"},
        {"\\\\.\\COM3", "COM3"},
        {"COM10", "\\\\.\\COM10"},
        {"com12", "\\\\.\\COM12"},
        {"\\\\.\\com255", "\\\\.\\COM255"},
        // Not COM ports: kept as they are.
        {"COM", "COM"},
        {"COM0", "COM0"},
        {"COM01", "COM01"},
        {"COM1x", "COM1x"},
        {"COM1000", "COM1000"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsPortPath(c.name), c.path) << c.name;
}

TEST(PortNames, PortListSplitsOnTheSeparatorAndDropsEmptyEntries)
{
    // Doubled, leading and trailing separators yield no empty entries. Splitting on ';' keeps the
    // colon in a drive letter intact.
    EXPECT_EQ(SplitPortList("/tmp/a::/tmp/b:", ':'), (std::vector<std::string>{"/tmp/a", "/tmp/b"}));
    EXPECT_EQ(SplitPortList(";COM3;C:\\sim\\port;", ';'), (std::vector<std::string>{"COM3", "C:\\sim\\port"}));
    // An empty list gives no entries rather than one empty name.
    EXPECT_TRUE(SplitPortList("", ':').empty());
#ifdef _WIN32
    // On Windows, NativePortPath spells names like WindowsPortPath, so "com11" gains the device
    // prefix. PortBaseName strips that prefix again.
    EXPECT_EQ(kPortListSeparator, ';');
    EXPECT_EQ(NativePortPath("com11"), "\\\\.\\COM11");
    EXPECT_EQ(PortBaseName("\\\\.\\COM11"), "COM11");
#else
    // Elsewhere, names pass through NativePortPath unchanged, and PortBaseName keeps only the part
    // after the last directory.
    EXPECT_EQ(kPortListSeparator, ':');
    EXPECT_EQ(NativePortPath("com11"), "com11");
    EXPECT_EQ(PortBaseName("/dev/ttyS2"), "ttyS2");
#endif
}
