/*
 * Tests the dialog-side rules that turn probe data into texts, bar values, parsed integers and
 * field messages, apart from any widget. Each rule is a plain function fed table cases, and the
 * last test runs a synchronizer clock reply through a LinkEngine with a recording host so the
 * formatted time is checked end to end.
 */
#include <gtest/gtest.h>

#include "example_values.h"
#include "orv/device/dialog_rules.h"
#include "orv/device/frame_codec.h"
#include "orv/test/link_fixtures.h"

using namespace orv::device;

TEST(DialogRules, BatteryChargeTextAndBar)
{
    struct Case {
        float volts;
        const char* text;
        int bar;
    };
    // The charge runs linearly from 0% at 6.0 V to 100% at 8.0 V and is clamped outside: 7.3 V
    // gives (7.3 − 6.0) / 2.0 = 65%. At 6.05 V the 2.5% shows as 3% in the text but 2 on the bar,
    // so the text rounds and the bar truncates.
    const Case cases[] = {{7.3f, "65%", 65},   {8.4f, "100%", 100}, {5.9f, "0%", 0},
                          {8.0f, "100%", 100}, {6.0f, "0%", 0},     {6.05f, "3%", 2}};
    for (const Case& c : cases) {
        ProbeInfo info;
        info.batteryVoltage = c.volts;
        const ProbeInfoTexts t = MakeProbeInfoTexts(info);
        EXPECT_EQ(t.batteryPower, c.text) << c.volts;
        EXPECT_EQ(t.powerBar, c.bar) << c.volts;
    }
}

TEST(DialogRules, MemoryBarFollowsTheProbeTypeAndStaysInRange)
{
    struct Case {
        const char* type;
        int stored;
        int bar;
    };
    // The capacity follows the type, 8000 for TARN and 10081 for DUVOV, and the bar truncates:
    // 4000/8000 is 50, 4000/10081 is 39, and 7999/8000 is 99. Negative counts give 0, and counts
    // past the capacity, even the largest int, give 100 without overflowing.
    const Case cases[] = {{"TARN", 4000, 50},  {"DUVOV", 4000, 39}, {"DUVOV", 10081, 100},    {"TARN", 7999, 99},
                          {"TARN", 9000, 100}, {"TARN", -5, 0},     {"TARN", 2147483647, 100}};
    for (const Case& c : cases) {
        ProbeInfo info;
        info.probeType = c.type;
        info.storedCount = c.stored;
        EXPECT_EQ(MakeProbeInfoTexts(info).storageBar, c.bar) << c.type << ' ' << c.stored;
    }
}

TEST(DialogRules, ProbeInfoTexts)
{
    const ProbeInfoTexts t = MakeProbeInfoTexts(examples::DuvovProbe());
    EXPECT_EQ(t.probeNo, "DUVOV0012");
    EXPECT_EQ(t.probeType, "DUVOV");
    EXPECT_EQ(t.sampleDelay, "5分");
    EXPECT_EQ(t.sampleInterval, "10秒");
    EXPECT_EQ(t.memory, "10081");
    EXPECT_EQ(t.batteryVoltage, "7.30");
    EXPECT_EQ(t.storage, "4000");
    EXPECT_EQ(t.batteryPower, "65%");
    EXPECT_EQ(t.storageBar, 39);
    EXPECT_EQ(t.powerBar, 65);
}

TEST(DialogRules, IntegerFieldsTakeOnlyWholeNumbers)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Surrounding blanks and one leading sign are allowed; empty text, fractions, trailing
    // letters, doubled signs, a blank after the sign and a value too large for an int are all
    // refused.
    const Case cases[] = {{"12", 12},
                          {"  7 ", 7},
                          {"-3", -3},
                          {"+4", 4},
                          {"", std::nullopt},
                          {" ", std::nullopt},
                          {"abc", std::nullopt},
                          {"1.5", std::nullopt},
                          {"12a", std::nullopt},
                          {"+-1", std::nullopt},
                          {"- 1", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseDialogInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(DialogRules, FieldMessages)
{
    struct Case {
        const char* text;
        IntRange range;
        std::optional<int> value;
        const char* message;
    };
    // Out-of-range and non-integer texts give no value and their own messages; an accepted value
    // leaves the message empty.
    const Case cases[] = {
        {"0", kDelayRange, std::nullopt, "请输入一个 1 至 999 之间的整数。"},
        {"1000", kDelayRange, std::nullopt, "请输入一个 1 至 999 之间的整数。"},
        {"999", kDelayRange, 999, ""},
        {"1", kIntervalRange, 1, ""},
        {"60", kIntervalRange, std::nullopt, "请输入一个 1 至 59 之间的整数。"},
        {"ten", kIntervalRange, std::nullopt, "请输入一个整数。"},
    };
    for (const Case& c : cases) {
        const IntFieldResult r = CheckIntField(c.text, c.range);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
    EXPECT_EQ(CheckIntField("x").message, "请输入一个整数。");
    // Without a range any whole number passes, including 0.
    EXPECT_EQ(CheckIntField("0").value, 0);  // no range: any whole number
}

TEST(DialogRules, RealtimeTexts)
{
    // From LiveSample, inclination keeps two decimals, gt and mt four, and the rest one, so 359.96
    // rounds up to 360.0.
    const std::array<std::string, 8> expected{"3.14", "360.0", "7.0", "123.4", "0.9999", "0.5000", "-61.2", "25.3"};
    EXPECT_EQ(RealtimeTexts(examples::LiveSample()), expected);
}

TEST(DialogRules, ClockReplyIsShownInTheClockFormat)
{
    EXPECT_EQ(FormatClockTime({2024, 3, 15, 10, 20, 30}), "2024/03/15 -- 10:20:30");
    EXPECT_EQ(FormatClockTime({2001, 1, 2, 3, 4, 5}), "2001/01/02 -- 03:04:05");

    // The Synchronizer's clock reply: six BCD bytes, year - 2000 first.
    orv::Survey doc;
    fixtures::RecordingHost host;
    LinkEngine engine(doc, host);
    engine.requestSyncTime();
    // BCD bytes give the digits directly: 0x24 with year − 2000 first becomes 2024, and 0x15
    // becomes day 15.
    const std::uint8_t bcd[] = {0x24, 0x03, 0x15, 0x10, 0x20, 0x30};
    engine.onBytesReceived(BuildReplyFrame(0x21, bcd));
    ASSERT_EQ(host.times.size(), 1u);
    // The reply to requestSyncTime reaches the host marked as the synchronizer clock.
    EXPECT_EQ(host.times[0].second, ClockSource::Synchronizer);
    EXPECT_EQ(FormatClockTime(host.times[0].first), "2024/03/15 -- 10:20:30");
}
