/*
 * Drives the simulated probe and Synchronizer with whole command frames and checks each reply byte
 * by byte, the way the survey computer would read it. The fixture owns a host clock that the tests
 * move by hand and a Simulator built from the default scenario. send builds one command frame,
 * feeds it in, and splits whatever comes back into replies. A reply frame carries its payload from
 * offset 9 and is ten bytes longer than the payload, so a 24-byte payload gives a 34-byte frame.
 * The tests compare the replies with the scenario the simulator was built from, and check that
 * commands change probe or Synchronizer state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "orv/device/frame_codec.h"
#include "orv/sim/simulator.h"
#include "reply_frames.h"

namespace orv::sim {
namespace {

using test::Reply;
using test::SplitReplies;
using Bytes = std::vector<std::uint8_t>;

// Class bytes pick the addressed device: P for the probe, S for the Synchronizer. A frame with any
// other class gets no answer.
constexpr std::uint8_t P = device::kClassProbe;
constexpr std::uint8_t S = device::kClassSync;

// A host clock the test moves by hand.
struct FakeHost {
    // A fixed start lets clock replies be compared to the second, and tests advance it with plain
    // additions such as 61 seconds.
    DeviceSeconds now = SecondsFromCivil({2026, 5, 20, 10, 15, 30});
};

class SimulatorTest : public ::testing::Test
{
protected:
    // The clock lambda reads host.now on every call, so moving host.now moves both device clocks.
    // host is declared before sim, so it already exists when sim is constructed.
    SimulatorTest() : sim(BuildScenario({}), {}, [this] { return host.now; }) {}

    std::vector<Reply> send(std::uint8_t cls, std::uint8_t code, const Bytes& payload = {})
    {
        // One feed can return several frames back to back. SplitReplies cuts them apart, and an
        // empty vector means the device stayed silent.
        return SplitReplies(sim.feed(device::BuildCommandFrame(cls, code, payload)));
    }

    // Decodes six BCD bytes (yy mm dd hh mi ss) at a frame offset.
    static CivilTime BcdTime(const Reply& r, std::size_t at)
    {
        // Each byte is BCD, so 0x27 reads as 27 and, with the 2000 added below, as the year 2027.
        auto b = [&](std::size_t k) { return device::BcdToInt(r.frame.at(at + k)); };
        return {2000 + b(0), b(1), b(2), b(3), b(4), b(5)};
    }

    FakeHost host;
    Simulator sim;
};

TEST_F(SimulatorTest, ProbeInformationCarriesTheStateAtTheDocumentedOffsets)
{
    // Code 0x04 asks for the probe information. The reply holds the payload that InfoReply in the
    // link fixtures builds, shifted by nine, so payload offset 11 is frame offset 20.
    const auto r = send(P, 0x04);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, kProbeReplyKind);
    EXPECT_EQ(r[0].code, 0x04);
    // The probe number starts at frame offset 10 and is read up to its first zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0].frame[10])), "DUVOV0012");
    EXPECT_EQ(r[0].at<std::int32_t>(20), static_cast<std::int32_t>(sim.scenario().history.size()));
    // Offsets 26 and 32 hold the delay and the interval as the default scenario sets them; offset
    // 26 becomes 7 once a delay of 7 is set.
    EXPECT_EQ(r[0].at<std::int16_t>(26), 2);
    EXPECT_EQ(r[0].at<std::int16_t>(32), 10);
    EXPECT_EQ(r[0].at<std::uint16_t>(38), 73);  // the battery at the end of the survey, x10
}

TEST_F(SimulatorTest, ParametersToolFaceAndHistoryReadAsTheComputerDoes)
{
    // 32 blocks; blocks 0..28 hold the 912-byte calibration image.
    const auto blocks = send(P, 0x31);
    // Each block frame is 44 bytes, with the 2-byte block number at offset 9 and 32 data bytes
    // from offset 11. Copying the blocks in order rebuilds the 1024-byte image.
    ASSERT_EQ(blocks.size(), 32u);
    std::array<std::uint8_t, 32 * 32> image{};
    for (std::uint16_t i = 0; i < 32; ++i) {
        ASSERT_EQ(blocks[i].code, 0x31);
        ASSERT_EQ(blocks[i].size(), 44u);
        ASSERT_EQ(blocks[i].at<std::uint16_t>(9), i);
        std::memcpy(&image[i * 32u], &blocks[i].frame[11], 32);
    }
    // Only the first kImageSize bytes are decoded; the rest of the last blocks is filler.
    const CalibrationSet cal = CalibrationSet::decode(std::span(image).first<CalibrationSet::kImageSize>());
    EXPECT_EQ(cal.c, sim.scenario().calibration.c);

    const auto tf = send(P, 0x09);
    ASSERT_EQ(tf.size(), 1u);
    // Code 0x09 returns the tool-face offset as a little-endian float at the start of the payload.
    EXPECT_EQ(tf[0].at<float>(9), 3.5f);

    const auto history = send(P, 0x03);
    const auto& stored = sim.scenario().history;
    // A history read answers with a count frame first and then one frame per stored record, so n
    // records give n + 1 replies.
    ASSERT_EQ(history.size(), stored.size() + 1);
    EXPECT_EQ(history[0].size(), 14u);
    EXPECT_EQ(history[0].at<std::uint32_t>(9), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const Reply& r = history[i + 1];
        ASSERT_EQ(r.code, 0x03);
        ASSERT_EQ(r.size(), 38u);
        EXPECT_EQ(r.at<std::uint32_t>(9), i);
        // After the record index at 9 comes the temperature in tenths at 13, then six raw readings
        // at offsets 15 to 25.
        EXPECT_EQ(r.at<std::int16_t>(13), stored[i].temperature10);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(r.at<std::int16_t>(15 + 2 * k), stored[i].raw[k]);
        const auto b = [&](std::size_t at) { return device::BcdToInt(r.frame[at]); };
        // The time bytes run from second to year over offsets 27 to 33, with offset 31 unused, so
        // they are picked out here in reverse order.
        const CivilTime t{2000 + b(33), b(32), b(30), b(29), b(28), b(27)};
        EXPECT_EQ(SecondsFromCivil(t), stored[i].time) << "record " << i;
        EXPECT_EQ(r.at<std::uint16_t>(35), stored[i].voltage10);
    }
}

TEST_F(SimulatorTest, RealTimeReadingIsTheRawFormAndComputesToASensibleSample)
{
    // Three polls check that each live reading, not just the first, computes to an inclination
    // near 30 with gt near 1.
    for (int poll = 0; poll < 3; ++poll) {
        const auto r = send(P, 0x19);
        ASSERT_EQ(r.size(), 1u);
        ASSERT_EQ(r[0].size(), 34u);
        SensorSample s;
        // The temperature arrives in tenths of a degree at offset 9, and the six raw readings
        // follow as 16-bit values from offset 11.
        s.temp = r[0].at<std::int16_t>(9) / 10.0f;
        float* raw = &s.rawGx;
        // The six raw fields are written through a pointer that starts at rawGx, in the order the
        // frame holds them.
        for (std::size_t k = 0; k < 6; ++k) raw[k] = r[0].at<std::int16_t>(11 + 2 * k);
        // ComputeSample applies the scenario's calibration to the raw values, as the computer does
        // with a live reading.
        ComputeSample(sim.scenario().calibration, s);
        EXPECT_NEAR(s.inc, 30.0, 0.1);
        EXPECT_NEAR(s.gt, 1.0, 0.002);
    }
}

TEST_F(SimulatorTest, SettingAndClearingChangeTheProbe)
{
    // The computer's setting frame: delay 7, interval 20.
    Bytes payload{0x4A, 0x24, 0x4A, 0x24, 0x4A, 0x24, 0x8A, 0x02, 0x8A, 0x02, 0x8A, 0x02, 0xFF, 0xFF, 0xFF, 0xFF};
    // The delay of 7 and the interval of 20 each appear three times as little-endian 16-bit
    // values, filling payload bytes 16 to 27. With the last four bytes added, the payload is 32
    // bytes long.
    for (int i = 0; i < 3; ++i) payload.insert(payload.end(), {0x07, 0x00});
    for (int i = 0; i < 3; ++i) payload.insert(payload.end(), {0x14, 0x00});
    payload.insert(payload.end(), {0xD8, 0x07, 0x00, 0x81});
    const auto set = send(P, 0x05, payload);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].code, 0x05);
    EXPECT_EQ(sim.probe().delayMinutes, 7);
    EXPECT_EQ(sim.probe().intervalSeconds, 20);

    // A short or unusable setting is not answered and changes nothing.
    EXPECT_TRUE(send(P, 0x05, Bytes(20, 0)).empty());
    // Thirty-two zero bytes have the right length but an interval of 0, which the probe refuses,
    // so the interval of 20 set above survives.
    EXPECT_TRUE(send(P, 0x05, Bytes(32, 0)).empty());  // interval 0
    EXPECT_EQ(sim.probe().intervalSeconds, 20);

    // Clearing with 0x02 drops the stored history but keeps the delay of 7 just set, as the info
    // read shows.
    const auto cleared = send(P, 0x02);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].code, 0x02);
    const auto info = send(P, 0x04);
    EXPECT_EQ(info[0].at<std::int32_t>(20), 0);
    EXPECT_EQ(info[0].at<std::int16_t>(26), 7);
    // With nothing stored, the history read returns only its count frame, which holds 0.
    const auto history = send(P, 0x03);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].at<std::uint32_t>(9), 0u);
}

TEST_F(SimulatorTest, ClocksRunFromTheHostAndKeepTheirSetting)
{
    auto probeTime = [&](const Reply& r) {
        // The probe answers a clock command with a 20-byte frame whose BCD time starts at offset
        // 13, after four leading payload bytes.
        EXPECT_EQ(r.size(), 20u);
        return BcdTime(r, 13);
    };
    const auto read = send(P, 0x21);
    ASSERT_EQ(read.size(), 1u);
    // Before any setting, the probe clock equals the host clock.
    EXPECT_EQ(SecondsFromCivil(probeTime(read[0])), host.now);

    // Set the probe to 2027-01-02 03:04:05: 0x06, year, BCD yy mm dd hh mi ss.
    const auto set = send(P, 0x0E, {0x06, 0xEB, 0x07, 0x27, 0x01, 0x02, 0x03, 0x04, 0x05});
    // The set reply already carries the new time.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].code, 0x0E);
    EXPECT_EQ(SecondsFromCivil(probeTime(set[0])), SecondsFromCivil({2027, 1, 2, 3, 4, 5}));
    // The probe keeps the offset between its setting and the host, so 61 host seconds move
    // 03:04:05 to 03:05:06.
    host.now += 61;
    EXPECT_EQ(SecondsFromCivil(probeTime(send(P, 0x21)[0])), SecondsFromCivil({2027, 1, 2, 3, 5, 6}));

    // An impossible time leaves the clock as it was.
    const auto bad = send(P, 0x0E, {0x06, 0xEB, 0x07, 0x27, 0x13, 0x02, 0x03, 0x04, 0x05});
    // Month 0x13 reads as 13, so the time is refused. The probe still replies, with its clock
    // unchanged.
    EXPECT_EQ(SecondsFromCivil(probeTime(bad[0])), SecondsFromCivil({2027, 1, 2, 3, 5, 6}));

    // The Synchronizer keeps its own clock, in the 6-byte form.
    const auto sread = send(S, 0x21);
    // The Synchronizer still reads the host time, untouched by the probe's setting. It answers in
    // a 16-byte frame with its time at offset 9.
    ASSERT_EQ(sread.size(), 1u);
    EXPECT_EQ(sread[0].size(), 16u);
    EXPECT_EQ(sread[0].kind, kSyncReplyKind);
    EXPECT_EQ(SecondsFromCivil(BcdTime(sread[0], 9)), host.now);
    // Its setting is six BCD bytes, year first, with nothing before them.
    const auto sset = send(S, 0x0E, {0x26, 0x12, 0x31, 0x23, 0x59, 0x58});
    ASSERT_EQ(sset.size(), 1u);
    EXPECT_EQ(SecondsFromCivil(BcdTime(sset[0], 9)), SecondsFromCivil({2026, 12, 31, 23, 59, 58}));
    // Three seconds carry 2026-12-31 23:59:58 over minute, hour, day, month and year to 2027-01-01
    // 00:00:01.
    host.now += 3;
    EXPECT_EQ(SecondsFromCivil(BcdTime(send(S, 0x21)[0], 9)), SecondsFromCivil({2027, 1, 1, 0, 0, 1}));
}

// The computer's handling of a Synchronizer read: records are placed by station number,
// a repeated number cuts back, and the read ends with the first `keep` records.
std::vector<std::pair<std::int32_t, DeviceSeconds>> ApplyCutBack(const std::vector<Reply>& replies)
{
    std::vector<std::pair<std::int32_t, DeviceSeconds>> kept;
    // keep sits at offset 13 of the count frame, after the record count at offset 9.
    const std::uint32_t keep = replies.at(0).at<std::uint32_t>(13);
    // Starting at -1 means a first station of 0 never counts as a repeat.
    std::int32_t last = -1;
    for (std::size_t i = 1; i < replies.size(); ++i) {
        const Reply& r = replies[i];
        // Each record frame carries its station number at offset 17.
        const auto station = r.at<std::int32_t>(17);
        // A number not above the last one drops kept records until only the stations before it
        // remain. So 0, 1, 2, 1 ends as 0, 1, with the second 1 replacing the first.
        if (station <= last)
            while (kept.size() > static_cast<std::size_t>(station)) kept.pop_back();
        const auto b = [&](std::size_t at) { return device::BcdToInt(r.frame[at]); };
        // The time bytes run from second to year over offsets 25 to 31, skipping offset 29.
        kept.emplace_back(station, SecondsFromCivil({2000 + b(31), b(30), b(28), b(27), b(26), b(25)}));
        last = station;
    }
    while (kept.size() > keep) kept.pop_back();
    return kept;
}

TEST_F(SimulatorTest, SynchronizerReadCutsBackToTheDesignedStations)
{
    const auto replies = send(S, 0x03);
    const Scenario& sc = sim.scenario();
    // One count frame with code 0x13 comes first, then one 53-byte frame per raw mark, numbered
    // from 0 at offset 9.
    ASSERT_EQ(replies.size(), sc.syncMarks.size() + 1);
    EXPECT_EQ(replies[0].code, 0x13);
    EXPECT_EQ(replies[0].size(), 18u);
    EXPECT_EQ(replies[0].at<std::uint32_t>(9), sc.syncMarks.size());
    for (std::size_t i = 1; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].size(), 53u);
        EXPECT_EQ(replies[i].at<std::uint32_t>(9), i - 1);
    }
    // The built-in survey has a reshot station and a stray mark at the end, so the raw
    // marks differ from the stations and only the cut-back gives them.
    EXPECT_GT(sc.syncMarks.size(), sc.stations.size() + 1);

    const auto kept = ApplyCutBack(replies);
    ASSERT_EQ(kept.size(), sc.stations.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].first, static_cast<std::int32_t>(i));
        EXPECT_EQ(kept[i].second, sc.stations[i].time) << "station " << i;
        // The nearest probe sample lies within the computer's matching tolerance.
        const DeviceSeconds sampleTime = sc.history[sc.stations[i].sample].time;
        // A sample matches if it lies within one interval plus one second of the station time.
        EXPECT_LE(std::llabs(sampleTime - kept[i].second), sc.params.intervalSeconds + 1);
    }

    // After clearing, a read returns only the count frame, with both the record count and keep at
    // 0.
    const auto cleared = send(S, 0x02);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].code, 0x02);
    const auto empty = send(S, 0x03);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].at<std::uint32_t>(9), 0u);
    EXPECT_EQ(empty[0].at<std::uint32_t>(13), 0u);
}

TEST_F(SimulatorTest, EachDeviceAnswersOnlyItsOwnClassAndKnownCodes)
{
    // Each device answers code 0x00 in its own reply kind.
    EXPECT_EQ(send(P, 0x00).at(0).kind, kProbeReplyKind);
    EXPECT_EQ(send(S, 0x00).at(0).kind, kSyncReplyKind);
    // Codes are per device: the Synchronizer answers neither 0x31 nor 0x04, and the probe does not
    // answer 0x13.
    EXPECT_TRUE(send(S, 0x31).empty());  // only the probe has parameters
    EXPECT_TRUE(send(S, 0x04).empty());
    EXPECT_TRUE(send(P, 0x13).empty());
    // Class 0x48 belongs to neither device, so nothing answers.
    EXPECT_TRUE(send(0x48, 0x00).empty());
    EXPECT_TRUE(send(P, 0x0E, {0x06, 0xEA}).empty());  // too short to hold a time
    // The refused commands above leave the marks and the history as the scenario built them.
    EXPECT_EQ(sim.sync().marks.size(), sim.scenario().syncMarks.size());
    EXPECT_EQ(sim.probe().history.size(), sim.scenario().history.size());

    // Several commands in one write, with noise, are answered in order.
    Bytes mixed{0x00, 0x13};
    // Two noise bytes come first, then three commands to both devices. The replies must follow the
    // order of the commands.
    for (auto [cls, code] : {std::pair{P, 0x00}, std::pair{S, 0x21}, std::pair{P, 0x09}}) {
        const Bytes f = device::BuildCommandFrame(cls, static_cast<std::uint8_t>(code));
        mixed.insert(mixed.end(), f.begin(), f.end());
    }
    const auto r = SplitReplies(sim.feed(mixed));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, 0x00);
    EXPECT_EQ(r[1].code, 0x21);
    EXPECT_EQ(r[2].code, 0x09);
}

}  // namespace
}  // namespace orv::sim
