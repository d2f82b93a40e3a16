#pragma once
// A probe (class 0x46) and a Synchronizer (class 0x47) sharing one serial line.
// Simulator::feed takes the bytes the computer sends and returns the bytes the devices
// answer; each device answers only commands of its own class. No I/O, no global state:
// PtyServer puts it on a pseudo-terminal, tests call feed directly.
//
// Replies (short form, FF x5 C6 kind code n payload xor; kind 0x01 from the probe,
// 0x41 from the Synchronizer):
//   probe 0x00 test        -> 0x00, no payload
//   probe 0x04 info        -> 0x04, 31 bytes: number at 1..10, stored count at 11, delay at 17,
//                             interval at 23, battery x10 at 29 (payload offsets)
//   probe 0x31 parameters  -> 32 x 0x31, 34 bytes: block index, 32 bytes of the calibration image
//   probe 0x09 tool face   -> 0x09, float degrees
//   probe 0x03 history     -> 0x03 count (frame of 14 bytes), then one 0x03 record (38 bytes) per sample
//   probe 0x19 real time   -> 0x19, 24 bytes: temperature x10, six raw counts (frame of 34 bytes)
//   probe 0x05 setting     -> stores delay and interval, 0x05 no payload
//   probe 0x02 clear       -> erases the history, 0x02 no payload
//   probe 0x21 clock       -> 0x21, 10 bytes: 4 unused, BCD yy mm dd hh mi ss
//   probe 0x0E set clock   -> 0x0E with the new time, probe form
//   sync  0x00 test        -> 0x00
//   sync  0x03 read        -> 0x13 count and keep (18 bytes), then one 0x13 (53 bytes) per mark
//   sync  0x02 clear       -> erases the marks, 0x02
//   sync  0x21 / 0x0E      -> 6-byte BCD clock yy mm dd hh mi ss (frame of 16 bytes)
// Commands that are malformed (payload too short, unknown code) get no answer.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "orv/sim/command_parser.h"
#include "orv/sim/fault_plan.h"
#include "orv/sim/scenario.h"

namespace orv::sim {

inline constexpr std::uint8_t kProbeReplyKind = 0x01;
inline constexpr std::uint8_t kSyncReplyKind = 0x41;

struct ProbeState {
    std::string number;  // up to 10 ASCII characters
    std::int16_t delayMinutes = 0;
    std::int16_t intervalSeconds = 0;
    double battery = 0;  // volts
    CalibrationSet calibration;
    float toolFaceOffset = 0;
    DeviceSeconds clockOffset = 0;  // device clock minus host clock
    std::vector<HistoryRecord> history;
    std::uint32_t realTimePolls = 0;
};

struct SyncState {
    std::vector<SyncMark> marks;
    std::uint32_t keep = 0;
    DeviceSeconds clockOffset = 0;
};

class Simulator
{
public:
    using HostClock = std::function<DeviceSeconds()>;
    using Log = std::function<void(const std::string&)>;

    // clock: the host's local time (default HostLocalNow); log: one line per command and per
    // fault applied, called on the thread that calls feed.
    explicit Simulator(Scenario scenario, FaultPlan faults = {}, HostClock clock = {}, Log log = {});

    // Consumes command bytes, returns the reply bytes with the fault plan applied.
    std::vector<std::uint8_t> feed(std::span<const std::uint8_t> commandBytes);
    // The same replies as the pieces to write one after another (one per frame, or per
    // chunk when the fault plan splits frames; noise bytes travel with their frame).
    std::vector<std::vector<std::uint8_t>> feedChunks(std::span<const std::uint8_t> commandBytes);

    // The line has been hung up by the fault plan: nothing more is answered.
    bool hungUp() const { return m_hungUp; }
    // Reply frames produced so far (including dropped ones).
    std::size_t framesProduced() const { return m_framesProduced; }

    const Scenario& scenario() const { return m_scenario; }
    const FaultPlan& faults() const { return m_faults; }
    ProbeState& probe() { return m_probe; }
    const ProbeState& probe() const { return m_probe; }
    SyncState& sync() { return m_sync; }
    const SyncState& sync() const { return m_sync; }

private:
    std::vector<std::vector<std::uint8_t>> answer(const CommandFrame& cmd);
    std::vector<std::vector<std::uint8_t>> answerProbe(const CommandFrame& cmd);
    std::vector<std::vector<std::uint8_t>> answerSync(const CommandFrame& cmd);
    void sendReply(std::vector<std::uint8_t> frame, std::vector<std::vector<std::uint8_t>>& out);
    void log(const std::string& line) const;

    Scenario m_scenario;
    FaultPlan m_faults;
    HostClock m_clock;
    Log m_log;
    CommandParser m_parser;
    ProbeState m_probe;
    SyncState m_sync;
    std::size_t m_framesProduced = 0;
    bool m_hungUp = false;
    std::uint32_t m_noiseState = 0x2545F491u;
};

}  // namespace orv::sim
