/*
 * Exercises LinkEngine, the state machine behind the probe and synchronizer commands. Each test
 * builds the engine on a Survey and a RecordingHost, calls a command, feeds the reply frames the
 * fixtures build, and fires timers through onTimer; the host records every write, status, progress
 * value, message, timer and document event, so chains of requests are checked by the codes written
 * and by what reaches the survey. Commands depend on earlier replies (information, then 32
 * parameter blocks, then the tool-face offset, then the history), and the reply timer, the line
 * loss and incomplete reads decide how a chain ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orv/device/link_engine.h"
#include "orv/survey/angles.h"
#include "orv/test/link_fixtures.h"

using namespace orv;
using namespace orv::device;
using namespace orv::device::fixtures;

namespace {

// The engine is declared after the survey and host so that both are built before it and outlive
// it.
class LinkEngineTest : public ::testing::Test
{
public:
    Survey doc;
    RecordingHost host;
    LinkEngine engine{doc, host};

    // Feeds bytes as if the serial port had just received them.
    void feed(const Bytes& bytes) { engine.onBytesReceived(bytes); }
    void feedAll(const std::vector<Bytes>& frames)
    {
        for (const Bytes& f : frames) feed(f);
    }

    // READ PROBE up to the history request, with the default calibration and the offset.
    void readUpToHistory(float tfOffset = 0.0f)
    {
        engine.probeReadProbe();
        feed(InfoReply("TARN0012", 3, 5, 10, 37));
        feedAll(ParamBlockReplies(CalibrationSet::Defaults()));
        feed(ToolFaceReply(tfOffset));
    }

    // Continues to a full history: the count, then one record per time with a zero reading and a
    // voltage of 37.
    void readProbeHistory(const std::vector<CivilTime>& times)
    {
        readUpToHistory();
        feed(HistoryCountReply(static_cast<std::uint32_t>(times.size())));
        for (std::size_t i = 0; i < times.size(); ++i)
            feed(HistoryRecordReply(static_cast<std::uint32_t>(i), RawReading{}, times[i], 37));
    }

    // Runs a synchronizer read with the given keep value and one record per (station, time) pair,
    // indexed in order.
    void readSync(std::uint32_t keep, const std::vector<std::pair<int, CivilTime>>& stations)
    {
        engine.syncRead();
        feed(SyncCountReply(static_cast<std::uint32_t>(stations.size()), keep));
        for (std::size_t i = 0; i < stations.size(); ++i)
            feed(SyncRecordReply(static_cast<std::uint32_t>(i), stations[i].first, stations[i].second));
    }
};

// ---------------------------------------------------------------- probe chains

TEST_F(LinkEngineTest, ReadProbeRunsTheWholeChainForThreeRecords)
{
    RawReading warm;
    warm.tempX10 = 253;
    // These gravity values give a gravity tool face of 10 degrees under the default calibration,
    // which is checked further down.
    warm.g[0] = 4432;  // a gravity tool face of 10 degrees (to 0.01)
    warm.g[1] = -781;
    warm.g[2] = 0;
    readUpToHistory(30.0f);
    feed(HistoryCountReply(3));
    for (std::uint32_t i = 0; i < 3; ++i) feed(HistoryRecordReply(i, warm, At(static_cast<int>(i) * 10), 37));

    // 0x31 goes out once; the 32 blocks come back as a stream.
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x31, 0x09, 0x03}));
    EXPECT_EQ(host.writes[2], HexTextToBytes(kProbeToolFaceText));

    ASSERT_EQ(doc.records.size(), 3u);
    EXPECT_EQ(host.rowCount, 3);
    // The probe number is set first, the list is reset to the count, and each record is appended
    // as it arrives.
    EXPECT_EQ(host.docEvents, (std::vector<std::string>{"probeNo", "reset 3", "append 0", "append 1", "append 2"}));
    EXPECT_EQ(host.statuses.back(), "Data reading finished");
    EXPECT_EQ(host.progress.back(), 100);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_FALSE(engine.lastReadIncomplete());
    EXPECT_FALSE(host.running(kTimerReply));

    const SurveyRecord& r = doc.records[1];
    EXPECT_FLOAT_EQ(r.temp, 25.3f);
    // The voltage byte is in tenths and the temperature in tenths of a degree, so 37 gives 3.7 V
    // and 253 gives 25.3.
    EXPECT_FLOAT_EQ(r.voltage, 3.7f);
    EXPECT_EQ(r.time.status, kDateTimeValid);
    // The record at At(10) carries 10:20:40.
    EXPECT_DOUBLE_EQ(r.time.value, MakeDateTime(2024, 3, 15, 10, 20, 40).value);
    EXPECT_EQ(r.selected, 0);
    // Records read from the probe start unselected with md at 0.
    EXPECT_EQ(r.md, 0.0f);

    // The offset is subtracted from the computed tool faces.
    SensorSample s;
    s.temp = 25.3f;
    s.rawGx = warm.g[0], s.rawGy = warm.g[1], s.rawGz = warm.g[2];
    s.rawMx = warm.m[0], s.rawMy = warm.m[1], s.rawMz = warm.m[2];
    ComputeSample(CalibrationSet::Defaults(), s);
    EXPECT_NEAR(s.gtf, 10.0, 0.01);
    // A tool face of 10 degrees less the 30-degree offset is −20, normalized to 340.
    EXPECT_NEAR(r.gtf, 340.0, 0.01);
    EXPECT_FLOAT_EQ(r.inc, s.inc);
    EXPECT_FLOAT_EQ(r.gtf, static_cast<float>(NormalizeAngle(s.gtf - 30.0f)));
    EXPECT_FLOAT_EQ(r.mtf, static_cast<float>(NormalizeAngle(s.mtf - 30.0f)));
}

TEST_F(LinkEngineTest, ARecordLostOnTheLineIsNotAFinishedRead)
{
    readUpToHistory();
    feed(HistoryCountReply(3));
    feed(HistoryRecordReply(0, RawReading{}, kT0, 37));
    Bytes corrupted = HistoryRecordReply(1, RawReading{}, kT0, 37);
    // Flipping one byte breaks the checksum, so the frame is dropped and only records 0 and 2
    // arrive.
    corrupted[20] ^= 0x01;  // the checksum no longer matches: the frame is never dispatched
    feed(corrupted);
    feed(HistoryRecordReply(2, RawReading{}, kT0, 37));

    ASSERT_EQ(doc.records.size(), 2u);
    EXPECT_EQ(host.statuses.back(), "Data reading finished");
    // The read finishes when the last index arrives, yet it counts as incomplete because 2 of the
    // expected 3 records were stored.
    EXPECT_TRUE(engine.lastReadIncomplete());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Only 2 of 3 records were received. Please read the probe again.");
    EXPECT_EQ(host.messages[0].caption, "Warning");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
}

TEST_F(LinkEngineTest, StatusAndProgressFollowTheParameterBlocksAndRecords)
{
    engine.probeReadProbe();
    feed(InfoReply("TARN0012", 3, 5, 10, 37));
    const auto blocks = ParamBlockReplies(CalibrationSet::Defaults());
    // Progress is cleared after the information reply so that entry i is the value reported for
    // block i.
    host.progress.clear();
    feedAll(std::vector<Bytes>(blocks.begin(), blocks.begin() + 31));
    EXPECT_EQ(host.statuses.back(), "Reading Param....");
    // Block 30 of 0 to 31 reports 96, and the last block reports 100.
    EXPECT_EQ(host.progress[30], 96);  // block 30
    feed(blocks[31]);
    EXPECT_EQ(host.progress.back(), 100);

    feed(ToolFaceReply(0));
    feed(HistoryCountReply(3));
    EXPECT_EQ(host.statuses.back(), "Reading, please wait....");
    host.progress.clear();
    for (std::uint32_t i = 0; i < 3; ++i) feed(HistoryRecordReply(i, RawReading{}, kT0, 37));
    // The count reply starts at 0, and each of the three records moves the bar on by a third up to
    // 100.
    EXPECT_EQ(host.progress, (std::vector<int>{0, 33, 66, 100}));
}

TEST_F(LinkEngineTest, CalibrationIsTheFirst912BytesOfTheBlocks)
{
    CalibrationSet cal;
    // Distinct values in every slot make a partly filled calibration differ from the full one.
    for (std::size_t i = 0; i < CalibrationSet::kCount; ++i) cal.c[i] = 0.25 * static_cast<double>(i) - 7.0;
    auto blocks = ParamBlockReplies(cal);
    // Out of order, with a block 32 that has no place and a block too short to hold its bytes.
    Bytes block32 = blocks[5];
    // Index 32 is written into the block's index byte and the checksum recomputed, so the frame
    // passes the scan but has no slot.
    block32[9] = 32;
    block32.back() = FrameChecksum(std::span(block32).subspan(5, block32.size() - 6));
    // A block whose payload is too short to hold its bytes.
    Bytes shortBlock = BuildReplyFrame(0x31, Bytes{3, 0, 1, 2, 3});

    engine.probeRealDataStart();
    // Blocks 30 down to 0 arrive in reverse order; the index in each block places it, not the
    // order of arrival.
    for (int i = 30; i >= 0; --i) feed(blocks[static_cast<std::size_t>(i)]);
    host.statuses.clear();
    host.progress.clear();
    feed(block32);
    feed(shortBlock);
    // Neither the stray nor the short block reports a status or progress.
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(host.progress.empty());
    // The calibration is taken only when block 31 completes the set.
    EXPECT_NE(engine.calibration().c, cal.c);  // not before block 31
    feed(blocks[31]);
    EXPECT_EQ(engine.calibration().c, cal.c);
}

TEST_F(LinkEngineTest, CountZeroKeepsTheRecordsAndSaysSo)
{
    readProbeHistory({kT0, At(10)});
    host.messages.clear();
    // A second read whose count is 0 leaves the two stored records in place and warns instead of
    // clearing them.
    readUpToHistory();
    feed(HistoryCountReply(0));
    EXPECT_EQ(doc.records.size(), 2u);
    EXPECT_EQ(host.statuses.back(), "No data");
    EXPECT_EQ(host.progress.back(), 100);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "No data int the probe");
    EXPECT_EQ(host.messages[0].caption, "Warning");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_FALSE(host.running(kTimerReply));
}

TEST_F(LinkEngineTest, InfoShowsTheProbeInformation)
{
    struct Case {
        std::string number;
        std::string type, memory;
    };
    for (const Case& c :
         {Case{"DUVOV00042", "DUVOV", "10081"}, Case{"TARN0012", "TARN", "8000"}, Case{"DUV", "TARN", "8000"}}) {
        SCOPED_TRACE(c.number);
        host.infos.clear();
        engine.probeInfo();
        EXPECT_TRUE(engine.infoPending());
        feed(InfoReply(c.number, 4000, 7, 12, 73));
        ASSERT_EQ(host.infos.size(), 1u);
        const ProbeInfo& info = host.infos[0];
        EXPECT_EQ(info.probeNoText, c.number);
        EXPECT_EQ(info.probeType, c.type);
        EXPECT_EQ(info.memorySize, c.memory);
        EXPECT_EQ(info.storedCount, 4000);
        EXPECT_EQ(info.sampleDelay, 7);
        EXPECT_EQ(info.sampleInterval, 12);
        // The voltage byte 73 is in tenths, giving 7.3.
        EXPECT_FLOAT_EQ(info.batteryVoltage, 7.3f);
        // The probe number is widened byte for byte into the survey's UTF-16 text.
        EXPECT_EQ(doc.probeNo, std::u16string(c.number.begin(), c.number.end()));
        EXPECT_EQ(doc.sampleDelay, 7);
        EXPECT_EQ(doc.sampleInterval, 12);
        EXPECT_EQ(host.delaySetting, (std::pair<int, int>{7, 12}));
        EXPECT_EQ(engine.delaySetting().interval, 12);
        EXPECT_FALSE(engine.infoPending());
    }
    // INFO does not go on to read anything.
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x04, 0x04}));
}

TEST_F(LinkEngineTest, ProbeNumberStopsAtZeroOrTenBytes)
{
    Bytes reply = InfoReply("ABCDEFGHIJ", 0, 5, 10, 80);
    engine.probeInfo();
    feed(reply);
    // Ten bytes fill the field with no terminator needed.
    EXPECT_EQ(host.infos.back().probeNoText, "ABCDEFGHIJ");
    engine.probeInfo();
    // An embedded zero ends the number, so AB\0CD gives AB.
    feed(InfoReply(std::string("AB\0CD", 5), 0, 5, 10, 80));
    EXPECT_EQ(host.infos.back().probeNoText, "AB");
}

TEST_F(LinkEngineTest, SettingWritesDelayAndIntervalThenClears)
{
    engine.probeSettingBegin();
    feed(InfoReply("TARN0012", 0, 3, 20, 80));
    EXPECT_EQ(host.delaySetting, (std::pair<int, int>{3, 20}));
    // The information reply in this chain fills only the delay setting; no information is reported
    // to the host.
    EXPECT_TRUE(host.infos.empty());

    engine.probeSettingWrite(5, 10);
    const Bytes expected{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x05, 0x20, 0x4A, 0x24, 0x4A, 0x24, 0x4A,
                         0x24, 0x8A, 0x02, 0x8A, 0x02, 0x8A, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x05, 0x00,
                         0x05, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0xD8, 0x07, 0x00, 0x81, 0xD5};
    // The write command carries the new delay 5 and interval 10 in a fixed layout; the whole frame
    // is compared byte for byte.
    EXPECT_EQ(host.writes.back(), expected);
    EXPECT_EQ(engine.delaySetting().interval, 10);

    feed(EmptyReply(0x05));
    // Confirming the write sends the clear command 0x02, whose confirmation ends the chain with
    // Finished and a message.
    EXPECT_EQ(host.writes.back(), BuildCommandFrame(kClassProbe, 0x02));
    feed(EmptyReply(0x02));
    EXPECT_EQ(host.statuses.back(), "Finished");
    EXPECT_EQ(host.progress.back(), 100);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Data cleared!");
    EXPECT_EQ(host.messages[0].caption, "Connection Established");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Information);
}

TEST_F(LinkEngineTest, ConnectionTestReplyFromEitherDevice)
{
    engine.probeTest();
    EXPECT_EQ(host.writes.back(), BuildCommandFrame(kClassProbe, 0x00));
    feed(EmptyReply(0x00));
    engine.syncTest();
    EXPECT_EQ(host.writes.back(), HexTextToBytes(kSyncTestText));
    feed(EmptyReply(0x00));
    ASSERT_EQ(host.messages.size(), 2u);
    for (const Message& m : host.messages) {
        EXPECT_EQ(m.text, "Equipment is connected");
        // The caption text is compared as the engine spells it.
        EXPECT_EQ(m.caption, "Connection Eastablished");
        EXPECT_EQ(m.icon, MessageIcon::Information);
    }
    // A reply cancels the reply timer started by the send.
    EXPECT_FALSE(host.running(kTimerReply));
}

TEST_F(LinkEngineTest, RealTimePollsUntilTheDialogCloses)
{
    engine.probeRealDataStart();
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x31}));
    feedAll(ParamBlockReplies(CalibrationSet::Defaults()));
    feed(ToolFaceReply(30.0f));
    ASSERT_TRUE(host.running(kTimerRealtime));
    // After the offset arrives, the realtime timer polls every 1000 ms instead of requesting the
    // history.
    EXPECT_EQ(host.timers[kTimerRealtime], 1000);
    EXPECT_EQ(host.writtenCodes().back(), 0x09);  // no history request

    engine.onTimer(kTimerRealtime);
    // Each tick sends one 0x19 poll.
    EXPECT_EQ(host.writes.back(), BuildCommandFrame(kClassProbe, 0x19));
    RawReading r;
    r.tempX10 = -15;
    feed(RealTimeRawReply(r));
    ASSERT_EQ(host.liveSamples.size(), 1u);
    SensorSample s;
    s.temp = -1.5f;
    s.rawGx = r.g[0], s.rawGy = r.g[1], s.rawGz = r.g[2], s.rawMx = r.m[0], s.rawMy = r.m[1], s.rawMz = r.m[2];
    ComputeSample(CalibrationSet::Defaults(), s);
    EXPECT_FLOAT_EQ(host.liveSamples[0].temp, -1.5f);
    // A raw reply is computed with the received calibration and has the 30-degree offset taken
    // off, as a history record does.
    EXPECT_FLOAT_EQ(host.liveSamples[0].gtf, static_cast<float>(NormalizeAngle(s.gtf - 30.0f)));

    // The probe's own computed form replaces the sample as it is.
    SensorSample computed;
    computed.inc = 3.14159f;
    computed.gt = 0.99987f;
    computed.rawMz = -12.0f;
    Bytes image(SensorSample::kImageSize);
    // A 0x19 reply carrying a full sample image is passed to the host unchanged, with no
    // calibration or offset applied.
    computed.encode(std::span(image).first<SensorSample::kImageSize>());
    feed(BuildReplyFrame(0x19, image));
    ASSERT_EQ(host.liveSamples.size(), 2u);
    EXPECT_EQ(host.liveSamples[1].inc, 3.14159f);
    EXPECT_EQ(host.liveSamples[1].gt, 0.99987f);
    EXPECT_EQ(host.liveSamples[1].rawMz, -12.0f);

    // Closed however: no further poll, even from a tick already queued.
    engine.probeRealDataStop();
    EXPECT_FALSE(host.running(kTimerRealtime));
    const std::size_t written = host.writes.size();
    // A tick already queued when the dialog closed sends nothing, and a late reply is not shown.
    engine.onTimer(kTimerRealtime);
    EXPECT_EQ(host.writes.size(), written);
    feed(RealTimeRawReply(r));
    EXPECT_EQ(host.liveSamples.size(), 2u);
}

TEST_F(LinkEngineTest, RealTimeClosedBeforeItsFirstPollDoesNotReadTheHistory)
{
    readProbeHistory({kT0, At(10)});
    engine.probeRealDataStart();
    feedAll(ParamBlockReplies(CalibrationSet::Defaults()));
    engine.probeRealDataStop();
    host.writes.clear();
    // The tool-face reply after the stop neither starts polling nor goes on to the history, so the
    // stored records stay.
    feed(ToolFaceReply(0.0f));
    EXPECT_TRUE(host.writes.empty());
    EXPECT_FALSE(host.running(kTimerRealtime));
    EXPECT_EQ(doc.records.size(), 2u);

    // The next READ PROBE goes on to the history as always.
    readUpToHistory();
    // Stopping realtime does not affect the next READ PROBE, whose chain still ends with 0x03.
    EXPECT_EQ(host.writtenCodes().back(), 0x03);
}

// ---------------------------------------------------------------- clocks

TEST_F(LinkEngineTest, ClockCommandsAndBothReplyForms)
{
    const CivilTime now{2024, 3, 15, 10, 20, 30};
    engine.setProbeTime(now);
    EXPECT_EQ(host.writes.back(),
              BuildCommandFrame(kClassProbe, 0x0E, Bytes{0x06, 0xE8, 0x07, 0x24, 0x03, 0x15, 0x10, 0x20, 0x30}));
    // An empty command frame is 11 bytes, so 9 payload bytes give 20 and 6 give 17.
    EXPECT_EQ(host.writes.back().size(), 20u);
    engine.setSyncTime(now);
    EXPECT_EQ(host.writes.back(), BuildCommandFrame(kClassSync, 0x0E, Bytes{0x24, 0x03, 0x15, 0x10, 0x20, 0x30}));
    EXPECT_EQ(host.writes.back().size(), 17u);
    engine.requestProbeTime();
    EXPECT_EQ(host.writes.back(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x21, 0x00, 0x66}));
    engine.requestSyncTime();
    EXPECT_EQ(host.writes.back(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x47, 0x21, 0x00, 0x67}));

    feed(ClockReply(0x21, now, false));
    // The reply code and form decide the clock source: a 0x21 reply in the short form is the
    // synchronizer's, and 0x0E in the other form is the probe's.
    feed(ClockReply(0x0E, CivilTime{2031, 12, 31, 23, 59, 58}, true));
    ASSERT_EQ(host.times.size(), 2u);
    EXPECT_EQ(host.times[0].second, ClockSource::Synchronizer);
    EXPECT_EQ(host.times[0].first.year, 2024);
    EXPECT_EQ(host.times[0].first.day, 15);
    EXPECT_EQ(host.times[0].first.second, 30);
    EXPECT_EQ(host.times[1].second, ClockSource::Probe);
    EXPECT_EQ(host.times[1].first.year, 2031);
    EXPECT_EQ(host.times[1].first.month, 12);
    EXPECT_EQ(host.times[1].first.second, 58);
}

// ---------------------------------------------------------------- Synchronizer

TEST_F(LinkEngineTest, StationTakenAgainCutsBackAndKeepTrimsTheEnd)
{
    // A station number taken again cuts the list back to before its earlier record: stations 0, 1,
    // 2, 1, 2, 3 leave 0 at At(0), then 1, 2, 3 at At(180), At(240), At(300).
    readSync(4, {{0, At(0)}, {1, At(60)}, {2, At(120)}, {1, At(180)}, {2, At(240)}, {3, At(300)}});
    ASSERT_EQ(doc.syncRecords.size(), 4u);
    const std::vector<CivilTime> times{At(0), At(180), At(240), At(300)};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.syncRecords[i].stationNo, static_cast<int>(i));
        EXPECT_EQ(doc.syncRecords[i].valid, 1);
        const CivilTime& t = times[i];
        EXPECT_DOUBLE_EQ(doc.syncRecords[i].time.value,
                         MakeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second).value);
    }
    EXPECT_EQ(host.syncRowCount, 4);
    EXPECT_EQ(host.statuses.back(), "Finished");
    EXPECT_EQ(host.progress.back(), 100);
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_FALSE(host.running(kTimerReply));

    // A keep of 2 trims the three stations to the first two.
    readSync(2, {{0, At(0)}, {1, At(60)}, {2, At(120)}});
    ASSERT_EQ(doc.syncRecords.size(), 2u);
    EXPECT_EQ(doc.syncRecords[1].stationNo, 1);
    EXPECT_EQ(host.syncRowCount, 2);
}

TEST_F(LinkEngineTest, SyncCountZeroEmptiesAndSaysSo)
{
    readSync(2, {{0, At(0)}, {1, At(60)}});
    host.messages.clear();
    // A zero count empties the stored synchronizer records, unlike the probe's zero count, which
    // keeps them.
    readSync(0, {});
    EXPECT_TRUE(doc.syncRecords.empty());
    EXPECT_EQ(host.statuses.back(), "No data");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "No data in the Synchronizer");
    EXPECT_EQ(host.messages[0].caption, "Reply Message");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Information);
    EXPECT_FALSE(engine.readInProgress());
}

TEST_F(LinkEngineTest, RecordsBeyondTheCountAreNotStored)
{
    engine.syncRead();
    feed(SyncCountReply(2, 5));
    feed(SyncRecordReply(0, 0, At(0)));
    // An index past the count is dropped and does not change the last station.
    feed(SyncRecordReply(7, 1, At(60)));  // index past the count
    EXPECT_EQ(doc.syncRecords.size(), 1u);
    EXPECT_EQ(engine.lastStation(), 0);
    // Index 1 is the last one within the count of 2, so it ends the read.
    feed(SyncRecordReply(1, 1, At(90)));
    ASSERT_EQ(doc.syncRecords.size(), 2u);
    EXPECT_EQ(host.statuses.back(), "Finished");
}

TEST_F(LinkEngineTest, NegativeStationAndKeepEmptyTheListWithoutGoingPastIt)
{
    engine.syncRead();
    // The count field read as signed gives a keep of −1.
    feed(SyncCountReply(3, 0xFFFFFFFFu));  // keep -1
    feed(SyncRecordReply(0, 0, At(0)));
    // A negative station cuts the list back to empty, then the record is stored.
    feed(SyncRecordReply(1, -2, At(60)));  // cuts back to nothing, then is stored
    ASSERT_EQ(doc.syncRecords.size(), 1u);
    EXPECT_EQ(doc.syncRecords[0].stationNo, -2);
    // With keep at −1, the last record of the count empties the list without indexing past it.
    feed(SyncRecordReply(2, -7, At(90)));
    EXPECT_TRUE(doc.syncRecords.empty());
    EXPECT_EQ(host.syncRowCount, 0);
    EXPECT_EQ(host.statuses.back(), "Finished");
    // Every progress value stays between 0 and 100, even with a negative keep.
    for (int p : host.progress) EXPECT_TRUE(p >= 0 && p <= 100);
}

TEST_F(LinkEngineTest, MatchingRunsAtTheEndOfEitherRead)
{
    // Synchronizer first, probe history afterwards.
    readSync(2, {{0, At(10)}, {1, At(40)}});
    // With interval 10, station 0 at 10 s matches the record at 0 s; the record at 20 s is as
    // close but the earlier one wins, and the records at 28 s and 52 s are 12 s from station 1.
    readProbeHistory({At(0), At(20), At(28), At(52)});
    ASSERT_EQ(doc.records.size(), 4u);
    EXPECT_EQ(host.docEvents.back(), "rebuild");
    // 10 s away matches with the interval at 10; 12 s away does not.
    EXPECT_EQ((std::vector<int>{doc.records[0].matched, doc.records[1].matched, doc.records[2].matched,
                                doc.records[3].matched}),
              (std::vector<int>{1, 0, 0, 0}));
    // Station 1 at 40 s: both neighbours are 12 s away.
    EXPECT_EQ(doc.records[0].selected, 1);

    // Probe history present, Synchronizer read afterwards.
    engine.setDelaySetting(5, 20);
    host.docEvents.clear();
    readSync(2, {{0, At(10)}, {1, At(40)}});
    EXPECT_EQ(host.docEvents.back(), "rebuild");
    EXPECT_EQ(doc.records[2].matched, 1);  // 12 s away, within 21 s; the earlier of two wins
    EXPECT_EQ(doc.records[2].selected, 1);
    EXPECT_EQ(doc.records[3].matched, 0);
}

TEST_F(LinkEngineTest, NoMatchingWithoutBothKindsOfRecords)
{
    readProbeHistory({At(0), At(10)});
    // A probe read without synchronizer records rebuilds nothing and matches no record.
    EXPECT_NE(host.docEvents.back(), "rebuild");
    EXPECT_EQ(doc.records[0].matched, 0);
}

TEST_F(LinkEngineTest, ClearAnimationEndsAtTheConfirmation)
{
    engine.syncClear();
    EXPECT_EQ(host.writes.back(), HexTextToBytes(kSyncClearText));
    EXPECT_EQ(host.statuses.back(), "Clearing，please wait....");
    ASSERT_TRUE(host.running(kTimerClear));
    // Clearing runs an animation timer at 1300 ms instead of the reply timer.
    EXPECT_EQ(host.timers[kTimerClear], 1300);
    host.progress.clear();
    engine.onTimer(kTimerClear);
    engine.onTimer(kTimerClear);
    engine.onTimer(kTimerClear);
    // Each animation tick moves progress on by 7.
    EXPECT_EQ(host.progress, (std::vector<int>{0, 7, 14}));
    EXPECT_FALSE(host.running(kTimerReply));  // a slow clear is not a time-out

    feed(EmptyReply(0x02));
    EXPECT_FALSE(host.running(kTimerClear));
    EXPECT_FALSE(engine.clearing());
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Data cleared!"}));

    // A later command's time-out is no longer hidden by the animation.
    engine.syncTest();
    // A stale animation tick after the confirmation neither stops nor hides the new command's
    // reply timer.
    engine.onTimer(kTimerClear);  // a tick already queued
    EXPECT_TRUE(host.running(kTimerReply));
    engine.onTimer(kTimerReply);
    EXPECT_EQ(host.messageTexts().back(), "Connection Timeout!");
}

TEST_F(LinkEngineTest, UnconfirmedClearEndsAt100AndTimesOut)
{
    engine.syncClear();
    host.progress.clear();
    // Ticks until the animation stops on its own; 40 caps the loop if it never does.
    for (int i = 0; i < 40 && host.running(kTimerClear); ++i) engine.onTimer(kTimerClear);
    EXPECT_FALSE(host.running(kTimerClear));
    EXPECT_EQ(host.progress.back(), 100);
    // Fifteen steps of 7 from 0 to 98, then 100: 16 values, and the reply timer takes over.
    EXPECT_EQ(host.progress.size(), 16u);  // 0, 7, ..., 98, then 100
    for (int p : host.progress) EXPECT_LE(p, 100);
    EXPECT_TRUE(host.running(kTimerReply));
    engine.onTimer(kTimerReply);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Connection Timeout!"}));
}

// ---------------------------------------------------------------- sending and time-outs

TEST_F(LinkEngineTest, SendingWithoutAPortWarnsAndStillTimesOut)
{
    host.portOpen = false;
    engine.probeTest();
    // With no open port nothing is written and the warning is shown, yet the reply timer still
    // starts, so the command also times out.
    EXPECT_TRUE(host.writes.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "No COM port has opened");
    EXPECT_EQ(host.messages[0].caption, "Warning！");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(host.statuses.empty());
    ASSERT_TRUE(host.running(kTimerReply));
    // The reply timer waits 2000 ms.
    EXPECT_EQ(host.timers[kTimerReply], 2000);

    host.portOpen = true;
    engine.probeTest();
    // A send on an open port sets the Program ready status.
    EXPECT_EQ(host.statuses.back(), "Program ready");
    engine.onTimer(kTimerReply);
    EXPECT_FALSE(host.running(kTimerReply));
    EXPECT_EQ(host.messages.back().text, "Connection Timeout!");
    EXPECT_EQ(host.messages.back().caption, "Warning");
    EXPECT_EQ(host.messages.back().icon, MessageIcon::Warning);
}

TEST_F(LinkEngineTest, ATimedOutReadDoesNotStartWhenALaterInformationReplyComes)
{
    doc.records.resize(4);  // a survey on screen
    engine.probeReadProbe();
    engine.onTimer(kTimerReply);  // no probe on the line
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Connection Timeout!"}));
    // A timed-out read counts as incomplete.
    EXPECT_TRUE(engine.lastReadIncomplete());

    engine.probeInfo();  // the probe is connected now
    feed(InfoReply("TARN0012", 3, 5, 10, 37));
    // The information reply answers the INFO command only; the read that timed out does not go on
    // to the parameters.
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x04}));  // no parameter read follows
    EXPECT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(doc.records.size(), 4u);
}

// A named setup step that leaves a stream part-way done; the plain function pointer takes the
// fixture base because the lambdas capture nothing.
struct StreamCase {
    const char* name;
    void (*run)(LinkEngineTest&);
};

// Gives each parameter its name in test output.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

// Re-exports the fixture helpers and engine so the case functions can drive the test through the
// base reference they receive.
class StreamTimeoutTest : public LinkEngineTest, public ::testing::WithParamInterface<StreamCase>
{
public:
    using LinkEngineTest::feed;
    using LinkEngineTest::feedAll;
    using LinkEngineTest::readUpToHistory;
    // Returns the engine the fixture built.
    LinkEngine& eng() { return engine; }
};

TEST_P(StreamTimeoutTest, AStreamThatStopsPartWayTimesOut)
{
    GetParam().run(*this);
    EXPECT_TRUE(engine.readInProgress());
    // The reply timer has to be running after the last frame, so a stream that stops part-way
    // still ends with a time-out.
    ASSERT_TRUE(host.running(kTimerReply)) << "restarted after the last frame";
    const std::size_t records = doc.records.size() + doc.syncRecords.size();
    engine.onTimer(kTimerReply);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Connection Timeout!"}));
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_TRUE(engine.lastReadIncomplete());
    // Records already stored are kept after a time-out.
    EXPECT_EQ(doc.records.size() + doc.syncRecords.size(), records);  // kept
    // The next read starts clean.
    readSync(1, {{0, kT0}});
    EXPECT_FALSE(engine.lastReadIncomplete());
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_P(StreamTimeoutTest, ALostLineEndsTheStreamWithoutATimeOut)
{
    GetParam().run(*this);
    const std::size_t records = doc.records.size() + doc.syncRecords.size();
    // A lost line ends the read at once without waiting for the reply timer, and leaves the
    // message to the host.
    engine.onLineLost();
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_TRUE(engine.lastReadIncomplete());
    EXPECT_FALSE(host.running(kTimerReply));
    EXPECT_TRUE(host.messages.empty()) << "the host tells the operator";
    EXPECT_EQ(doc.records.size() + doc.syncRecords.size(), records);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamTimeoutTest,
                         ::testing::Values(StreamCase{"ToolFace",
                                                      [](LinkEngineTest& base) {
                                                          // The parameter is always run on a
                                                          // StreamTimeoutTest, so the downcast is valid.
                                                          auto& t = static_cast<StreamTimeoutTest&>(base);
                                                          t.eng().probeReadProbe();
                                                          t.feed(InfoReply("TARN0012", 3, 5, 10, 37));
                                                          t.feedAll(ParamBlockReplies(CalibrationSet::Defaults()));
                                                      }},
                                           StreamCase{"HistoryCountLost",
                                                      [](LinkEngineTest& base) {
                                                          auto& t = static_cast<StreamTimeoutTest&>(base);
                                                          t.readUpToHistory();
                                                          // Records arrive, but the count before them was lost.
                                                          t.feed(HistoryRecordReply(0, RawReading{}, kT0, 37));
                                                          t.feed(HistoryRecordReply(1, RawReading{}, kT0, 37));
                                                      }},
                                           StreamCase{"HistoryRecords",
                                                      [](LinkEngineTest& base) {
                                                          auto& t = static_cast<StreamTimeoutTest&>(base);
                                                          t.readUpToHistory();
                                                          t.feed(HistoryCountReply(5));
                                                          t.feed(HistoryRecordReply(0, RawReading{}, kT0, 37));
                                                          t.feed(HistoryRecordReply(1, RawReading{}, kT0, 37));
                                                      }},
                                           StreamCase{"NoReplyToTheRead",
                                                      [](LinkEngineTest& base) {
                                                          // No reply at all: the read stays waiting on its
                                                          // first request.
                                                          static_cast<StreamTimeoutTest&>(base).eng().probeReadProbe();
                                                      }}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- receive scan

TEST_F(LinkEngineTest, ReceiveScanFindsFramesInTheStream)
{
    const Bytes ok = EmptyReply(0x00);
    Bytes corrupted = ok;
    corrupted[7] ^= 0x10;
    // Noise that holds a partial header, 0xFF 0xFF 0xC6, before the real frame.
    const Bytes noise{0x12, 0xFF, 0xFF, 0xC6, 0x00, 0x7E, 0xFF};
    struct Case {
        const char* name;
        std::vector<Bytes> reads;
        std::size_t dispatched;
    };
    const std::vector<Case> cases{
        {"two frames in one read", {Concat({ok, ok})}, 2},
        {"split over three reads",
         {Bytes(ok.begin(), ok.begin() + 3), Bytes(ok.begin() + 3, ok.begin() + 8), Bytes(ok.begin() + 8, ok.end())},
         1},
        {"noise in front", {Concat({noise, ok})}, 1},
        {"corrupted then good", {corrupted, ok}, 1},
        {"corrupted only", {corrupted}, 0},
        {"other kinds of short header", {BuildReplyFrame(0x00, {}, 0x40), BuildReplyFrame(0x00, {}, 0x41)}, 2},
        {"unknown kind", {BuildReplyFrame(0x00, {}, 0x42)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        // Empties the receive buffer and state so each case starts from nothing.
        engine.resetForPortSearch();
        for (const Bytes& r : c.reads) feed(r);
        EXPECT_EQ(host.messages.size(), c.dispatched);
    }
    // The noise went out with the frame behind it.
    engine.resetForPortSearch();
    feed(Concat({noise, ok}));
    // Noise before a frame is dropped together with that frame, leaving nothing held.
    EXPECT_EQ(engine.rxCount(), 0u);
    feed(Concat({corrupted, ok, Bytes(ok.begin(), ok.begin() + 4)}));
    // Only the four bytes of the trailing partial frame stay held, waiting for the rest.
    EXPECT_EQ(engine.rxCount(), 4u);
}

TEST_F(LinkEngineTest, LongFormFrameOnlyCancelsTheTimeOut)
{
    engine.probeTest();
    ASSERT_TRUE(host.running(kTimerReply));
    const std::size_t writes = host.writes.size();
    feed(LongFormFrame(Bytes{0x00, 0x02, 0x04, 0x09}));
    EXPECT_FALSE(host.running(kTimerReply));
    // The long-form frame is consumed whole, cancels the reply timer and nothing more: no message,
    // write or status beyond the send's own.
    EXPECT_EQ(engine.rxCount(), 0u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.writes.size(), writes);
    EXPECT_TRUE(host.statuses.size() == 1);  // "Program ready" only
}

TEST_F(LinkEngineTest, MoreThan1000HeldBytesAreDropped)
{
    for (const std::size_t held : {std::size_t{1000}, std::size_t{1001}}) {
        SCOPED_TRACE(held);
        engine.resetForPortSearch();
        const Bytes noise(held, 0x55);
        for (std::size_t at = 0; at < held; at += 64)
            feed(Bytes(noise.begin() + static_cast<std::ptrdiff_t>(at),
                       noise.begin() + static_cast<std::ptrdiff_t>(std::min(held, at + 64))));
        // Up to 1000 held bytes without a frame are kept; one byte more drops them all.
        EXPECT_EQ(engine.rxCount(), held == 1000 ? 1000u : 0u);
    }
    // Handed more than the free space at once: taken in steps, frames still found.
    engine.resetForPortSearch();
    host.messages.clear();
    // A read larger than the buffer is taken in steps, so the frame behind 3000 noise bytes is
    // still found and at most 1024 bytes stay held.
    feed(Concat({Bytes(3000, 0x55), EmptyReply(0x00)}));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_LE(engine.rxCount(), 1024u);
}

TEST_F(LinkEngineTest, ShortRepliesAreDroppedUnread)
{
    // Each reply is one byte shorter than its fields need (or of no known length).
    const std::vector<Bytes> shortReplies{
        BuildReplyFrame(0x03, Bytes(27, 0x11)),  // a record needs 28 payload bytes
        BuildReplyFrame(0x04, Bytes(30, 0x11)), BuildReplyFrame(0x09, Bytes(3, 0x11)),
        BuildReplyFrame(0x31, Bytes(33, 0x00)), BuildReplyFrame(0x19, Bytes(79, 0x11)),
        BuildReplyFrame(0x19, Bytes(0)),        BuildReplyFrame(0x21, Bytes(9, 0x11)),
        BuildReplyFrame(0x0E, Bytes(0)),        BuildReplyFrame(0x13, Bytes(42, 0x11)),
        BuildReplyFrame(0x13, Bytes(9, 0x11)),  BuildReplyFrame(0x03, Bytes(0)),
    };
    engine.probeInfo();
    // INFO and realtime are both started so that information, parameter and sample replies are all
    // expected.
    engine.probeRealDataStart();
    host.writes.clear();
    host.statuses.clear();
    host.progress.clear();
    // Each short reply is dropped before any field is read, so nothing is stored, sent or shown.
    for (const Bytes& r : shortReplies) feed(r);
    EXPECT_TRUE(doc.records.empty());
    EXPECT_TRUE(doc.syncRecords.empty());
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(host.progress.empty());
    EXPECT_TRUE(host.infos.empty());
    EXPECT_TRUE(host.liveSamples.empty());
    EXPECT_TRUE(host.times.empty());
    EXPECT_TRUE(host.messages.empty());
    // The information request is still pending and the offset still 0, so no short reply was taken
    // for a real one.
    EXPECT_TRUE(engine.infoPending());
    EXPECT_EQ(engine.toolFaceOffset(), 0.0f);
}

TEST_F(LinkEngineTest, HostFeedingBytesFromACallbackIsHandledAfterTheStep)
{
    // A host that delivers more received bytes while it shows a message.
    class EagerHost : public RecordingHost
    {
    public:
        LinkEngine* engine = nullptr;
        Bytes pending;
        void notify(const Notice& notice) override
        {
            RecordingHost::notify(notice);
            if (!pending.empty()) {
                Bytes b;
                // Swaps the bytes out first so the nested call does not feed them a second time.
                b.swap(pending);
                engine->onBytesReceived(b);
                // The nested bytes are queued rather than handled at once, so only the first
                // message exists while the callback runs.
                EXPECT_EQ(messages.size(), 1u) << "no receive step inside another";
            }
        }
    };
    Survey d;
    EagerHost eager;
    LinkEngine e(d, eager);
    eager.engine = &e;
    eager.pending = EmptyReply(0x02);
    e.onBytesReceived(EmptyReply(0x00));
    // The queued frame is handled after the first step ends, giving the two messages in order.
    EXPECT_EQ(eager.messageTexts(), (std::vector<std::string>{"Equipment is connected", "Data cleared!"}));
}

}  // namespace
