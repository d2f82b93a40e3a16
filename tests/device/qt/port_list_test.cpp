/*
 * Checks how PortList numbers ports. Paths given as options come first, then the colon-separated
 * environment string, then system ports sorted by PortNameLess. Empty and repeated entries are
 * dropped, numbers start at 1, and 0 or an empty path means there is no such port.
 */
#include "orv/device/port_list.h"

#include <gtest/gtest.h>

namespace orv::device {
namespace {

TEST(PortListTest, NumbersFollowOptionsThenEnvironmentThenSystem)
{
    const std::vector<std::string> options{"/tmp/simA", "/dev/ttyUSB0"};
    // Traced: "/tmp/simA" from the environment repeats an option and is dropped, as are the empty
    // entry between "::" and the system's "/dev/ttyUSB0". The system paths then sort as ttyACM0,
    // ttyS2, ttyS10.
    const PortList list = PortList::Compose(options, "/tmp/envA::/tmp/simA:/tmp/envB",
                                            {"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM0"});
    const std::vector<std::string> expected{"/tmp/simA",    "/dev/ttyUSB0", "/tmp/envA",  "/tmp/envB",
                                            "/dev/ttyACM0", "/dev/ttyS2",   "/dev/ttyS10"};
    EXPECT_EQ(list.paths(), expected);  // empty and repeated entries keep no number
    EXPECT_EQ(list.pathOf(1), "/tmp/simA");
    EXPECT_EQ(list.pathOf(7), "/dev/ttyS10");
    EXPECT_EQ(list.pathOf(0), "");
    EXPECT_EQ(list.pathOf(8), "");
    EXPECT_EQ(list.numberOf("/tmp/envB"), 4);
    EXPECT_EQ(list.numberOf("/dev/ttyS3"), 0);
}

TEST(PortListTest, NameOrderComparesDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Digit runs compare by value, so "ttyS2" < "ttyS10". With equal values the form with a
    // leading zero comes first, and a name with no digits comes before the same name followed by
    // digits.
    const Case cases[] = {
        {"ttyS2", "ttyS10", true}, {"ttyS10", "ttyS2", false}, {"ttyACM0", "ttyS0", true},    {"ttyS", "ttyS0", true},
        {"ttyS01", "ttyS1", true}, {"ttyS1", "ttyS1", false},  {"ttyUSB9", "ttyUSB10", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PortNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(PortListTest, EnvironmentAloneAndEmptySources)
{
    EXPECT_EQ(PortList::Compose({}, "", {}).count(), 0);
    // The trailing colon yields an empty entry, which gets no number.
    const PortList env = PortList::Compose({}, "/a:/b:", {});
    EXPECT_EQ(env.count(), 2);
    EXPECT_EQ(env.pathOf(2), "/b");
}

}  // namespace
}  // namespace orv::device
