/*
 * Turns the text typed into the device dialogs into checked whole numbers and the messages that
 * refuse it, and turns probe replies into the strings and bar positions the dialogs show.
 * ParseDialogInt is the single parser: CheckIntField adds the range test on top of it.
 * MakeProbeInfoTexts derives the charge and memory percentages from BatteryCharge and MemoryUse,
 * then clips both through BarPosition. Printf is the common formatter and limits each result to 63
 * characters.
 */
#include "orv/device/dialog_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace orv::device {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

template <typename... Args>
std::string Printf(const char* format, Args... args)
{
    // Every format here prints a short number, so 64 bytes leaves room; longer output is cut, not
    // overflowed.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    // A negative count means an encoding error and gives an empty string.
    return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

}  // namespace

std::optional<int> ParseDialogInt(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    // Blanks on either side are dropped, so " 12\n" reads as 12.
    text = text.substr(b, e - b);
    // std::from_chars takes a leading '-' but not '+', so one '+' is removed here; "+-3" is
    // refused rather than read as -3.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing junk such as "12a" and values beyond int both fail here.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string RangeMessage(IntRange range)
{
    return "请输入一个 " + std::to_string(range.min) + " 至 " + std::to_string(range.max) + " 之间的整数。";
}

IntFieldResult CheckIntField(std::string_view text, std::optional<IntRange> range)
{
    const std::optional<int> v = ParseDialogInt(text);
    if (!v) return {std::nullopt, std::string(kNotAnIntegerMessage)};
    if (range && !range->contains(*v)) return {std::nullopt, RangeMessage(*range)};
    return {v, {}};
}

double BatteryCharge(float volts)
{
    // Linear between 6 V and 8 V: 7.0 V gives (7.0 - 6.0) * 0.5 * 100 = 50.
    if (volts >= 8.0) return 100.0;
    if (volts <= 6.0) return 0.0;
    return (volts - 6.0) * 0.5 * 100.0;
}

int MemoryCapacity(std::string_view probeType)
{
    return probeType == "DUVOV" ? 10081 : 8000;
}

int BarPosition(double percent)
{
    if (!(percent > 0.0)) return 0;  // also NaN
    if (percent >= 100.0) return 100;
    // Truncates, so 99.9 shows as 99 and the bar fills only at 100.
    return static_cast<int>(percent);
}

double MemoryUse(int storedCount, std::string_view probeType)
{
    // For example, 4000 stored on an 8000 probe gives 50.0; the result is not capped here, which
    // BarPosition does.
    return static_cast<double>(storedCount) / MemoryCapacity(probeType) * 100.0;
}

ProbeInfoTexts MakeProbeInfoTexts(const ProbeInfo& info)
{
    const double charge = BatteryCharge(info.batteryVoltage);
    ProbeInfoTexts t;
    t.probeNo = info.probeNoText;
    t.probeType = info.probeType;
    t.sampleDelay = Printf("%d", info.sampleDelay) + "分";
    t.sampleInterval = Printf("%d", info.sampleInterval) + "秒";
    t.memory = info.memorySize;
    t.batteryVoltage = Printf("%0.2f", static_cast<double>(info.batteryVoltage));
    t.storage = Printf("%d", info.storedCount);
    t.batteryPower = Printf("%0.0f%%", charge);
    t.storageBar = BarPosition(MemoryUse(info.storedCount, info.probeType));
    t.powerBar = BarPosition(charge);
    return t;
}

std::array<std::string, 8> RealtimeTexts(const SensorSample& s)
{
    const auto d = [](float v) { return static_cast<double>(v); };
    // The order must match kRealtimeLabels, which CRealDisDlg pairs with these texts by index.
    return {Printf("%2.2f", d(s.inc)), Printf("%2.1f", d(s.magAzi)), Printf("%2.1f", d(s.gtf)),
            Printf("%2.1f", d(s.mtf)), Printf("%2.4f", d(s.gt)),     Printf("%2.4f", d(s.mt)),
            Printf("%2.1f", d(s.dip)), Printf("%2.1f", d(s.temp))};
}

std::string FormatClockTime(const CivilTime& t)
{
    // Fields are zero-padded, with the year taking four digits and the others two.
    return Printf("%04d/%02d/%02d -- %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace orv::device
