// The reply handlers of the link engine. A handler reads a field only when the frame
// holds it: a reply too short for its fields is dropped.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "orv/device/frame_codec.h"
#include "orv/device/link_engine.h"
#include "orv/survey/byte_io.h"

namespace orv::device {

namespace {

constexpr std::size_t kPayloadAt = 9;

// True when frame bytes [kPayloadAt, end) are all payload.
bool HoldsUpTo(std::span<const std::uint8_t> frame, std::size_t end)
{
    return end <= frame.size() - 1;
}

template <typename T>
T Field(std::span<const std::uint8_t> frame, std::size_t at)
{
    return LoadLE<T>(frame.data() + at);
}

// Temperature x 10 at `at`, then the six raw counts gx, gy, gz, mx, my, mz (int16 each).
void ReadRawReading(std::span<const std::uint8_t> frame, std::size_t at, SensorSample& s)
{
    s.temp = static_cast<float>(Field<std::int16_t>(frame, at)) / 10.0f;
    float* raw[] = {&s.rawGx, &s.rawGy, &s.rawGz, &s.rawMx, &s.rawMy, &s.rawMz};
    for (std::size_t k = 0; k < 6; ++k) *raw[k] = Field<std::int16_t>(frame, at + 2 + 2 * k);
}

// Six BCD bytes: year - 2000, month, day, hour, minute, second.
CivilTime TimeFromBcd(std::span<const std::uint8_t> frame, std::size_t at)
{
    return CivilTime{2000 + BcdToInt(frame[at]), BcdToInt(frame[at + 1]), BcdToInt(frame[at + 2]),
                     BcdToInt(frame[at + 3]),    BcdToInt(frame[at + 4]), BcdToInt(frame[at + 5])};
}

// Element count to reserve for an announced count: the probe's largest memory; more
// arrives one by one if it ever comes.
std::size_t ReserveFor(std::int64_t count)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, 10081));
}

}  // namespace

void LinkEngine::onConnectionTest()
{
    m_host.notify(Notice(LinkNotice::Connected));
}

void LinkEngine::onMemoryCleared()
{
    if (m_clearing) stopClearAnimation();
    m_host.setStatusText("Finished");
    setProgress(100);
    m_host.notify(Notice(LinkNotice::Cleared));
}

void LinkEngine::onSettingWritten()
{
    SendProbeCommand(code::kClear);
}

void LinkEngine::onProbeInformation(std::span<const std::uint8_t> frame)
{
    if (!HoldsUpTo(frame, 40)) return;

    const auto* number = frame.data() + 10;
    const std::size_t numberLength = std::find(number, number + 10, 0) - number;
    m_probeInfo.probeNoText.assign(reinterpret_cast<const char*>(number), numberLength);
    const bool duvov = m_probeInfo.probeNoText.starts_with("DUVOV");
    m_probeInfo.probeType = duvov ? "DUVOV" : "TARN";
    m_probeInfo.memorySize = duvov ? "10081" : "8000";
    m_probeInfo.storedCount = Field<std::int32_t>(frame, 20);
    m_probeInfo.sampleDelay = Field<std::int16_t>(frame, 26);
    m_probeInfo.sampleInterval = Field<std::int16_t>(frame, 32);
    m_probeInfo.batteryVoltage = static_cast<float>(Field<std::uint16_t>(frame, 38) / 10.0);

    m_delaySetting = DelaySetting{m_probeInfo.sampleDelay, m_probeInfo.sampleInterval};
    m_host.delaySettingChanged(m_delaySetting.delay, m_delaySetting.interval);

    // The probe's single bytes become UTF-16 code units one for one.
    m_doc.probeNo.clear();
    for (const char c : m_probeInfo.probeNoText) m_doc.probeNo.push_back(static_cast<unsigned char>(c));
    m_doc.sampleDelay = m_probeInfo.sampleDelay;
    m_doc.sampleInterval = m_probeInfo.sampleInterval;
    m_host.probeNumberChanged();

    if (m_infoPending) {
        m_host.showProbeInfo(m_probeInfo);
        m_infoPending = false;
    }
    if (m_readPending) {
        m_readChain = ReadChain::Probe;
        setProgress(0);
        requestParamBlocks(false);
        m_readPending = false;
    }
}

void LinkEngine::onParamBlock(std::span<const std::uint8_t> frame)
{
    if (!HoldsUpTo(frame, 43)) return;
    const std::uint16_t index = Field<std::uint16_t>(frame, 9);
    if (index > 31) return;  // no place for it

    if (m_stream != Stream::ParamBlocks) return;  // not asked for

    m_attemptHeard = true;
    m_host.setStatusText("Reading Param....");
    std::copy_n(frame.begin() + 11, 32, m_paramBlocks.begin() + index * 32);
    m_blocksReceived |= 1u << index;
    setProgress(index * 100 / 31);
    // The calibration is taken only when every block of this request has arrived.
    if (index == 31) paramStreamEnded();
}

void LinkEngine::onToolFaceOffset(std::span<const std::uint8_t> frame)
{
    if (!HoldsUpTo(frame, 13)) return;
    m_tfOffset = Field<float>(frame, 9);
    // Only the reply the chain waits for goes on, and only with the calibration read just
    // before it: an unasked-for reply never computes anything with an older calibration.
    const bool awaited = m_stream == Stream::ToolFace && m_calibrationFresh;
    if (m_stream == Stream::ToolFace) m_stream = Stream::None;
    const bool forRealTime = std::exchange(m_paramsForRealTime, false);
    if (!awaited) return;
    if (m_realTimeOn) {
        m_host.startTimer(kTimerRealtime, kRealtimePeriodMs);
    } else if (!forRealTime && m_readChain == ReadChain::Probe) {
        m_countReceived = false;
        m_attemptHeard = false;
        m_stream = Stream::HistoryCount;
        SendProbeCommand(code::kReadStored);
    }
    // A real-time display closed before its polling began asks for nothing: reading the
    // history now would replace the survey the operator has open.
}

void LinkEngine::onHistory(std::span<const std::uint8_t> frame)
{
    if (m_readChain != ReadChain::Probe) return;  // no history was asked for
    if (frame.size() == 14) {
        if (m_stream != Stream::HistoryCount) return;
        m_attemptHeard = true;
        m_probeRecordCount = Field<std::int32_t>(frame, 9);
        setProgress(0);
        m_host.setStatusText("Reading, please wait....");
        if (m_probeRecordCount == 0) {
            m_host.setStatusText("No data");
            setProgress(100);
            ReadOutcome outcome = outcomeOf(ReadEnd::NoData);
            outcome.notice = Notice(LinkNotice::NoProbeData);
            endRead(std::move(outcome));
            return;
        }
        startIndexCount(static_cast<std::size_t>(std::max<std::int32_t>(m_probeRecordCount, 0)));
        m_stream = Stream::History;
        m_doc.records.clear();
        m_doc.records.reserve(ReserveFor(m_probeRecordCount));
        m_host.recordsReset(ReserveFor(m_probeRecordCount));
        return;
    }

    // A record that comes before its count (the count frame was lost) is neither a count
    // nor a record of this read.
    if (m_stream == Stream::HistoryCount) m_attemptHeard = true;
    if (m_stream != Stream::History || !HoldsUpTo(frame, 37)) return;
    const std::uint32_t index = Field<std::uint32_t>(frame, 9);
    if (static_cast<std::int64_t>(index) >= m_probeRecordCount) return;  // beyond the announced count

    SensorSample sample;
    ReadRawReading(frame, 13, sample);
    ComputeSample(m_calibration, sample);
    ApplyToolFaceOffset(sample, m_tfOffset);

    SurveyRecord r;
    r.inc = sample.inc;
    r.magAzi = sample.magAzi;
    r.temp = sample.temp;
    r.gtf = sample.gtf;
    r.mtf = sample.mtf;
    r.dip = sample.dip;
    r.gt = sample.gt;
    r.mt = sample.mt;
    r.gx = sample.gx;
    r.gy = sample.gy;
    r.gz = sample.gz;
    r.mx = sample.mx;
    r.my = sample.my;
    r.mz = sample.mz;
    // second, minute, hour, day at 27..30; month and year at 32, 33.
    r.time = MakeDateTime(2000 + BcdToInt(frame[33]), BcdToInt(frame[32]), BcdToInt(frame[30]), BcdToInt(frame[29]),
                          BcdToInt(frame[28]), BcdToInt(frame[27]));
    r.voltage = static_cast<float>(Field<std::uint16_t>(frame, 35) / 10.0);

    m_doc.records.push_back(r);
    noteIndex(index);
    setProgress(static_cast<double>(static_cast<float>(index) * 100.0f / static_cast<float>(m_probeRecordCount)));
    m_host.recordAppended(m_doc.records.size() - 1);

    if (static_cast<std::int64_t>(index) == static_cast<std::int64_t>(m_probeRecordCount) - 1) {
        m_host.setStatusText("Data reading finished");
        setProgress(100);
        if (m_indicesReceived.size() == m_announced) {
            m_stream = Stream::None;
            matchAndRebuild();
            endRead(outcomeOf(ReadEnd::Complete));
            return;
        }
        // A record lost on the line (a corrupted or dropped frame) must not pass as a
        // complete read, and the stations are not matched to a list with gaps (a
        // neighbour of the lost record would be selected in its place). The operator
        // reads the probe again while it still holds its memory.
        ReadOutcome outcome = outcomeOf(ReadEnd::RecordsMissing);
        outcome.notice = Notice(LinkNotice::RecordsMissing).counted(outcome.received, outcome.announced);
        endRead(std::move(outcome));
    }
}

void LinkEngine::onRealTimeData(std::span<const std::uint8_t> frame)
{
    if (frame.size() == 34) {
        ReadRawReading(frame, 9, m_liveSample);
        ComputeSample(m_calibration, m_liveSample);
        ApplyToolFaceOffset(m_liveSample, m_tfOffset);
    } else {
        if (!HoldsUpTo(frame, kPayloadAt + SensorSample::kImageSize)) return;
        m_liveSample = SensorSample::decode(frame.subspan(kPayloadAt).first<SensorSample::kImageSize>());
    }
    if (m_realTimeOn) m_host.showLiveSample(m_liveSample);
}

void LinkEngine::onDeviceTime(std::span<const std::uint8_t> frame)
{
    if (frame.size() == 16) {
        m_host.showDeviceTime(TimeFromBcd(frame, 9), ClockSource::Synchronizer);
        return;
    }
    if (!HoldsUpTo(frame, 19)) return;
    m_host.showDeviceTime(TimeFromBcd(frame, 13), ClockSource::Probe);
}

void LinkEngine::onSyncRecords(std::span<const std::uint8_t> frame)
{
    // Only a Synchronizer read in progress takes its count and stations.
    if (m_readChain != ReadChain::Synchronizer) return;
    if (m_stream != Stream::SyncCount && m_stream != Stream::SyncRecords) return;
    if (frame.size() == 18) {
        if (m_stream != Stream::SyncCount) return;  // one count per READ
        m_attemptHeard = true;
        m_doc.syncRecords.clear();
        m_host.syncRecordsReset();
        m_syncCount = Field<std::int32_t>(frame, 9);
        m_syncKeep = Field<std::int32_t>(frame, 13);
        m_doc.syncRecords.reserve(ReserveFor(m_syncCount));
        setProgress(0);
        m_lastStation = -1;
        m_host.setStatusText("Reading, please wait....");
        startIndexCount(static_cast<std::size_t>(std::max<std::int32_t>(m_syncCount, 0)));
        if (m_syncCount == 0) {
            m_host.setStatusText("No data");
            setProgress(100);
            ReadOutcome outcome = outcomeOf(ReadEnd::NoData);
            outcome.notice = Notice(LinkNotice::NoSyncData);
            endRead(std::move(outcome));
            return;
        }
        m_stream = Stream::SyncRecords;
        return;
    }
    if (frame.size() != 53) return;
    m_attemptHeard = true;
    // A station that comes before its count (the count frame was lost) is not a count.
    if (m_stream != Stream::SyncRecords) return;

    const std::int64_t index = Field<std::uint32_t>(frame, 9);
    if (index < m_syncCount) {
        SyncRecord s;
        s.stationNo = Field<std::int32_t>(frame, 17);
        s.valid = 1;
        // second, minute, hour, day at 25..28; month and year at 30, 31.
        s.time = MakeDateTime(2000 + BcdToInt(frame[31]), BcdToInt(frame[30]), BcdToInt(frame[28]), BcdToInt(frame[27]),
                              BcdToInt(frame[26]), BcdToInt(frame[25]));
        // A station number not above the previous one is a station taken again: the
        // records from its place on are dropped.
        if (s.stationNo <= m_lastStation) {
            while (!m_doc.syncRecords.empty() && static_cast<std::int64_t>(m_doc.syncRecords.size()) > s.stationNo) {
                m_doc.syncRecords.pop_back();
                m_host.syncRecordRemovedLast();
            }
        }
        m_doc.syncRecords.push_back(s);
        noteIndex(index);
        setProgress(static_cast<double>(static_cast<float>(s.stationNo) * 100.0f / static_cast<float>(m_syncCount)));
        m_host.syncRecordAppended(m_doc.syncRecords.size() - 1);
        m_lastStation = s.stationNo;
    } else {
        m_lastStation = 0;
    }

    // The list is whole only with every index of the count; a READ again brings the
    // Synchronizer's list once more.
    if (index == static_cast<std::int64_t>(m_syncCount) - 1) syncStreamEnded();
}

}  // namespace orv::device
