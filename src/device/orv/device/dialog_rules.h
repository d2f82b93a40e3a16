#pragma once
// What the device dialogs show and accept, kept free of any user-interface code:
// the integer fields and their ranges, the probe information texts with the battery
// charge and the memory bar, the live sample texts and the clock text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "orv/device/link_engine.h"
#include "orv/survey/calibration.h"
#include "orv/survey/date_time.h"

namespace orv::device {

// ---- integer fields ----------------------------------------------------------------

struct IntRange {
    int min = 0;
    int max = 0;
    bool contains(int v) const { return v >= min && v <= max; }
};

inline constexpr IntRange kDelayRange{1, 999};    // minutes
inline constexpr IntRange kIntervalRange{1, 59};  // seconds

inline constexpr std::string_view kNotAnIntegerMessage = "请输入一个整数。";

// A whole number as typed into an edit: optional blanks, an optional sign, decimal digits,
// optional blanks. Anything else, an empty text or a value outside int is no integer.
std::optional<int> ParseDialogInt(std::string_view text);

// "请输入一个 %1 至 %2 之间的整数。" filled in with the range.
std::string RangeMessage(IntRange range);

// The value of an integer field, or the message that refuses its text: the integer
// message when the text is no integer, the range message when it is outside the range.
struct IntFieldResult {
    std::optional<int> value;
    std::string message;  // empty when value is set
};
IntFieldResult CheckIntField(std::string_view text, std::optional<IntRange> range = std::nullopt);

// ---- probe information --------------------------------------------------------------

// Battery charge in percent: 100 from 8.0 V up, 0 at 6.0 V and below, linear between.
double BatteryCharge(float volts);

// Records a probe of this type can hold: 10081 for "DUVOV", 8000 otherwise.
int MemoryCapacity(std::string_view probeType);

// A bar position 0..100 from a percentage: truncated, and held inside the bar's range
// (a full or misreported memory must not run the bar past its ends).
int BarPosition(double percent);

// Stored records as a share of the capacity, in percent.
double MemoryUse(int storedCount, std::string_view probeType);

// The texts and bar positions of the Probe Information dialog.
struct ProbeInfoTexts {
    std::string probeNo, probeType, sampleDelay, sampleInterval, memory, batteryVoltage, storage, batteryPower;
    int storageBar = 0;
    int powerBar = 0;
};
ProbeInfoTexts MakeProbeInfoTexts(const ProbeInfo& info);

// ---- live sample --------------------------------------------------------------------

// The eight values of the Realtime Data dialog, in display order.
inline constexpr std::array<std::string_view, 8> kRealtimeLabels{"INC", "AZI", "GTF", "MTF", "GT", "MT", "DIP", "TEMP"};
std::array<std::string, 8> RealtimeTexts(const SensorSample& sample);

// ---- clocks -------------------------------------------------------------------------

// "%Y/%m/%d -- %H:%M:%S", e.g. "2024/03/15 -- 10:20:30".
std::string FormatClockTime(const CivilTime& t);

}  // namespace orv::device
