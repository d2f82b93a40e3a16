/*
 * Emulates the probe and the sync unit behind a byte stream. Incoming bytes go to a frame parser,
 * each complete command is answered by the probe or sync handler according to its device class,
 * and every reply frame passes through sendReply, which applies the fault plan before emitting it.
 * The constructor copies state from the scenario: probe settings, stored history and sync marks.
 * Write, clear and set-time commands then change that state, so later replies reflect earlier
 * commands. Each device's clock is the host clock plus its own offset. Once hung up, the simulator
 * neither reads nor answers anything further.
 */
#include "orv/sim/simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "orv/device/frame_codec.h"
#include "orv/survey/byte_io.h"

namespace orv::sim {
namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
namespace code = device::code;

// Keeps only the low byte of the BCD value, i.e. two digits, so callers pass values in 0..99.
std::uint8_t Bcd(int value)
{
    return static_cast<std::uint8_t>(device::IntToBcd(value) & 0xFF);
}

// Year - 2000, month, day, hour, minute, second.
void WriteBcdTime(ByteWriter& w, DeviceSeconds t)
{
    const CivilTime c = CivilFromSeconds(t);
    // Each field is wrapped into 0..99 using a modulo that also handles negatives; for example,
    // year 1999 gives -1, which becomes 99.
    for (int v : {c.year - 2000, c.month, c.day, c.hour, c.minute, c.second}) w.write(Bcd(((v % 100) + 100) % 100));
}

// The stored-record form: second, minute, hour, day, one unused byte, month, year - 2000.
void WriteRecordTime(ByteWriter& w, DeviceSeconds t)
{
    const CivilTime c = CivilFromSeconds(t);
    for (int v : {c.second, c.minute, c.hour, c.day}) w.write(Bcd(v));
    w.write(std::uint8_t{0});
    w.write(Bcd(c.month));
    w.write(Bcd(((c.year - 2000) % 100 + 100) % 100));
}

// bcd must hold at least six BCD bytes: year, month, day, hour, minute, second. A nonzero fullYear
// replaces the year byte. Impossible dates are rejected through MakeDateTime's validation.
std::optional<DeviceSeconds> ReadBcdTime(std::span<const std::uint8_t> bcd, int fullYear)
{
    const int year = fullYear ? fullYear : 2000 + device::BcdToInt(bcd[0]);
    const int f[5] = {device::BcdToInt(bcd[1]), device::BcdToInt(bcd[2]), device::BcdToInt(bcd[3]),
                      device::BcdToInt(bcd[4]), device::BcdToInt(bcd[5])};
    if (MakeDateTime(year, f[0], f[1], f[2], f[3], f[4]).status != kDateTimeValid) return std::nullopt;
    return SecondsFromCivil({year, f[0], f[1], f[2], f[3], f[4]});
}

void Zeros(ByteWriter& w, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) w.write(std::uint8_t{0});
}

std::string Hex(std::uint8_t v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

}  // namespace

// A null host clock falls back to HostLocalNow. The probe reports the scenario's final battery
// voltage.
Simulator::Simulator(Scenario scenario, FaultPlan faults, HostClock clock, Log log)
    : m_scenario(std::move(scenario)), m_faults(std::move(faults)), m_clock(std::move(clock)), m_log(std::move(log))
{
    if (!m_clock) m_clock = HostLocalNow;
    const ScenarioParams& p = m_scenario.params;
    m_probe.number = p.probeNumber;
    m_probe.delayMinutes = p.delayMinutes;
    m_probe.intervalSeconds = p.intervalSeconds;
    m_probe.battery = p.batteryEnd;
    m_probe.calibration = m_scenario.calibration;
    m_probe.toolFaceOffset = p.toolFaceOffset;
    m_probe.history = m_scenario.history;
    m_sync.marks = m_scenario.syncMarks;
    m_sync.keep = m_scenario.syncKeep;
}

std::vector<std::uint8_t> Simulator::feed(std::span<const std::uint8_t> commandBytes)
{
    std::vector<std::uint8_t> out;
    // Concatenating the chunks discards the chunk boundaries that feedChunks reports.
    for (const auto& chunk : feedChunks(commandBytes)) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::vector<std::vector<std::uint8_t>> Simulator::feedChunks(std::span<const std::uint8_t> commandBytes)
{
    Frames out;
    // After a hang-up, input is not even buffered.
    if (m_hungUp) return out;
    m_parser.push(commandBytes);
    // Stops as soon as a reply triggers the hang-up; commands still queued in the parser are left
    // unanswered.
    while (!m_hungUp) {
        const std::optional<CommandFrame> cmd = m_parser.next();
        if (!cmd) break;
        Frames replies = answer(*cmd);
        log((cmd->deviceClass == device::kClassProbe ? "probe " : "sync  ") + Hex(cmd->code) + " -> " +
            std::to_string(replies.size()) + " repl" + (replies.size() == 1 ? "y" : "ies"));
        for (auto& r : replies) sendReply(std::move(r), out);
    }
    return out;
}

void Simulator::sendReply(std::vector<std::uint8_t> frame, Frames& out)
{
    // Frames are numbered from 1 over the whole session, counting dropped and silenced frames too.
    // The drop, corrupt, stopAfter and hangUpAfter settings all refer to this count.
    const std::size_t n = ++m_framesProduced;
    // A stopAfter of zero means no limit. Silent frames are discarded without a log line.
    const bool silent = m_hungUp || (m_faults.stopAfter && n > m_faults.stopAfter);
    if (!silent && !m_faults.drop.count(n)) {
        if (m_faults.corrupt.count(n)) {
            // A payload byte when there is one, else the checksum: either way the checksum fails.
            const std::size_t at = frame.size() > 10 ? 9 : frame.size() - 1;
            frame[at] ^= 0x5A;
            log("frame " + std::to_string(n) + " corrupted");
        }
        std::vector<std::uint8_t> bytes;
        // Three xorshift steps per noise byte, each emitting bits 24..31 of the state. The state
        // persists across frames, so the noise sequence continues rather than repeating.
        for (std::size_t i = 0; i < m_faults.noiseBytes; ++i) {
            m_noiseState ^= m_noiseState << 13;
            m_noiseState ^= m_noiseState >> 17;
            m_noiseState ^= m_noiseState << 5;
            bytes.push_back(static_cast<std::uint8_t>(m_noiseState >> 24));
        }
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        // A chunk size of 0 sends the noise and frame as one chunk. For example, 7 bytes with
        // chunk size 3 give chunks of 3, 3 and 1.
        const std::size_t step = m_faults.chunkSize ? m_faults.chunkSize : bytes.size();
        for (std::size_t at = 0; at < bytes.size(); at += step)
            out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + step)));
    } else if (!silent) {
        log("frame " + std::to_string(n) + " dropped");
    }
    // Dropped and silenced frames count toward the hang-up too. The frame that reaches the limit
    // is still emitted above it.
    if (m_faults.hangUpAfter && n >= m_faults.hangUpAfter && !m_hungUp) {
        m_hungUp = true;
        log("hanging up after frame " + std::to_string(n));
    }
}

void Simulator::log(const std::string& line) const
{
    if (m_log) m_log(line);
}

// A command of any other device class gets no reply.
Frames Simulator::answer(const CommandFrame& cmd)
{
    if (cmd.deviceClass == device::kClassProbe) return answerProbe(cmd);
    if (cmd.deviceClass == device::kClassSync) return answerSync(cmd);
    return {};
}

Frames Simulator::answerProbe(const CommandFrame& cmd)
{
    Frames out;
    auto reply = [&](std::uint8_t code, const std::vector<std::uint8_t>& payload) {
        out.push_back(device::BuildReplyFrame(code, payload, kProbeReplyKind));
    };
    // All cases share p through w, which appends to it; multi-frame replies clear p before
    // building each payload.
    std::vector<std::uint8_t> p;
    ByteWriter w(p);
    // The probe clock payload is four zero bytes followed by the six BCD time bytes.
    auto clockReply = [&](std::uint8_t code) {
        Zeros(w, 4);
        WriteBcdTime(w, m_clock() + m_probe.clockOffset);
        reply(code, p);
    };

    switch (cmd.code) {
    case code::kTest: reply(code::kTest, {}); break;
    // Layout: a zero byte, the probe number zero-padded to 10 bytes, the record count, two zero
    // bytes, the delay, four zero bytes, the interval, four zero bytes, then the battery in
    // rounded tenths (3.6 gives 36).
    case code::kInfo: {
        w.write(std::uint8_t{0});
        for (std::size_t i = 0; i < 10; ++i)
            w.write(static_cast<std::uint8_t>(i < m_probe.number.size() ? m_probe.number[i] : 0));
        w.write(static_cast<std::int32_t>(m_probe.history.size()));
        Zeros(w, 2);
        w.write(m_probe.delayMinutes);
        Zeros(w, 4);
        w.write(m_probe.intervalSeconds);
        Zeros(w, 4);
        w.write(static_cast<std::uint16_t>(std::lround(m_probe.battery * 10)));
        reply(code::kInfo, p);
        break;
    }
    case code::kParams: {
        // 32 blocks of 32 bytes. The calibration fills the first kImageSize bytes and the rest
        // stays zero. Each block goes out in its own frame, prefixed by its uint16 index.
        std::array<std::uint8_t, 32 * 32> image{};
        m_probe.calibration.encode(std::span(image).first<CalibrationSet::kImageSize>());
        for (std::uint16_t block = 0; block < 32; ++block) {
            p.clear();
            w.write(block);
            w.write(std::span<const std::uint8_t>(image).subspan(block * 32u, 32));
            reply(code::kParams, p);
        }
        break;
    }
    case code::kToolFace:
        w.write(m_probe.toolFaceOffset);
        reply(code::kToolFace, p);
        break;
    case code::kReadStored: {
        // The first frame announces the record count; then each record follows in its own frame,
        // tagged with its index.
        w.write(static_cast<std::uint32_t>(m_probe.history.size()));
        reply(code::kReadStored, p);
        for (std::size_t i = 0; i < m_probe.history.size(); ++i) {
            const HistoryRecord& r = m_probe.history[i];
            p.clear();
            w.write(static_cast<std::uint32_t>(i));
            w.write(r.temperature10);
            for (std::int16_t v : r.raw) w.write(v);
            WriteRecordTime(w, r.time);
            w.write(std::uint8_t{0});
            w.write(r.voltage10);
            reply(code::kReadStored, p);
        }
        break;
    }
    case code::kRealTime: {
        // The probe on a test stand at the surface, tilted like the deepest station and turned a
        // little between readings.
        const ScenarioParams& sp = m_scenario.params;
        // The scenario must have at least one station.
        const DesignedStation& s = m_scenario.stations.front();
        std::array<double, 3> g, m;
        // The tool face turns 15 degrees per poll. For example, with a tool face of 350, the
        // second poll gives 365, which fmod wraps to 5.
        ToolFrameField(s.inc, s.azimuth, std::fmod(s.toolFace + 15.0 * m_probe.realTimePolls++, 360.0), sp.dip,
                       sp.fieldNt / 52326.0, g, m);
        const auto temp10 = static_cast<std::int16_t>(std::lround(sp.tempFirst * 10));
        // The raw counts are built from the same rounded temperature that the frame reports.
        const auto raw = RawCountsFor(m_probe.calibration, static_cast<float>(temp10) / 10.0f, g, m);
        w.write(temp10);
        for (std::int16_t v : raw) w.write(v);
        Zeros(w, 10);
        reply(code::kRealTime, p);
        break;
    }
    case code::kWriteDelay: {
        // Too short a payload gets no reply. Delay is read little-endian at offset 16 and interval
        // at offset 22.
        if (cmd.payload.size() < 28) break;
        const auto delay = LoadLE<std::int16_t>(cmd.payload.data() + 16);
        const auto interval = LoadLE<std::int16_t>(cmd.payload.data() + 22);
        // Neither setting changes, and the command goes unanswered.
        if (delay < 0 || interval < 1) break;  // the probe refuses settings it cannot run
        m_probe.delayMinutes = delay;
        m_probe.intervalSeconds = interval;
        reply(code::kWriteDelay, {});
        break;
    }
    case code::kClear:
        // Later info and stored-record replies then report zero records.
        m_probe.history.clear();
        reply(code::kClear, {});
        break;
    case code::kReadTime: clockReply(code::kReadTime); break;
    case code::kSetTime: {
        // Needs 9 bytes: a little-endian uint16 year at offsets 1..2, then six BCD bytes at
        // offsets 3..8.
        if (cmd.payload.size() < 9) break;
        const std::uint16_t year = LoadLE<std::uint16_t>(cmd.payload.data() + 1);
        // The full year is authoritative when it fits the two BCD digits the clock keeps.
        const int fullYear = year >= 2000 && year <= 2099 ? year : 0;
        // The offset is the requested time minus host now, so later reads advance with the host
        // clock. An invalid time keeps the old offset but still gets a clock reply.
        if (auto t = ReadBcdTime(std::span(cmd.payload).subspan(3, 6), fullYear)) m_probe.clockOffset = *t - m_clock();
        clockReply(code::kSetTime);
        break;
    }
    default: break;
    }
    return out;
}

Frames Simulator::answerSync(const CommandFrame& cmd)
{
    Frames out;
    auto reply = [&](std::uint8_t code, const std::vector<std::uint8_t>& payload) {
        out.push_back(device::BuildReplyFrame(code, payload, kSyncReplyKind));
    };
    std::vector<std::uint8_t> p;
    ByteWriter w(p);
    auto clockReply = [&](std::uint8_t code) {
        // Unlike the probe, the sync clock payload has no leading zero bytes.
        WriteBcdTime(w, m_clock() + m_sync.clockOffset);
        reply(code, p);
    };

    switch (cmd.code) {
    case code::kTest: reply(code::kTest, {}); break;
    // The reply uses code kSyncRecords. Its first frame carries the mark count and the keep value;
    // each mark then follows in its own frame.
    case code::kReadStored: {
        w.write(static_cast<std::uint32_t>(m_sync.marks.size()));
        w.write(m_sync.keep);
        reply(code::kSyncRecords, p);
        for (std::size_t i = 0; i < m_sync.marks.size(); ++i) {
            const SyncMark& mark = m_sync.marks[i];
            p.clear();
            w.write(static_cast<std::uint32_t>(i));
            Zeros(w, 4);
            w.write(mark.station);
            Zeros(w, 4);
            WriteRecordTime(w, mark.time);
            Zeros(w, 20);
            reply(code::kSyncRecords, p);
        }
        break;
    }
    case code::kClear:
        m_sync.marks.clear();
        // Clearing also resets keep, so the next record header shows zero for both count and keep.
        m_sync.keep = 0;
        reply(code::kClear, {});
        break;
    case code::kReadTime: clockReply(code::kReadTime); break;
    case code::kSetTime:
        if (cmd.payload.size() < 6) break;
        // The sync unit takes six BCD bytes from the start of the payload, and its year always
        // comes from the BCD byte.
        if (auto t = ReadBcdTime(std::span(cmd.payload).first(6), 0)) m_sync.clockOffset = *t - m_clock();
        clockReply(code::kSetTime);
        break;
    default: break;
    }
    return out;
}

}  // namespace orv::sim
