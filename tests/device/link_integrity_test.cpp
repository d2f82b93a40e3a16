// Reads over a line that loses frames: the calibration is taken only whole, a stream with
// gaps is asked for again or ends saying what is missing, and every read ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "orv/device/link_engine.h"
#include "orv/test/link_fixtures.h"

using namespace orv;
using namespace orv::device;
using namespace orv::device::fixtures;

namespace {

// Encodes a record into its fixed-size byte image, so that records can be compared byte for byte;
// the give-up test uses this to show an earlier survey was left untouched.
std::array<std::uint8_t, SurveyRecord::kImageSize> Image(const SurveyRecord& r)
{
    std::array<std::uint8_t, SurveyRecord::kImageSize> out{};
    r.encode(out);
    return out;
}

// A calibration far enough from the defaults that every computed value differs.
CalibrationSet SkewedCalibration()
{
    CalibrationSet cal = CalibrationSet::Defaults();
    // Scaling by 0.98 turns a coefficient of 1.0 into 0.98, so any result computed with these
    // coefficients differs from one computed with the defaults.
    for (std::size_t i = 0; i < 30; ++i) cal.c[i] *= 0.98;  // both sensor matrices
    return cal;
}

// Each test gets a fresh survey, host and engine; reads act on doc, and what the engine sends or
// reports is recorded in host.
class LinkIntegrityTest : public ::testing::Test
{
public:
    Survey doc;
    RecordingHost host;
    // Declared last, because members are built in declaration order and doc and host must exist
    // before they are handed to the engine.
    LinkEngine engine{doc, host};

    // Hands one reply frame to the engine as if it had arrived on the line.
    void feed(const Bytes& bytes) { engine.onBytesReceived(bytes); }

    // One 0x31 request answered with the blocks of `cal`, leaving out those in `lost`.
    void answerParams(const CalibrationSet& cal, const std::set<int>& lost = {})
    {
        const auto blocks = ParamBlockReplies(cal);
        // The stream has 32 blocks, 0 to 31; with lost = {10}, 31 frames are fed and block 10
        // never arrives.
        for (int i = 0; i < 32; ++i)
            if (!lost.contains(i)) feed(blocks[static_cast<std::size_t>(i)]);
        // The last block lost: only the silence after the stream tells.
        if (lost.contains(31)) engine.onTimer(kTimerReply);
    }

    // Afterwards host has recorded the writes 0x04 and 0x31, so the engine is waiting for
    // calibration blocks.
    void startRead()
    {
        engine.probeReadProbe();
        feed(InfoReply("TARN0012", 3, 5, 10, 37));
    }

    // The count always announces every time in `times`, so skipping indices in `lost` leaves the
    // read short of what was announced. Unlike the other answer helpers, no reply timer is fired
    // here.
    void answerHistory(const std::vector<CivilTime>& times, const std::set<int>& lost = {})
    {
        feed(ToolFaceReply(0.0f));
        feed(HistoryCountReply(static_cast<std::uint32_t>(times.size())));
        for (std::size_t i = 0; i < times.size(); ++i)
            if (!lost.contains(static_cast<int>(i)))
                feed(HistoryRecordReply(static_cast<std::uint32_t>(i), RawReading{}, times[i], 37));
    }

    // One READ answered with `count` stations one minute apart, leaving out those in `lost`.
    void answerSync(int count, const std::set<int>& lost = {}, bool countLost = false)
    {
        // With countLost the stream starts with records and no count, which only the reply timer
        // can end.
        if (!countLost) feed(SyncCountReply(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(count)));
        for (int i = 0; i < count; ++i)
            if (!lost.contains(i)) feed(SyncRecordReply(static_cast<std::uint32_t>(i), i, At(60 * i)));
        // A lost count or a lost last station leaves nothing to close the stream, so the timeout
        // is fired. With count 0, count - 1 is -1 and never in `lost`.
        if (countLost || lost.contains(count - 1)) engine.onTimer(kTimerReply);
    }

    int writtenCount(int code) const
    {
        int n = 0;
        // The comparison is a bool, so it adds 0 or 1 for each written code.
        for (int c : host.writtenCodes()) n += c == code;
        return n;
    }

    // Computes what a record built from a default RawReading should hold, which is what
    // answerHistory feeds for every record; tempX10 is divided by 10 to give the temperature.
    SurveyRecord expectedRecord(const CalibrationSet& cal) const
    {
        SensorSample s;
        const RawReading r;
        s.temp = r.tempX10 / 10.0f;
        s.rawGx = r.g[0], s.rawGy = r.g[1], s.rawGz = r.g[2], s.rawMx = r.m[0], s.rawMy = r.m[1], s.rawMz = r.m[2];
        ComputeSample(cal, s);
        SurveyRecord rec;
        rec.inc = s.inc;
        rec.gt = s.gt;
        rec.dip = s.dip;
        return rec;
    }
};

// ---------------------------------------------------------------- calibration

TEST_F(LinkIntegrityTest, ALostBlockIsRequestedAgainAndTheWholeCalibrationTaken)
{
    const CalibrationSet cal = SkewedCalibration();
    // Loses a middle block, the first block, and the last block, which is detected only through
    // the timeout.
    for (int lostBlock : {10, 0, 31}) {
        SCOPED_TRACE(lostBlock);
        // Only the host is reset. doc and engine carry over between passes, so the size check
        // below also shows that each read replaces the records instead of adding to them.
        host = RecordingHost{};
        startRead();
        answerParams(cal, {lostBlock});
        // 0x04 and the first 0x31 come from startRead; the second 0x31 asks again for the whole
        // calibration.
        EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x31, 0x31})) << "asked again, no tool face yet";
        EXPECT_FALSE(engine.calibrationFresh());
        EXPECT_TRUE(host.messages.empty());

        answerParams(cal);
        EXPECT_EQ(engine.calibration().c, cal.c);
        answerHistory({kT0, At(10)});
        ASSERT_EQ(doc.records.size(), 2u);
        const SurveyRecord want = expectedRecord(cal);
        EXPECT_EQ(doc.records[1].inc, want.inc);
        EXPECT_EQ(doc.records[1].gt, want.gt);
        EXPECT_EQ(doc.records[1].dip, want.dip);
        // Shows that records computed with the default calibration would fail the checks above.
        EXPECT_NE(want.gt, expectedRecord(CalibrationSet::Defaults()).gt);
        ASSERT_EQ(host.outcomes.size(), 1u);
        EXPECT_TRUE(host.outcomes[0].complete());
        // One repeated request after the first.
        EXPECT_EQ(host.outcomes[0].repeats, 1);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(LinkIntegrityTest, TheCalibrationGivesUpAfterThreeRequestsAndComputesNothing)
{
    // An earlier survey on screen, read with the default calibration.
    startRead();
    answerParams(CalibrationSet::Defaults());
    answerHistory({kT0, At(10)});
    const std::vector<SurveyRecord> before = doc.records;
    // Forget what the first read sent and showed, so only the failing read is checked.
    host = RecordingHost{};

    startRead();
    // Blocks from one request never fill the gap of another: 3, then 10 twice.
    answerParams(SkewedCalibration(), {3});
    answerParams(SkewedCalibration(), {10});
    answerParams(SkewedCalibration(), {10});
    // 0x04 and three 0x31 requests; the third incomplete answer ends the read without a fourth
    // request.
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x31, 0x31, 0x31}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Calibration incomplete: block 10 was not received. Please read the probe again.");
    EXPECT_EQ(host.messages[0].caption, "Warning");
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.messagesAtReadEnd, 0u) << "the outcome is told before its message";
    EXPECT_EQ(host.outcomes[0].end, ReadEnd::CalibrationIncomplete);
    EXPECT_EQ(host.outcomes[0].missingBlock, 10);
    // Three requests mean two repeats.
    EXPECT_EQ(host.outcomes[0].repeats, 2);
    EXPECT_EQ(host.outcomes[0].message, host.messages[0].text);
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_TRUE(engine.lastReadIncomplete());
    EXPECT_FALSE(host.running(kTimerReply));
    // The partial skewed calibration is never taken; the defaults of the earlier read remain.
    EXPECT_EQ(engine.calibration().c, CalibrationSet::Defaults().c);

    // Whatever arrives now computes nothing with the calibration of the earlier read.
    feed(ToolFaceReply(0.0f));
    feed(HistoryCountReply(1));
    feed(HistoryRecordReply(0, RawReading{}, kT0, 37));
    // None of these late frames causes another write.
    EXPECT_EQ(host.writtenCodes().size(), 4u);
    ASSERT_EQ(doc.records.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Image(doc.records[i]), Image(before[i]));
}

TEST_F(LinkIntegrityTest, AProbeSilentAfterTheInformationTimesOutWithoutAskingAgain)
{
    startRead();
    // Silence while waiting for calibration ends the read at once; there is no second 0x31.
    engine.onTimer(kTimerReply);
    EXPECT_EQ(host.writtenCodes(), (std::vector<int>{0x04, 0x31}));
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Connection Timeout!"}));
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].end, ReadEnd::TimedOut);
}

TEST_F(LinkIntegrityTest, TheRealTimeDisplayAlsoWaitsForTheWholeCalibration)
{
    // Live display, not a read: it fetches calibration the same way but reports no outcome.
    engine.probeRealDataStart();
    // Every attempt loses block 5, so all kMaxStreamAttempts requests fail.
    for (int i = 0; i < kMaxStreamAttempts; ++i) answerParams(SkewedCalibration(), {5});
    EXPECT_EQ(writtenCount(0x31), 3);
    // No 0x09 is sent and the realtime timer never starts, because the calibration never arrived
    // whole.
    EXPECT_EQ(writtenCount(0x09), 0);
    EXPECT_FALSE(host.running(kTimerRealtime));
    EXPECT_EQ(
        host.messageTexts(),
        (std::vector<std::string>{"Calibration incomplete: block 5 was not received. Please read the probe again."}));
    EXPECT_TRUE(host.outcomes.empty()) << "not a read";
}

// ---------------------------------------------------------------- history

TEST_F(LinkIntegrityTest, ALostRecordIsNotMatchedOver)
{
    // Stations already read; a lost record must not let its neighbour take its station.
    engine.syncRead();
    // Stations at 0 s and 60 s. The history below has records at 10 s, 50 s and 60 s once the one
    // at 0 s is lost.
    answerSync(2);
    ASSERT_EQ(doc.syncRecords.size(), 2u);
    host = RecordingHost{};

    startRead();
    answerParams(CalibrationSet::Defaults());
    answerHistory({At(0), At(10), At(50), At(60)}, {0});
    ASSERT_EQ(doc.records.size(), 3u);
    // An incomplete read matches no record to a station, not even the one at 60 s.
    for (const SurveyRecord& r : doc.records) EXPECT_EQ(r.matched, 0);
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{"Only 3 of 4 records were received. Please read the probe again."}));
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].end, ReadEnd::RecordsMissing);
    EXPECT_EQ(host.outcomes[0].firstMissing, 0);
    EXPECT_FALSE(host.running(kTimerReply));
}

TEST_F(LinkIntegrityTest, ALostCountKeepsTheSurveyAndEndsInATimeOut)
{
    startRead();
    answerParams(CalibrationSet::Defaults());
    answerHistory({kT0, At(10)});
    const std::size_t before = doc.records.size();

    startRead();
    answerParams(CalibrationSet::Defaults());
    feed(ToolFaceReply(0.0f));
    // The count never arrives; records with indices 0, 1 and 2 come anyway.
    for (std::uint32_t i = 0; i < 3; ++i) {
        // A record of 38 bytes is not a count, however the count would have said.
        feed(HistoryRecordReply(i, RawReading{}, At(static_cast<int>(i)), 37));
        // Each frame restarts the reply timer, so the read waits until the line is silent.
        EXPECT_TRUE(host.running(kTimerReply)) << "restarted by every frame";
    }
    // Records that come without a count are not kept, so the earlier survey stays as it was.
    EXPECT_EQ(doc.records.size(), before);
    engine.onTimer(kTimerReply);
    EXPECT_EQ(host.messageTexts().back(), "Connection Timeout!");
    EXPECT_EQ(host.outcomes.back().end, ReadEnd::TimedOut);
    EXPECT_FALSE(host.outcomes.back().countReceived);
    // The outcome states what the engine was waiting for when it timed out.
    EXPECT_EQ(host.outcomes.back().waitingFor, "the record count (records came without it)");
    EXPECT_EQ(doc.records.size(), before);
    EXPECT_FALSE(engine.readInProgress());
}

// ---------------------------------------------------------------- Synchronizer

TEST_F(LinkIntegrityTest, MissingStationsAreReadAgain)
{
    struct Case {
        const char* name;
        std::set<int> lost;
        bool countLost;
    };
    // Each case loses a middle station, the last station, the count, or the first two stations.
    for (const Case& c : {Case{"middle", {2}, false}, Case{"last", {3}, false}, Case{"count", {}, true},
                          Case{"first two", {0, 1}, false}}) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        doc = Survey{};
        startRead();
        answerParams(CalibrationSet::Defaults());
        // Record i falls at the same time as station i, so a complete read matches all four
        // records.
        answerHistory({At(0), At(60), At(120), At(180)});
        // Cleared so the last event checked below comes from the Synchronizer read.
        host.docEvents.clear();

        engine.syncRead();
        answerSync(4, c.lost, c.countLost);
        // The history read also wrote 0x03 once; the Synchronizer read adds its first READ and one
        // repeat.
        EXPECT_EQ(writtenCount(0x03), 2 + 1) << "the history request and two READs";
        EXPECT_EQ(host.messages.size(), 0u);
        EXPECT_TRUE(engine.readInProgress());

        // The repeated READ is answered in full, which completes the read.
        answerSync(4);
        ASSERT_EQ(doc.syncRecords.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.syncRecords[static_cast<std::size_t>(i)].stationNo, i);
        for (const SurveyRecord& r : doc.records) EXPECT_EQ(r.matched, 1);
        EXPECT_EQ(host.docEvents.back(), "rebuild");
        EXPECT_EQ(host.outcomes.back().end, ReadEnd::Complete);
        // Exactly one repeat was needed.
        EXPECT_EQ(host.outcomes.back().repeats, 1);
        EXPECT_FALSE(host.running(kTimerReply));
    }
}

TEST_F(LinkIntegrityTest, StationsStillMissingAfterThreeReadsAreNotMatched)
{
    startRead();
    answerParams(CalibrationSet::Defaults());
    answerHistory({At(0), At(60), At(120), At(180)});
    // Set by hand to check that a failed match leaves the selection alone.
    doc.records[3].selected = 1;  // the operator's own selection
    host = RecordingHost{};

    engine.syncRead();
    // Station 1 is lost on every attempt, so after three READs the read gives up.
    for (int attempt = 0; attempt < kMaxStreamAttempts; ++attempt) answerSync(4, {1});
    EXPECT_EQ(writtenCount(0x03), 3);
    EXPECT_EQ(host.messageTexts(),
              (std::vector<std::string>{
                  "Only 3 of 4 Synchronizer stations were received. Please read the Synchronizer again."}));
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].end, ReadEnd::StationsMissing);
    EXPECT_EQ(host.outcomes[0].received, 3u);
    EXPECT_EQ(host.outcomes[0].announced, 4u);
    EXPECT_EQ(host.outcomes[0].firstMissing, 1);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.records[i].matched, 0);
        EXPECT_EQ(doc.records[i].selected, i == 3 ? 1 : 0);
    }
    // A failed match does not trigger a rebuild.
    EXPECT_EQ(std::count(host.docEvents.begin(), host.docEvents.end(), "rebuild"), 0);
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_TRUE(engine.lastReadIncomplete());
    EXPECT_FALSE(host.running(kTimerReply));
}

TEST_F(LinkIntegrityTest, ASilentSynchronizerTimesOutAtOnce)
{
    engine.syncRead();
    engine.onTimer(kTimerReply);
    // Silence right after READ ends the read with one write and no repeat.
    EXPECT_EQ(writtenCount(0x03), 1);
    EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{"Connection Timeout!"}));
    EXPECT_EQ(host.outcomes.at(0).kind, ReadKind::Synchronizer);
    EXPECT_EQ(host.outcomes.at(0).end, ReadEnd::TimedOut);
}

TEST_F(LinkIntegrityTest, StationsOutsideARead)
{
    // Neither after a read has ended nor before any.
    feed(SyncCountReply(2, 2));
    feed(SyncRecordReply(0, 0, kT0));
    EXPECT_TRUE(doc.syncRecords.empty());
    engine.syncRead();
    // A one-station read that completes, then ends.
    answerSync(1);
    // Arrives after that read ended; stationNo 5 never replaces station 0.
    feed(SyncRecordReply(0, 5, kT0));
    ASSERT_EQ(doc.syncRecords.size(), 1u);
    EXPECT_EQ(doc.syncRecords[0].stationNo, 0);
    EXPECT_FALSE(host.running(kTimerReply));
}

TEST_F(LinkIntegrityTest, ALostLineEndsTheReadWithoutAMessage)
{
    engine.syncRead();
    feed(SyncCountReply(3, 3));
    feed(SyncRecordReply(0, 0, kT0));
    // Line loss during a read: one of the three announced stations had arrived.
    engine.onLineLost();
    EXPECT_FALSE(engine.readInProgress());
    EXPECT_FALSE(host.running(kTimerReply));
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(host.outcomes[0].end, ReadEnd::LineLost);
    // The outcome still records what had arrived before the line was lost.
    EXPECT_EQ(host.outcomes[0].received, 1u);
    EXPECT_TRUE(engine.lastReadIncomplete());
}

}  // namespace
