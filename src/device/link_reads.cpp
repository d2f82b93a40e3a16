// How the link engine follows a read to its end: which parameter blocks, records and
// stations of the current request have arrived, when a stream with frames missing is
// asked for again, and how the read ends.

#include <bit>
#include <string>
#include <utility>

#include "orv/device/frame_codec.h"
#include "orv/device/link_engine.h"
#include "orv/survey/operations.h"

namespace orv::device {

// Each call starts a new attempt. The block mask and the heard flag are cleared, and onParamBlock
// accepts blocks only while the stream is ParamBlocks.
void LinkEngine::requestParamBlocks(bool forRealTime)
{
    m_paramsForRealTime = forRealTime;
    m_blocksReceived = 0;
    m_attemptHeard = false;
    ++m_paramAttempt;
    m_stream = Stream::ParamBlocks;
    SendProbeCommand(code::kParams);
}

// The count must come first: stations are accepted only after the count frame moves the stream
// from SyncCount to SyncRecords.
void LinkEngine::requestSyncRecords()
{
    m_countReceived = false;
    m_attemptHeard = false;
    ++m_syncAttempt;
    m_stream = Stream::SyncCount;
    SendCommandText(kSyncReadText);
}

void LinkEngine::startIndexCount(std::size_t announced)
{
    m_countReceived = true;
    m_announced = announced;
    m_indicesReceived.clear();
}

// Indices outside 0 to announced-1 are ignored, and a repeated index counts once, so the received
// size never exceeds the announced count.
void LinkEngine::noteIndex(std::int64_t index)
{
    if (index >= 0 && static_cast<std::uint64_t>(index) < m_announced)
        m_indicesReceived.insert(static_cast<std::uint32_t>(index));
}

// With 5 announced and {0, 1, 3} received, the result is 2; with nothing missing it is -1.
std::int64_t LinkEngine::firstMissingIndex() const
{
    // At most received + 1 look-ups: every index before the first gap was received.
    for (std::size_t i = 0; i < m_announced; ++i)
        if (!m_indicesReceived.contains(static_cast<std::uint32_t>(i))) return static_cast<std::int64_t>(i);
    return -1;
}

bool LinkEngine::paramStreamEnded()
{
    // All 32 bits are set only when blocks 0 to 31 all arrived in this attempt. This is the only
    // path that returns true and goes on to the tool-face request.
    if (m_blocksReceived == 0xFFFFFFFFu) {
        m_calibration = CalibrationSet::decode(std::span(m_paramBlocks).first<CalibrationSet::kImageSize>());
        m_calibrationFresh = true;
        setProgress(100);
        m_stream = Stream::ToolFace;
        SendCommandText(kProbeToolFaceText);
        return true;
    }
    // Callers that start a read set m_paramAttempt to 0, so a stream is asked for at most
    // kMaxStreamAttempts times.
    if (m_paramAttempt < kMaxStreamAttempts) {
        ++m_repeats;
        requestParamBlocks(m_paramsForRealTime);
        return false;
    }
    // With mask 0b0111, countr_one gives 3, the first block that did not arrive.
    const int missing = std::countr_one(m_blocksReceived);
    const Notice notice = Notice(LinkNotice::CalibrationIncomplete).withBlock(missing);
    m_stream = Stream::None;
    m_paramsForRealTime = false;
    // Outside a probe read, such as a real-time start, no read is ended; the reply timer is
    // stopped and only the notice is shown.
    if (m_readChain == ReadChain::Probe) {
        ReadOutcome outcome = outcomeOf(ReadEnd::CalibrationIncomplete);
        outcome.missingBlock = missing;
        outcome.notice = notice;
        endRead(std::move(outcome));
    } else {
        stopReplyTimer();
        m_host.notify(notice);
    }
    return false;
}

void LinkEngine::syncStreamEnded()
{
    // Whole means a count arrived and every index below it was noted.
    if (m_countReceived && m_indicesReceived.size() == m_announced) {
        // The list is cut down to m_syncKeep entries, each removal reported: 12 held with a keep
        // of 10 drops the last two.
        while (!m_doc.syncRecords.empty() && static_cast<std::int64_t>(m_doc.syncRecords.size()) > m_syncKeep) {
            m_doc.syncRecords.pop_back();
            m_host.syncRecordRemovedLast();
        }
        m_host.setStatusText("Finished");
        setProgress(100);
        m_stream = Stream::None;
        matchAndRebuild();
        endRead(outcomeOf(ReadEnd::Complete));
        return;
    }
    // The Synchronizer sends its whole list again for every READ.
    if (m_syncAttempt < kMaxStreamAttempts) {
        ++m_repeats;
        requestSyncRecords();
        return;
    }
    stopReplyTimer();
    // If no count was heard in any attempt, there is nothing to count, so the read ends as timed
    // out.
    ReadOutcome outcome = outcomeOf(m_countReceived ? ReadEnd::StationsMissing : ReadEnd::TimedOut);
    outcome.notice = m_countReceived ? Notice(LinkNotice::StationsMissing).counted(outcome.received, outcome.announced)
                                     : Notice(LinkNotice::TimedOut);
    // The list as it stands is not matched: the operator's selection stays as it was.
    endRead(std::move(outcome));
}

ReadOutcome LinkEngine::outcomeOf(ReadEnd end) const
{
    ReadOutcome o;
    o.kind = m_readChain == ReadChain::Synchronizer ? ReadKind::Synchronizer : ReadKind::Probe;
    o.end = end;
    o.countReceived = m_countReceived;
    if (m_countReceived) {
        o.announced = m_announced;
        o.received = m_indicesReceived.size();
        // firstMissing is filled only for a short list.
        if (o.received < o.announced) o.firstMissing = firstMissingIndex();
    }
    o.repeats = m_repeats;
    // Only a read that stopped without a reply says what it was waiting for.
    if (end == ReadEnd::TimedOut || end == ReadEnd::LineLost) o.waitingFor = waitingForText();
    return o;
}

std::string LinkEngine::waitingForText() const
{
    switch (m_stream) {
    case Stream::ParamBlocks: return "the calibration blocks";
    case Stream::ToolFace: return "the tool-face offset";
    case Stream::HistoryCount:
        return m_attemptHeard ? "the record count (records came without it)" : "the record count";
    case Stream::History: return "the remaining records";
    case Stream::SyncCount:
        return m_attemptHeard ? "the station count (stations came without it)" : "the station count";
    case Stream::SyncRecords: return "the remaining stations";
    case Stream::None: break;
    }
    return m_readChain == ReadChain::Probe ? "the probe information" : "a reply";
}

void LinkEngine::endRead(ReadOutcome outcome)
{
    // Complete and NoData are the only ends that leave the last read marked whole.
    m_lastReadIncomplete = outcome.end != ReadEnd::Complete && outcome.end != ReadEnd::NoData;
    m_readChain = ReadChain::None;
    m_stream = Stream::None;
    m_readPending = false;
    // The message text is filled in before readEnded, so the host receives it with the outcome;
    // the notice itself follows.
    if (outcome.notice) outcome.message = NoticeText(*outcome.notice).text;
    m_lastOutcome = outcome;
    m_host.readEnded(outcome);
    if (outcome.notice) m_host.notify(*outcome.notice);
}

void LinkEngine::matchAndRebuild()
{
    // Matching needs both probe records and stations; with either list empty, nothing is matched
    // or rebuilt.
    if (m_doc.records.empty() || m_doc.syncRecords.empty()) return;
    MatchSyncStations(m_doc.records, m_doc.syncRecords, m_delaySetting.interval);
    m_host.rebuildList();
}

}  // namespace orv::device
